// The NPC spatial grid: 32-cell buckets rebuilt on even frames, read by every neighbour search.
#include <algorithm>

#include "granul/npc/people.h"
#include "granul/sim/world.h"

// Division rounds up, so a partial strip at the right or bottom edge gets its own bucket: a width
// of 100 gives (100 + 31) / 32 = 4. Every bucket starts empty until _update_npc_spatial_hash fills
// it.
void People::_init_npc_spatial_hash() {
  state_.spatial_grid_w = std::max(1, (world_.grid_width + SPATIAL_CELL_SIZE - 1) / SPATIAL_CELL_SIZE);
  state_.spatial_grid_h = std::max(1, (world_.grid_height + SPATIAL_CELL_SIZE - 1) / SPATIAL_CELL_SIZE);
  state_.npc_spatial_grid.assign(static_cast<std::size_t>(state_.spatial_grid_w) * state_.spatial_grid_h, {});
}

void People::_update_npc_spatial_hash() {
  if (state_.npc_spatial_grid.empty()) return;
  for (auto& bucket : state_.npc_spatial_grid) bucket.clear();  // keeps each bucket's storage
  for (const NpcRef& npc : state_.active_npcs) {
    if (!npc) continue;
    // Clamping files an NPC outside the grid under the nearest edge bucket, which keeps the index
    // below in range.
    const int bx = std::clamp(npc->pos_x / SPATIAL_CELL_SIZE, 0, state_.spatial_grid_w - 1);
    const int by = std::clamp(npc->pos_y / SPATIAL_CELL_SIZE, 0, state_.spatial_grid_h - 1);
    state_.npc_spatial_grid[static_cast<std::size_t>(by) * state_.spatial_grid_w + bx].push_back(npc);
  }
}
