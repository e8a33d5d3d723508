// The earthquake: the picture shakes, cells trade places over short distances and people are
// jolted, for a few seconds.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "granul/disasters/disaster_tables.h"
#include "granul/disasters/disasters.h"
#include "granul/sim/chunk_wake.h"
#include "granul/sim/lut_batch.h"
#include "granul/sim/swap_cells.h"
#include "granul/sim/world.h"

using namespace disaster;

void Disasters::_start_earthquake(int level) {
  levels_.earthquake_intensity = std::clamp(level, 0, 3);
  if (levels_.earthquake_intensity == 0) {
    levels_.earthquake_timer = 0.0;
    return;
  }
  levels_.earthquake_timer = world_._get_lut_rand_range(5.0, 7.0);
  _cue("earthquake");
}

void Disasters::_shake_from_blast(const QuakeEvent& e) {
  // Raised inside the step, on a worker.
  std::lock_guard lock(world_.sim_mutex);
  levels_.earthquake_intensity = e.level;
  levels_.earthquake_timer = e.seconds;
}

void Disasters::_process_earthquake(double delta) {
  if (levels_.earthquake_timer <= 0.0) {
    if (listeners.shake) listeners.shake(0.0f, 0.0f);
    const bool was_on = levels_.earthquake_intensity != 0;
    levels_.earthquake_intensity = 0;
    _stop_loop(DisasterLoop::Quake);
    if (was_on) _levels_changed();
    return;
  }
  levels_.earthquake_timer -= delta;
  _loop(DisasterLoop::Quake, "quake_loop");
  const int level = std::clamp(levels_.earthquake_intensity, 0, 3);

  const double force = level == 3 ? 15.0 : level * 6.0;
  const float shake_x = static_cast<float>(world_._get_lut_rand_range(-force, force));
  const float shake_y = static_cast<float>(world_._get_lut_rand_range(-force, force));
  if (listeners.shake) listeners.shake(shake_x, shake_y);

  _shuffle_quake_cells(level);
  if (people.jolt) people.jolt(level);

  if (levels_.earthquake_timer <= 0.0) {
    levels_.earthquake_intensity = 0;
    _levels_changed();
  }
}

const Disasters::QuakePicks& Disasters::_quake_picks(int level) {
  QuakePicks& p = quake_picks_;
  const float* const lut = world_.random_lut.data();
  const int grid_width = world_.grid_width, grid_height = world_.grid_height;
  if (p.level == level && p.grid_width == grid_width && p.grid_height == grid_height && p.lut.size() == LUT_SIZE &&
      std::equal(p.lut.begin(), p.lut.end(), lut))
    return p;
  p.lut.assign(lut, lut + LUT_SIZE);
  p.grid_width = grid_width;
  p.grid_height = grid_height;
  p.level = level;
  p.picks.resize(LUT_SIZE);
  p.reach.resize(LUT_SIZE);
  const double reach = level * QUAKE_REACH_PER_LEVEL;
  for (std::size_t j = 0; j < LUT_SIZE; ++j) {
    // _lut_column and _lut_row, and the target's offset, by the loop's own expressions.
    const int x = std::min(static_cast<int>(lut[j] * grid_width), grid_width - 1);
    const int y = std::min(static_cast<int>(lut[(j + 1) & (LUT_SIZE - 1)] * grid_height), grid_height - 1);
    p.picks[j] = {x, y};
    p.reach[j] = static_cast<std::int8_t>(static_cast<int>(-reach + (reach - -reach) * lut[j]));
  }
  return p;
}

void Disasters::_shuffle_quake_cells(int level) {
  LutBatch draws(world_);
  // Nothing in the loop draws but the loop: the batch's cursor lives in a register until the end.
  // A swap's four numbers come worked out from the table (_quake_picks): the same cells, targets
  // and number of draws as drawing them here, without the conversions in the way of each pick.
  std::uint32_t* const batch_cursor = World::_task_lut_cursor;
  std::uint32_t cursor = *batch_cursor;
  const QuakePicks& picks = _quake_picks(level);
  const QuakePicks::Pick* const pick_of = picks.picks.data();
  const std::int8_t* const reach = picks.reach.data();
  constexpr std::uint32_t MASK = LUT_SIZE - 1;
  const int grid_width = world_.grid_width, grid_height = world_.grid_height;
  const int playfield_height = world_.dynamic_grid_height;
  const std::int32_t* const cells = world_.cells.data();
  const std::int64_t* const tags = world_.tags_array.data();
  for (int n = QUAKE_SWAPS_PER_LEVEL * level; n > 0; --n) {
    // _lut_column and _lut_row, in this order: numbers cursor + 1 and cursor + 2.
    const QuakePicks::Pick pick = pick_of[(cursor + 1) & MASK];
    const int x = pick.column, y = pick.row;
    const std::uint32_t at = cursor;
    cursor += 2;
    const std::size_t idx = static_cast<std::size_t>(y) * grid_width + x;
    // NPC pixels never move with the ground, in either direction: the NPC would lose them.
    if (cells[idx] == 0 || GranulMaterial::has_tag(tags[idx], GranulMaterial::NPC)) continue;
    const int tx = x + reach[(at + 3) & MASK];
    const int ty = y + reach[(at + 4) & MASK];
    cursor += 2;
    if (tx < 0 || ty < 0 || tx >= grid_width || ty >= grid_height) continue;
    if (GranulMaterial::has_tag(tags[static_cast<std::size_t>(ty) * grid_width + tx], GranulMaterial::NPC)) continue;
    // The swap refuses rows under the HUD (and, zoomed in, the edge of the visible window); both
    // cells already lie in the grid, so only the playfield's height is left to test.
    if (y >= playfield_height || ty >= playfield_height) continue;
    swap_in_playfield(world_, x, y, tx, ty);
    wake_chunk_of(world_, tx, ty);
  }
  *batch_cursor = cursor;
}
