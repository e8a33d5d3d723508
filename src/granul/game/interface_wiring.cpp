// The interface's core is put together here: the view it reads the game through and the hooks
// by which it asks the other parts. GranulGrid's operations of the interface forward to it under
// the names every caller has always used.
#include "granul/granul_grid.h"
#include "granul/hud/hud.h"
#include "granul/music/music.h"
#include "granul/onboarding/onboarding.h"
#include "granul/paint/paint.h"

namespace {
// What the interface reads, straight from the game that owns it.
class GameHudView final : public HudView {
 public:
  explicit GameHudView(GranulGrid& g) : g_(g) {}
  engine::Vec2 viewport_size() const override { return g_._viewport_size(); }
  const std::string& language() const override { return g_.current_language; }
  engine::Canvas& canvas() override { return g_._canvas(); }
  const engine::ui::Control* control_view() const override { return g_.npc_control_gui; }
  int brush_radius() const override { return g_.tools.brush_radius(); }
  int selected_material() const override { return g_.tools.selected_material(); }
  int orientation_setting() const override { return g_.current_orientation_setting; }
  bool selecting_npc_to_control() const override { return g_.is_selecting_npc_to_control; }

 private:
  GranulGrid& g_;
};
}  // namespace

void GranulGrid::_connect_interface() {
  HudHooks hooks;
  hooks.release_music_players = [this] { music._release_music_players(); };
  hooks.setup_music_bus = [this] { music._setup_music_bus(hud.audio()); };
  hooks.track_pointer_over_ui = [this](engine::ui::Control* surface) { _track_pointer_over_ui(surface); };
  hooks.set_panning_mode = [this](bool active) { _set_panning_mode(active); };
  hooks.choose_brush_material = [this](int id) { _choose_brush_material(id); };
  hooks.pointer_left_ui = [this] { _pointer_left_ui(); };
  hooks.set_selecting_npc_to_control = [this](bool on) { is_selecting_npc_to_control = on; };
  hooks.on_arcade_selection_made = [this](bool is_team_change) { _on_arcade_selection_made(is_team_change); };
  hooks.stop_controlling_npc = [this](bool keep_menus_open) { _stop_controlling_npc(keep_menus_open); };
  hooks.show_menu_reminder = [this](const std::string& menu_id, engine::ui::Control* column,
                                    const std::string& text_key) {
    onboarding._show_menu_reminder(menu_id, column, text_key);
  };
  hooks.close_music_menu = [this] { _close_music_menu(); };
  hooks.take_up_paint_tool = [this] { paint._take_up_paint_tool(); };
  hooks.leave_paint_tool = [this] { paint._leave_paint_tool(); };
  hud._connect(std::make_unique<GameHudView>(*this), std::move(hooks));
}

// ---- the press's owner asks the part what it covers ----

bool GranulGrid::_modal_interface_open() const { return hud.is_blocking() || is_npc_mode_menu_open; }

bool GranulGrid::_is_any_ui_blocking() const {
  if (_modal_interface_open() || is_mouse_over_ui) return true;
  // The interface tree sees every pointer event first, so its position is the pointer's.
  return hud.ui_tree() && _hud_covers(hud.ui_tree()->pointer_position());
}

bool GranulGrid::_hud_covers(engine::Vec2 p) const { return hud._hud_covers(p); }

// ---- forwarded to the part ----

void GranulGrid::_create_sound_players() { hud._create_sound_players(); }
engine::SoundRef GranulGrid::_get_sfx_stream(std::string_view sfx_name) { return hud._get_sfx_stream(sfx_name); }
void GranulGrid::_play_sfx(std::string_view sfx_name, double volume_boost, double pitch_scale) {
  hud._play_sfx(sfx_name, volume_boost, pitch_scale);
}
void GranulGrid::_play_sfx_main_thread(engine::SoundPlayer* player, engine::SoundRef stream, double volume_boost,
                                       double pitch_scale) {
  hud._play_sfx_main_thread(player, std::move(stream), volume_boost, pitch_scale);
}
void GranulGrid::_manage_looping_player(engine::SoundPlayer* player, std::string_view key) {
  hud._manage_looping_player(player, key);
}
void GranulGrid::_stop_looping_player(engine::SoundPlayer* player) { hud._stop_looping_player(player); }
void GranulGrid::_manage_brush_sound(int id) { hud._manage_brush_sound(id); }
void GranulGrid::_play_achievement_unlock_sfx(bool is_menu_unlock) { hud._play_achievement_unlock_sfx(is_menu_unlock); }
double GranulGrid::_audio_now() const { return hud._audio_now(); }
bool GranulGrid::_forward_to_audio_thread(std::function<void()> call) {
  return hud._forward_to_audio_thread(std::move(call));
}
void GranulGrid::_update_game_volume(double value) { hud._update_game_volume(value); }
void GranulGrid::_play_action_sound(std::string_view action, double min_interval, double volume_boost,
                                    double pitch_scale) {
  hud._play_action_sound(action, min_interval, volume_boost, pitch_scale);
}

double GranulGrid::_get_ui_scale() const { return hud._get_ui_scale(); }
float GranulGrid::_get_hud_height() const { return hud._get_hud_height(); }
double GranulGrid::_get_hud_scale() const { return hud._get_hud_scale(); }

