#pragma once
// The interface's core: the HUD's controls and registry, the sound cues' players and timing, and
// the achievements' button, pulse, icons and toasts, with the operations on them. GranulGrid
// holds it as `hud` (by pointer, so a change here recompiles only the files that use the
// interface) and forwards its own operations of the same names to it. What the part needs of the
// rest of the game it reads through HudView and asks through HudHooks, both handed in once by
// the game (game/interface_wiring.cpp); the world and progress it uses directly.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "granul/achievements/achievement_view_state.h"
#include "granul/hud/audio_state.h"
#include "granul/hud/hud_state.h"

class Disasters;
class People;
class Progress;
class World;
struct AchievementRecord;
struct CategoryPanel;
namespace engine {
class Canvas;
class MainThreadQueue;
}  // namespace engine

// What the interface reads of the game, read-only.
class HudView {
 public:
  virtual ~HudView() = default;
  // The window's size in the interface's pixels.
  virtual engine::Vec2 viewport_size() const = 0;
  // The language the player chose (a code such as "es").
  virtual const std::string& language() const = 0;
  // Where the achievements' icons are uploaded.
  virtual engine::Canvas& canvas() = 0;
  // The NPC control view of arcade mode (null while none is shown): it covers the world too.
  virtual const engine::ui::Control* control_view() const = 0;
  // The tools' settings the menus light: the brush's radius in cells, what it pours (an NPC
  // kind's menu id for the placer), the orientation row's choice, and whether the player is
  // picking an NPC to control.
  virtual int brush_radius() const = 0;
  virtual int selected_material() const = 0;
  virtual int orientation_setting() const = 0;
  virtual bool selecting_npc_to_control() const = 0;
};

// What the interface asks of the other parts.
struct HudHooks {
  // Music's players go before the cue players are made anew, and are made again after them.
  std::function<void()> release_music_players;
  std::function<void()> setup_music_bus;
  // A surface of the interface: the pointer over it is over the interface (the game's pointer
  // code keeps that flag).
  std::function<void(engine::ui::Control*)> track_pointer_over_ui;
  // A panel closed under the pointer: it is over no panel any more.
  std::function<void()> pointer_left_ui;
  // The tools: the pointer draws again (not panning); a menu's choice of what the brush pours;
  // the NPC pick of arcade mode begins or ends.
  std::function<void(bool)> set_panning_mode;
  std::function<void(int)> choose_brush_material;
  std::function<void(bool)> set_selecting_npc_to_control;
  // Arcade mode: a panel's choice was made (a team change or not); control of the NPC ends.
  std::function<void(bool)> on_arcade_selection_made;
  std::function<void(bool)> stop_controlling_npc;
  // Onboarding: a panel's one-time reminder.
  std::function<void(const std::string&, engine::ui::Control*, const std::string&)> show_menu_reminder;
  // Music's menu closes (it ends the music panel's blocking too).
  std::function<void()> close_music_menu;
  // The paint panel opened or another took its place: the brush paints colours, or pours again.
  std::function<void()> take_up_paint_tool;
  std::function<void()> leave_paint_tool;
};

class Hud : private HudState, private AudioState, private AchievementViewState {
 public:
  // Cues asked for on workers wait on the queue for the end of the frame; the world's
  // sim_mutex guards the cue pool and times, as it guards every record the workers share.
  // The people and the disasters are read by the menus' highlights.
  Hud(World& world, People& people, Disasters& disasters, Progress& progress,
      engine::MainThreadQueue& main_thread_queue);
  ~Hud();
  Hud(const Hud&) = delete;
  Hud& operator=(const Hud&) = delete;

  // Once, when the game is put together.
  void _connect(std::unique_ptr<HudView> view, HudHooks hooks);

