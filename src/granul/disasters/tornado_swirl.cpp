// One sample of the tornado's swirl: what the funnel swallows, what its element does to the
// cell, and how far it lifts and spins the cell (the people standing in it are the people's to move).
#include <cmath>

#include "granul/disasters/disaster_tables.h"
#include "granul/disasters/disasters.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/world.h"

using namespace disaster;

namespace {
using M = GranulMaterial;
// The cells the electricity pass carries charge through; nothing else may hold the tornado's charge.
constexpr std::int64_t CARRIES_CHARGE = M::CONDUCTOR | M::ELECTRICITY | M::ELECTRIC_ACTIVATED;
constexpr std::int32_t TORNADO_CHARGE = 255;
}  // namespace

void Disasters::_swirl_tornado_point() {
  const int level = std::clamp(tornado_.tornado_intensity, 1, 3);
  const double gy = tornado_.tornado_ground_y;
  const double cx = tornado_.tornado_x;

  const int ry =
      world_._get_lut_rand() < 0.6 ? static_cast<int>(gy + world_._get_lut_rand_range(-40, 100)) : _lut_row();
  if (ry < 0 || ry >= world_.grid_height) return;
  const double h = gy > 0.0 ? 1.0 - ry / gy : 1.0;
  const double base_r = 25.0 + 15.0 * level;
  const double radius = ry <= gy ? base_r + 50.0 * level * h : std::max(0.0, base_r - (ry - gy));
  const double t = ry < gy - 80.0 ? 0.4 : 0.6;
  const double band = radius * (1.0 - t);
  const int rx = static_cast<int>(cx + world_._get_lut_rand_range(-band, band));
  if (rx < 0 || rx >= world_.grid_width) return;
  const std::size_t idx = static_cast<std::size_t>(ry) * world_.grid_width + rx;
  const int id = cell_id(world_.cells[idx]);
  if (id == mat::EMPTY || id == mat::STEAM) return;
  const std::int64_t tags = world_.tags_array[idx];

  if (M::has_tag(tags, M::ELECTRICITY))
    tornado_.tornado_absorb_elec += 1.0;
  else if (M::has_tag(tags, M::ACID))
    tornado_.tornado_absorb_acid += 1.0;
  else if (M::has_tag(tags, M::INCENDIARY))
    tornado_.tornado_absorb_fire += 1.0;

  switch (tornado_.tornado_element) {
    case TORNADO_FIRE:
      if (M::has_tag(tags, M::FLAMMABLE) || world_._get_lut_rand() < 0.05) world_._set_cell(rx, ry, mat::FIRE);
      break;
    case TORNADO_ACID:
      if (!M::has_tag(tags, M::ANTI_ACID) && world_._get_lut_rand() < 0.2) world_._set_cell(rx, ry, mat::ACID);
      break;
    case TORNADO_ELECTRIC:
      // Only conductors and electric materials take the charge, and the electricity pass then
      // fades it: a plain cell would keep it forever, and in a fuse, a volcano's fuel or curing
      // cement the charge word means something else.
      if (M::has_tag(tags, CARRIES_CHARGE) && ry < world_.dynamic_grid_height) {
        world_._set_charge(static_cast<int>(idx), TORNADO_CHARGE);
        world_.charge_dirty.store(true, std::memory_order_relaxed);
        world_._register_charge(static_cast<std::int32_t>(idx));
        world_._activate_chunk(rx, ry);
      }
      if (world_._get_lut_rand() < 0.02) world_._set_cell(rx, ry, mat::ELECTRIC_SPARK);
      break;
    default: break;
  }

  const double pull = 1.0 - std::abs(cx - rx) / (radius + 1.0);
  const double aim = cx + world_._get_lut_rand_range(-0.7 * radius, 0.7 * radius) - rx;
  int dx = aim > 0.0 ? 1 : (aim < 0.0 ? -1 : 0);
  int dy;
  if (ry > gy) {
    dy = world_._get_lut_rand() < 0.5 ? 1 : -1;
  } else {
    dy = static_cast<int>(TORNADO_LIFT[static_cast<std::size_t>(level - 1)] * pull);
    if (dy >= 0) dy = -1;
  }
  if (world_._get_lut_rand() < 0.3) dx = -dx;

  if (M::has_tag(tags, M::NPC)) {
    if (people.swirl) people.swirl(TornadoGust{rx, ry, dx, dy, pull, tornado_.tornado_element});
    return;
  }
  if (world_._get_lut_rand() >= pull) return;
  const int tx = rx + dx, ty = ry + dy;
  if (tx < 0 || ty < 0 || tx >= world_.grid_width || ty >= world_.grid_height) return;
  const std::size_t tidx = static_cast<std::size_t>(ty) * world_.grid_width + tx;
  // An NPC's pixels belong to the NPC: carried off they would stay behind as orphans.
  if (M::has_tag(world_.tags_array[tidx], M::NPC)) return;
  if (world_.cells[tidx] == 0 || world_._get_lut_rand() < 0.2) world_._swap_cells(rx, ry, tx, ty);
}
