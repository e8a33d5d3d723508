#pragma once
// Helpers shared by the rule files: neighbour walks in their fixed order, catalogue lookups
// and the rule probabilities.
#include <cstdint>

#include "granul/sim/material_ids.h"
#include "granul/sim/material_routes.h"
#include "granul/sim/world.h"

// Probabilities of the rules, per visit.
constexpr float FIRE_OUT_CHANCE = 0.1f;
constexpr float COAL_OUT_CHANCE = 0.002f;
constexpr float COAL_FLAME_CHANCE = 0.1f;
constexpr float HEAT_REACTION_CHANCE = 0.5f;
constexpr float ACID_DISSOLVE_CHANCE = 0.6f;
constexpr float ACID_SOURCE_SPENT_CHANCE = 0.05f;
constexpr float BURN_CHANCE = 0.8f;
constexpr float WOOD_IGNITE_CHANCE = 0.5f;
constexpr float OIL_IGNITE_CHANCE = 0.1f;
constexpr float SMOKY_FLAME_CHANCE = 0.1f;
constexpr float ICE_THAW_CHANCE = 0.02f;
constexpr float ICE_FREEZE_CHANCE = 0.05f;
constexpr float ELECTRICITY_FADE_CHANCE = 0.7f;
constexpr float ACID_EAT_CHANCE = 0.2f;
constexpr float ACID_SPENT_CHANCE = 0.3f;
constexpr float ACID_SPENT_ON_SOLID_CHANCE = 0.1f;
constexpr float PLANT_BLOCK_CHANCE = 0.02f;

inline std::int64_t catalogue_tags(const World& g, int id) {
  return id >= 0 && id < MATERIAL_COUNT ? g.material_tags_raw[static_cast<std::size_t>(id)] : 0;
}

// Visits the 8 neighbours in the fixed order (row above, own row, row below; left to right)
// that lie in the playfield; stops early when fn returns true.
template <class Fn>
inline void for_each_playfield_neighbor(const World& g, int x, int y, Fn&& fn) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx == 0 && dy == 0) continue;
      if (!g._in_playfield(x + dx, y + dy)) continue;
      if (fn(x + dx, y + dy)) return;
    }
}

// The same walk over the whole grid, rows under the interface included.
template <class Fn>
inline void for_each_grid_neighbor(const World& g, int x, int y, Fn&& fn) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx == 0 && dy == 0) continue;
      const int nx = x + dx, ny = y + dy;
      if (nx < 0 || nx >= g.grid_width || ny < 0 || ny >= g.grid_height) continue;
      if (fn(nx, ny)) return;
    }
}

constexpr int sign_of(int v) { return (v > 0) - (v < 0); }
constexpr int sign_of(double v) { return (v > 0) - (v < 0); }
