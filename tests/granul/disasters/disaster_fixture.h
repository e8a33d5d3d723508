#pragma once
// Small helpers for the disaster tests: painting blocks of material, counting materials, and
// choosing the next table random numbers.
#include <map>

#include "granul/npc/people_rig.h"
#include "world_fixture.h"

// The next table draw returns r.
inline void force_next_rand(GranulGrid& g, float r) { g.random_lut[(g._lut_state.load() + 1) & (LUT_SIZE - 1)] = r; }

// In the game the simulation draws from the same table between two disaster steps; a test that
// runs a disaster alone moves the cursor itself, or it would walk the same short cycle of draws.
inline void scramble_lut_cursor(GranulGrid& g) { g._lut_state = static_cast<std::uint32_t>(g.rng() % LUT_SIZE); }

inline void fill_rect(GranulGrid& g, int x0, int y0, int x1, int y1, int id) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) g._set_cell(x, y, id);
}

inline std::map<int, int> material_counts(const GranulGrid& g) {
  std::map<int, int> counts;
  for (auto w : g.cells) ++counts[cell_id(w)];
  return counts;
}

inline int id_at(const GranulGrid& g, int x, int y) {
  return cell_id(g.cells[static_cast<std::size_t>(cell_index(g, x, y))]);
}

// Empties every per-cell array the disasters write, without waking anything.
inline void wipe(GranulGrid& g) {
  std::fill(g.cells.begin(), g.cells.end(), 0);
  std::fill(g.tags_array.begin(), g.tags_array.end(), 0);
  std::fill(g.charge_array.begin(), g.charge_array.end(), 0);
}

// An NPC standing at (x, y), known to the spatial grid at once (the world rebuilds it only on
// even frames).
inline NpcRef add_npc(GranulGrid& g, int x, int y, int team = 0, const std::string& type = "warrior") {
  auto npc = std::make_shared<NpcRecord>();
  npc->pos_x = x;
  npc->pos_y = y;
  npc->team = team;
  npc->type = type;
  PeopleRig::npcs(g.people).push_back(npc);
  g.people._update_npc_spatial_hash();
  return npc;
}