void GranulGrid::_hold_category_row() { hud._hold_category_row(); }
void GranulGrid::_release_category_row() { hud._release_category_row(); }
bool GranulGrid::_category_row_held() const { return hud._category_row_held(); }
bool GranulGrid::_press_lands_on_held_row(engine::Vec2 p) const { return hud._press_lands_on_held_row(p); }

engine::Translator& GranulGrid::_translations() { return hud._translations(); }
std::string GranulGrid::_tr(std::string_view key) { return hud._tr(key); }
void GranulGrid::_refresh_ui_text() { hud._refresh_ui_text(); }
std::shared_ptr<engine::Font> GranulGrid::_get_safe_font() { return hud._get_safe_font(); }
void GranulGrid::_register_ui(const std::string& key, engine::ui::Control* c) { hud._register_ui(key, c); }
engine::ui::Control* GranulGrid::_ui(const std::string& key) const { return hud._ui(key); }
void GranulGrid::_align_panel_to_hud(engine::ui::Control* panel, double p_width, double p_height) {
  hud._align_panel_to_hud(panel, p_width, p_height);
}
engine::StyleBox GranulGrid::_flat_style(engine::Rgba bg, engine::Rgba border, float border_width, float radius) {
  return Hud::_flat_style(bg, border, border_width, radius);
}
engine::ui::Button* GranulGrid::_create_vertical_category_btn(const std::string& emoji, const std::string& text_key) {
  return hud._create_vertical_category_btn(emoji, text_key);
}
void GranulGrid::_style_category_btn(engine::ui::Button* btn, engine::Rgba bg, engine::Rgba border) {
  hud._style_category_btn(btn, bg, border);
}

void GranulGrid::_close_category_panel(const CategoryPanel& row) { hud._close_category_panel(row); }
void GranulGrid::_close_all_popups() { hud._close_all_popups(); }
void GranulGrid::_close_panels_on_world_press() { hud._close_panels_on_world_press(); }
void GranulGrid::_hide_panels_at_start() { hud._hide_panels_at_start(); }
void GranulGrid::_toggle_category_panel(engine::ui::Control* target_panel) { hud._toggle_category_panel(target_panel); }
void GranulGrid::_update_menu_highlights() { hud._update_menu_highlights(); }
bool GranulGrid::_is_menu_button_lit(const std::string& key) const { return hud._is_menu_button_lit(key); }

void GranulGrid::_setup_achievement_button() { hud._setup_achievement_button(); }
void GranulGrid::_fit_category_buttons_for_achievements() { hud._fit_category_buttons_for_achievements(); }
engine::ui::Button* GranulGrid::_create_achievement_button(bool bordered) {
  return hud._create_achievement_button(bordered);
}
void GranulGrid::_trigger_achievement_reveal(std::function<void()> done) {
  hud._trigger_achievement_reveal(std::move(done));
}
void GranulGrid::_start_achievement_pulse() { hud._start_achievement_pulse(); }
void GranulGrid::_stop_achievement_pulse() { hud._stop_achievement_pulse(); }
void GranulGrid::_on_achievements_saved() { hud._on_achievements_saved(); }
void GranulGrid::_tween_category_row_to_end(engine::ui::Tween& tween, double seconds) {
  hud._tween_category_row_to_end(tween, seconds);
}
void GranulGrid::_show_achievement_notification(const std::string& id) { hud._show_achievement_notification(id); }
void GranulGrid::_play_achievement_toast(const std::string& id) { hud._play_achievement_toast(id); }
const engine::Texture* GranulGrid::_achievement_icon(std::string_view id) { return hud._achievement_icon(id); }
void GranulGrid::_setup_achievement_menu() { hud._setup_achievement_menu(); }
void GranulGrid::_fill_achievement_item(engine::ui::Control* item, const AchievementRecord& a) {
  hud._fill_achievement_item(item, a);
}
void GranulGrid::_on_achievement_item_clicked(const std::string& ach_id) { hud._on_achievement_item_clicked(ach_id); }

engine::ui::Panel* GranulGrid::_create_category_panel(const std::string& name, const std::string& title_key, double w,
                                                      double h, engine::Rgba bg, engine::Rgba border,
                                                      float border_width, const std::string& remembered) {
  return hud._create_category_panel(name, title_key, w, h, bg, border, border_width, remembered);
}
engine::ui::ScrollArea* GranulGrid::_add_panel_scroll(engine::ui::Control* panel, const std::string& scroll_name,
                                                      const std::string& column_name, float separation) {
  return hud._add_panel_scroll(panel, scroll_name, column_name, separation);
}
void GranulGrid::_add_ui_header(engine::ui::Control* container, const std::string& key) {
  hud._add_ui_header(container, key);
}
void GranulGrid::_setup_disaster_ui() { hud._setup_disaster_ui(); }
void GranulGrid::_apply_disaster_level(const std::string& row_key, int level) {
  hud._apply_disaster_level(row_key, level);
}
void GranulGrid::_setup_npc_ui() { hud._setup_npc_ui(); }
void GranulGrid::_fill_npc_panel() { hud._fill_npc_panel(); }
int GranulGrid::_people_panel_team() const { return hud._people_panel_team(); }
void GranulGrid::_setup_materials_within_grid() { hud._setup_materials_within_grid(); }
void GranulGrid::_add_button(const std::string& key, int mat_id, bool is_upcoming) {
  hud._add_button(key, mat_id, is_upcoming);
}
void GranulGrid::_update_material_highlights() { hud._update_material_highlights(); }
