// The interface's core is put together here: the view it reads the game through and the hooks
// by which it asks the other parts. The rest of the game calls its operations as `hud.<name>`.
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
