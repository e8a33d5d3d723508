// The earthquake: the picture shakes, cells trade places over short distances and NPCs are
// jolted, for a few seconds.
#include <array>
#include <cmath>
#include <mutex>

#include "granul/disasters/disaster_tables.h"
#include "granul/granul_grid.h"
#include "granul/sim/lut_batch.h"

using namespace disaster;

namespace {
constexpr std::array<const char*, 3> QUAKE_EMOJI = {"\xF0\x9F\xAB\xA8", "\xF0\x9F\x98\xB1",
                                                    "\xF0\x9F\x98\xA8"};  // 🫨 😱 😨
}  // namespace

void GranulGrid::_start_earthquake(int level) {
  earthquake_intensity = std::clamp(level, 0, 3);
  if (earthquake_intensity == 0) {
    earthquake_timer = 0.0;
    return;
  }
  earthquake_timer = _get_lut_rand_range(5.0, 7.0);
  _play_action_sound("earthquake");
}

void GranulGrid::_shake_from_blast(const QuakeEvent& e) {
  // Raised inside the step, on a worker.
  std::lock_guard lock(sim_mutex);
  earthquake_intensity = e.level;
  earthquake_timer = e.seconds;
}

void GranulGrid::_process_earthquake(double delta) {
  if (earthquake_timer <= 0.0) {
    if (display_rect.x != 0.0f || display_rect.y != 0.0f) display_rect.x = display_rect.y = 0.0f;
    const bool was_on = earthquake_intensity != 0;
    earthquake_intensity = 0;
    _stop_looping_player(quake_player);
    if (was_on) _update_menu_highlights();
    return;
  }
  earthquake_timer -= delta;
  _manage_looping_player(quake_player, "quake_loop");
  const int level = std::clamp(earthquake_intensity, 0, 3);

  const double force = level == 3 ? 15.0 : level * 6.0;
  display_rect.x = static_cast<float>(_get_lut_rand_range(-force, force));
  display_rect.y = static_cast<float>(_get_lut_rand_range(-force, force));

  _shuffle_quake_cells(level);
  _jolt_npcs(level);

  if (earthquake_timer <= 0.0) {
    earthquake_intensity = 0;
    _update_menu_highlights();
  }
}

void GranulGrid::_shuffle_quake_cells(int level) {
  LutBatch draws(*this);
  const double reach = level * QUAKE_REACH_PER_LEVEL;
  for (int n = QUAKE_SWAPS_PER_LEVEL * level; n > 0; --n) {
    const int x = _lut_column(), y = _lut_row();
    const std::size_t idx = static_cast<std::size_t>(y) * grid_width + x;
    // NPC pixels never move with the ground, in either direction: the NPC would lose them.
    if (cells[idx] == 0 || GranulMaterial::has_tag(tags_array[idx], GranulMaterial::NPC)) continue;
    const int tx = x + static_cast<int>(_get_lut_rand_range(-reach, reach));
    const int ty = y + static_cast<int>(_get_lut_rand_range(-reach, reach));
    if (tx < 0 || ty < 0 || tx >= grid_width || ty >= grid_height) continue;
    if (GranulMaterial::has_tag(tags_array[static_cast<std::size_t>(ty) * grid_width + tx], GranulMaterial::NPC))
      continue;
    // The swap refuses rows under the HUD (and, zoomed in, the edge of the visible window).
    if (!_in_playfield(x, y) || !_in_playfield(tx, ty)) continue;
    _swap_in_playfield(x, y, tx, ty);
    _activate_chunk(tx, ty);
  }
}

void GranulGrid::_jolt_npcs(int level) {
  LutBatch draws(*this);
  const double push = 0.4 * level;
  for (const NpcRef& npc : active_npcs) {
    if (!npc || npc->hp <= 0.0f) continue;
    npc->vx += static_cast<float>(_get_lut_rand_range(-push, push));
    if (_get_lut_rand() < 0.05) npc->vy -= static_cast<float>(_get_lut_rand() * level * 1.5);
    if (_get_lut_rand() < 0.02 * level)
      _set_npc_emoji(*npc, QUAKE_EMOJI[static_cast<std::size_t>(rng() % QUAKE_EMOJI.size())], 0.8);
  }
}
