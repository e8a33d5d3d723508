#pragma once
// The interface's core: the HUD's controls and registry, the sound cues' players and timing, and
// the achievements' button, pulse, icons and toasts. GranulGrid holds it as `hud` (by pointer, so
// a change here recompiles only the files that use the interface).
#include <memory>

#include "granul/achievements/achievement_view_state.h"
#include "granul/hud/audio_state.h"
#include "granul/hud/hud_state.h"

class Hud : private HudState, private AudioState, private AchievementViewState {
 public:
  Hud();
  ~Hud();
  Hud(const Hud&) = delete;
  Hud& operator=(const Hud&) = delete;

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
};