  // ---- Sound cues (hud/audio_cues.cpp, hud/volume.cpp; the tables in hud/audio_tables.cpp) ----
  // The cue pool, the ten dedicated players, then music's bus and players, all on `audio`.
  void _create_sound_players();
  engine::SoundRef _get_sfx_stream(std::string_view sfx_name);
  // Plays a sound once; any thread. The player is touched at the end of the frame.
  void _play_sfx(std::string_view sfx_name, double volume_boost = 0.0, double pitch_scale = 1.0);
  void _play_sfx_main_thread(engine::SoundPlayer* player, engine::SoundRef stream, double volume_boost,
                             double pitch_scale);
  void _manage_looping_player(engine::SoundPlayer* player, std::string_view key);
  void _stop_looping_player(engine::SoundPlayer* player);
  void _manage_brush_sound(int id);
  void _play_achievement_unlock_sfx(bool is_menu_unlock = false);
  double _audio_now() const;
  bool _forward_to_audio_thread(std::function<void()> call);
  void _update_game_volume(double value);
  void _play_action_sound(std::string_view action, double min_interval = 0.08, double volume_boost = 0.0,
                          double pitch_scale = 1.0);

  // ---- Scale and cover (hud/ui_blocking.cpp) ----
  double _get_ui_scale() const;
  float _get_hud_height() const;
  double _get_hud_scale() const;
  // The HUD's rows, a panel that counts as interface, or the control view cover this point.
  bool _hud_covers(engine::Vec2 p) const;

  // ---- The category row held while a toast flies (hud/category_row_hold.cpp) ----
  void _hold_category_row();
  void _release_category_row();
  bool _category_row_held() const;
  bool _press_lands_on_held_row(engine::Vec2 p) const;

  // ---- Shared helpers (hud/hud_common.cpp) ----
  engine::Translator& _translations();
  std::string _tr(std::string_view key);
  void _refresh_ui_text();
  std::shared_ptr<engine::Font> _get_safe_font();
  void _register_ui(const std::string& key, engine::ui::Control* c);
  engine::ui::Control* _ui(const std::string& key) const;
  void _align_panel_to_hud(engine::ui::Control* panel, double p_width, double p_height);
  static engine::StyleBox _flat_style(engine::Rgba bg, engine::Rgba border, float border_width, float radius);
  engine::ui::Button* _create_vertical_category_btn(const std::string& emoji, const std::string& text_key);
  void _style_category_btn(engine::ui::Button* btn, engine::Rgba bg, engine::Rgba border);
  // A category panel on "UI" with its title and main column ("<name>Column").
  engine::ui::Panel* _create_category_panel(const std::string& name, const std::string& title_key, double w, double h,
                                            engine::Rgba bg, engine::Rgba border, float border_width,
                                            const std::string& remembered);
  engine::ui::ScrollArea* _add_panel_scroll(engine::ui::Control* panel, const std::string& scroll_name,
                                            const std::string& column_name, float separation);
  void _add_ui_header(engine::ui::Control* container, const std::string& key);

  // ---- The material menu (hud/material_menu.cpp; the lab's entries are the game's) ----
  void _setup_materials_within_grid();
  void _add_button(const std::string& key, int mat_id, bool is_upcoming = false);
  void _update_material_highlights();

  // ---- The disaster panel (hud/disaster_panel.cpp) and the people panel (hud/npc_panel.cpp) ----
  void _setup_disaster_ui();
  // One row's effect at a level.
  void _apply_disaster_level(const std::string& row_key, int level);
  void _setup_npc_ui();
  void _fill_npc_panel();
  // The team the panel gives to new NPCs; any thread.
  int _people_panel_team() const;

  // ---- The category panels' opening and closing (hud/category_panels.cpp) and the menus'
  // highlights (hud/menu_highlights.cpp) ----
  void _close_category_panel(const CategoryPanel& row);
  void _close_all_popups();
  void _close_panels_on_world_press();
  void _hide_panels_at_start();
  void _toggle_category_panel(engine::ui::Control* target_panel);
  void _update_menu_highlights();
  bool _is_menu_button_lit(const std::string& key) const;

