// One sample of the tornado's swirl: what the funnel swallows, what its element does to the
// cell, and how far it lifts and spins the cell (the people standing in it are the people's to move).
#include <algorithm>
#include <cmath>

#include "granul/disasters/disaster_tables.h"
#include "granul/disasters/disasters.h"
#include "granul/sim/lut_batch.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/swap_cells.h"
#include "granul/sim/world.h"

using namespace disaster;

namespace {
using M = GranulMaterial;
// The cells the electricity pass carries charge through; nothing else may hold the tornado's charge.
constexpr std::int64_t CARRIES_CHARGE = M::CONDUCTOR | M::ELECTRICITY | M::ELECTRIC_ACTIVATED;
constexpr std::int32_t TORNADO_CHARGE = 255;
}  // namespace

void Disasters::_swirl_tornado_points(int samples) {
  // What stays the same for the frame's samples, read once. Every draw goes through the batch's
  // cursor, kept in a register by the loop: it is handed back before each call that draws too
  // (_set_cell's texture roll, the people's swirl) and read again after, so the numbers and
  // their order are those of World::_get_lut_rand.
  LutBatch batch(world_);
  std::uint32_t* const batch_cursor = World::_task_lut_cursor;
  std::uint32_t cursor = *batch_cursor;
  const float* const lut = world_.random_lut.data();
  const auto draw = [&]() -> float { return lut[++cursor & (LUT_SIZE - 1)]; };
  // A call that may draw, between the handing back and the reading again of the cursor.
  const auto drawing = [&](auto&& call) {
    *batch_cursor = cursor;
    call();
    cursor = *batch_cursor;
  };
  const auto draw_range = [&](double from, double to) { return from + (to - from) * draw(); };
  const int level = std::clamp(tornado_.tornado_intensity, 1, 3);
  const double gy = tornado_.tornado_ground_y;
  const double cx = tornado_.tornado_x;
  const int element = tornado_.tornado_element;
  const int grid_width = world_.grid_width, grid_height = world_.grid_height;
  const int playfield_height = world_.dynamic_grid_height;
  const double base_r = 25.0 + 15.0 * level;
  const double lift = TORNADO_LIFT[static_cast<std::size_t>(level - 1)];
  const std::int32_t* const cells = world_.cells.data();
  const std::int64_t* const tags_of = world_.tags_array.data();

  // Each row's reach of the funnel, worked out once a frame by the sample's own expressions: the
  // division no longer stands between a sample's row and the cell it reads.
  swirl_rows_.resize(static_cast<std::size_t>(grid_height));
  for (int ry = 0; ry < grid_height; ++ry) {
    const double h = gy > 0.0 ? 1.0 - ry / gy : 1.0;
    const double radius = ry <= gy ? base_r + 50.0 * level * h : std::max(0.0, base_r - (ry - gy));
    const double t = ry < gy - 80.0 ? 0.4 : 0.6;
    swirl_rows_[static_cast<std::size_t>(ry)] = {radius, radius * (1.0 - t)};
  }
  const SwirlRow* const rows = swirl_rows_.data();
  // A sample's row by the first of its numbers, by the sample's own expressions: which of the
  // two ways the row is drawn (three in five near the ground) no predictor can learn.
  swirl_pick_rows_.resize(LUT_SIZE);
  for (std::size_t j = 0; j < LUT_SIZE; ++j) {
    const float first = lut[j], second = lut[(j + 1) & (LUT_SIZE - 1)];
    const int near_ground = static_cast<int>(gy + (-40.0 + (100.0 - -40.0) * second));
    const int anywhere = std::min(static_cast<int>(second * grid_height), grid_height - 1);
    swirl_pick_rows_[j] = first < 0.6 ? near_ground : anywhere;
  }
  const int* const pick_rows = swirl_pick_rows_.data();

  for (int n = samples; n > 0; --n) {
    // The row's two numbers (the second _lut_row's draw, when it is taken).
    const int ry = pick_rows[(cursor + 1) & (LUT_SIZE - 1)];
    cursor += 2;
    if (ry < 0 || ry >= grid_height) continue;
    const double radius = rows[ry].radius, band = rows[ry].band;
    const int rx = static_cast<int>(cx + draw_range(-band, band));
    if (rx < 0 || rx >= grid_width) continue;
    const std::size_t idx = static_cast<std::size_t>(ry) * grid_width + rx;
    const int id = cell_id(cells[idx]);
    if (id == mat::EMPTY || id == mat::STEAM) continue;
    const std::int64_t tags = tags_of[idx];

    if (M::has_tag(tags, M::ELECTRICITY))
      tornado_.tornado_absorb_elec += 1.0;
    else if (M::has_tag(tags, M::ACID))
      tornado_.tornado_absorb_acid += 1.0;
    else if (M::has_tag(tags, M::INCENDIARY))
      tornado_.tornado_absorb_fire += 1.0;

    switch (element) {
      case TORNADO_FIRE:
        if (M::has_tag(tags, M::FLAMMABLE) || draw() < 0.05) drawing([&] { world_._set_cell(rx, ry, mat::FIRE); });
        break;
      case TORNADO_ACID:
        if (!M::has_tag(tags, M::ANTI_ACID) && draw() < 0.2) drawing([&] { world_._set_cell(rx, ry, mat::ACID); });
        break;
      case TORNADO_ELECTRIC:
        // Only conductors and electric materials take the charge, and the electricity pass then
        // fades it: a plain cell would keep it forever, and in a fuse, a volcano's fuel or curing
        // cement the charge word means something else.
        if (M::has_tag(tags, CARRIES_CHARGE) && ry < playfield_height) {
          world_._set_charge(static_cast<int>(idx), TORNADO_CHARGE);
          world_.charge_dirty.store(true, std::memory_order_relaxed);
          world_._register_charge(static_cast<std::int32_t>(idx));
          world_._activate_chunk(rx, ry);
        }
        if (draw() < 0.02) drawing([&] { world_._set_cell(rx, ry, mat::ELECTRIC_SPARK); });
        break;
      default: break;
    }

    const double pull = 1.0 - std::abs(cx - rx) / (radius + 1.0);
    const double aim = cx + draw_range(-0.7 * radius, 0.7 * radius) - rx;
    int dx = aim > 0.0 ? 1 : (aim < 0.0 ? -1 : 0);
    int dy;
    if (ry > gy) {
      dy = draw() < 0.5 ? 1 : -1;
    } else {
      dy = static_cast<int>(lift * pull);
      if (dy >= 0) dy = -1;
    }
    if (draw() < 0.3) dx = -dx;

    if (M::has_tag(tags, M::NPC)) {
      if (people.swirl) drawing([&] { people.swirl(TornadoGust{rx, ry, dx, dy, pull, element}); });
      continue;
    }
    if (draw() >= pull) continue;
    const int tx = rx + dx, ty = ry + dy;
    if (tx < 0 || ty < 0 || tx >= grid_width || ty >= grid_height) continue;
    const std::size_t tidx = static_cast<std::size_t>(ty) * grid_width + tx;
    // An NPC's pixels belong to the NPC: carried off they would stay behind as orphans.
    if (M::has_tag(tags_of[tidx], M::NPC)) continue;
    // _swap_cells: both cells lie in the grid, so only the playfield's height is left to test.
    if ((cells[tidx] == 0 || draw() < 0.2) && ry < playfield_height && ty < playfield_height)
      swap_in_playfield(world_, rx, ry, tx, ty);
  }
  *batch_cursor = cursor;
}