  // ---- The achievements' button and toast (achievements/achievement_button.cpp,
  // achievements/achievement_toast.cpp, achievements/achievement_menu.cpp) ----
  void _setup_achievement_button();
  void _fit_category_buttons_for_achievements();
  engine::ui::Button* _create_achievement_button(bool bordered);
  void _trigger_achievement_reveal(std::function<void()> done);
  void _start_achievement_pulse();
  void _stop_achievement_pulse();
  void _on_achievements_saved();
  void _tween_category_row_to_end(engine::ui::Tween& tween, double seconds);
  void _show_achievement_notification(const std::string& id);
  void _play_achievement_toast(const std::string& id);
  const engine::Texture* _achievement_icon(std::string_view id);
  // The achievements' menu (achievements/achievement_menu.cpp).
  void _setup_achievement_menu();
  void _fill_achievement_item(engine::ui::Control* item, const AchievementRecord& a);
  void _on_achievement_item_clicked(const std::string& ach_id);

  // One of the panels' links of the table in hud/category_panels.h.
  engine::ui::Control*& panel(engine::ui::Control* HudState::*link) { return this->*link; }
  engine::ui::Control* panel(engine::ui::Control* HudState::*link) const { return this->*link; }

  // The state under the names the game always used.
  // HudState
  auto& ui_tree() { return HudState::ui_tree; }
  const auto& ui_tree() const { return HudState::ui_tree; }
  auto& ui_elements() { return HudState::ui_elements; }
  const auto& ui_elements() const { return HudState::ui_elements; }
  auto& ui_root() { return HudState::ui_root; }
  const auto& ui_root() const { return HudState::ui_root; }
  auto& main_controls() { return HudState::main_controls; }
  const auto& main_controls() const { return HudState::main_controls; }
  auto& material_grid() { return HudState::material_grid; }
  const auto& material_grid() const { return HudState::material_grid; }
  auto& material_scroll() { return HudState::material_scroll; }
  const auto& material_scroll() const { return HudState::material_scroll; }
  auto& action_scroll() { return HudState::action_scroll; }
  const auto& action_scroll() const { return HudState::action_scroll; }
  auto& action_hbox() { return HudState::action_hbox; }
  const auto& action_hbox() const { return HudState::action_hbox; }
  auto& action_vbox() { return HudState::action_vbox; }
  const auto& action_vbox() const { return HudState::action_vbox; }
  auto& cached_hud_height() { return HudState::cached_hud_height; }
  const auto& cached_hud_height() const { return HudState::cached_hud_height; }
  auto& tools_panel() { return HudState::tools_panel; }
  const auto& tools_panel() const { return HudState::tools_panel; }
  auto& lab_panel() { return HudState::lab_panel; }
  const auto& lab_panel() const { return HudState::lab_panel; }
  auto& disaster_panel() { return HudState::disaster_panel; }
  const auto& disaster_panel() const { return HudState::disaster_panel; }
  auto& npc_panel() { return HudState::npc_panel; }
  const auto& npc_panel() const { return HudState::npc_panel; }
  auto& paint_panel() { return HudState::paint_panel; }
  const auto& paint_panel() const { return HudState::paint_panel; }
  auto& music_panel() { return HudState::music_panel; }
  const auto& music_panel() const { return HudState::music_panel; }
  auto& save_panel() { return HudState::save_panel; }
  const auto& save_panel() const { return HudState::save_panel; }
  auto& achievement_panel() { return HudState::achievement_panel; }
  const auto& achievement_panel() const { return HudState::achievement_panel; }
  auto& is_blocking() { return HudState::is_blocking; }
  const auto& is_blocking() const { return HudState::is_blocking; }
  auto& custom_emoji_font() { return HudState::custom_emoji_font; }
  const auto& custom_emoji_font() const { return HudState::custom_emoji_font; }
  auto& mat_id_to_key() { return HudState::mat_id_to_key; }
  const auto& mat_id_to_key() const { return HudState::mat_id_to_key; }
  auto& _header_counter() { return HudState::_header_counter; }
  const auto& _header_counter() const { return HudState::_header_counter; }
  auto& _translator() { return HudState::_translator; }
  const auto& _translator() const { return HudState::_translator; }
  auto& _safe_font() { return HudState::_safe_font; }
  const auto& _safe_font() const { return HudState::_safe_font; }
  auto& ui_attachment() { return HudState::ui_attachment; }
  const auto& ui_attachment() const { return HudState::ui_attachment; }
  auto& _ui_last_time() { return HudState::_ui_last_time; }
  const auto& _ui_last_time() const { return HudState::_ui_last_time; }
  auto& _ui_last_viewport() { return HudState::_ui_last_viewport; }
  const auto& _ui_last_viewport() const { return HudState::_ui_last_viewport; }
  auto& _row_holds() { return HudState::_row_holds; }
  const auto& _row_holds() const { return HudState::_row_holds; }
  auto& _row_home_scroll() { return HudState::_row_home_scroll; }
  const auto& _row_home_scroll() const { return HudState::_row_home_scroll; }
  auto& _row_return_tween() { return HudState::_row_return_tween; }
  const auto& _row_return_tween() const { return HudState::_row_return_tween; }
  // AudioState
  auto& audio() { return AudioState::audio; }
  const auto& audio() const { return AudioState::audio; }
  auto& sfx_pool() { return AudioState::sfx_pool; }
  const auto& sfx_pool() const { return AudioState::sfx_pool; }
  auto& next_sfx_idx() { return AudioState::next_sfx_idx; }
  const auto& next_sfx_idx() const { return AudioState::next_sfx_idx; }
  auto& brush_player() { return AudioState::brush_player; }
  const auto& brush_player() const { return AudioState::brush_player; }
  auto& weather_player() { return AudioState::weather_player; }
  const auto& weather_player() const { return AudioState::weather_player; }
  auto& quake_player() { return AudioState::quake_player; }
  const auto& quake_player() const { return AudioState::quake_player; }
  auto& tornado_player() { return AudioState::tornado_player; }
  const auto& tornado_player() const { return AudioState::tornado_player; }
  auto& tsunami_player() { return AudioState::tsunami_player; }
  const auto& tsunami_player() const { return AudioState::tsunami_player; }
  auto& firework_player() { return AudioState::firework_player; }
  const auto& firework_player() const { return AudioState::firework_player; }
  auto& ascent_player() { return AudioState::ascent_player; }
  const auto& ascent_player() const { return AudioState::ascent_player; }
  auto& volcano_loop_player() { return AudioState::volcano_loop_player; }
  const auto& volcano_loop_player() const { return AudioState::volcano_loop_player; }
  auto& fire_loop_player() { return AudioState::fire_loop_player; }
  const auto& fire_loop_player() const { return AudioState::fire_loop_player; }
  auto& bombardero_player() { return AudioState::bombardero_player; }
  const auto& bombardero_player() const { return AudioState::bombardero_player; }
  auto& last_action_times() { return AudioState::last_action_times; }
  const auto& last_action_times() const { return AudioState::last_action_times; }
  auto& _owned_players() { return AudioState::_owned_players; }
  const auto& _owned_players() const { return AudioState::_owned_players; }
  auto& _audio_thread() { return AudioState::_audio_thread; }
  const auto& _audio_thread() const { return AudioState::_audio_thread; }
  // AchievementViewState
  auto& achievement_btn() { return AchievementViewState::achievement_btn; }
  const auto& achievement_btn() const { return AchievementViewState::achievement_btn; }
  auto& achievement_pulse_tween() { return AchievementViewState::achievement_pulse_tween; }
  const auto& achievement_pulse_tween() const { return AchievementViewState::achievement_pulse_tween; }
  auto& _achievement_icons() { return AchievementViewState::_achievement_icons; }
  const auto& _achievement_icons() const { return AchievementViewState::_achievement_icons; }
  auto& _achievement_reveal_player() { return AchievementViewState::_achievement_reveal_player; }
  const auto& _achievement_reveal_player() const { return AchievementViewState::_achievement_reveal_player; }
  auto& _achievement_toast_serial() { return AchievementViewState::_achievement_toast_serial; }
  const auto& _achievement_toast_serial() const { return AchievementViewState::_achievement_toast_serial; }

 private:
  World& world_;
  People& people_;
  Disasters& disasters_;
  Progress& progress_;
  engine::MainThreadQueue& queue_;
  std::unique_ptr<HudView> view_;
  HudHooks hooks_;
};
