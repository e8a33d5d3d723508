// The NPC spatial grid: 32-cell buckets rebuilt on even frames, read by every neighbour search.
#include <algorithm>

#include "granul/granul_grid.h"

void GranulGrid::_init_npc_spatial_hash() {
  spatial_grid_w = std::max(1, (grid_width + SPATIAL_CELL_SIZE - 1) / SPATIAL_CELL_SIZE);
  spatial_grid_h = std::max(1, (grid_height + SPATIAL_CELL_SIZE - 1) / SPATIAL_CELL_SIZE);
  npc_spatial_grid.assign(static_cast<std::size_t>(spatial_grid_w) * spatial_grid_h, {});
}

void GranulGrid::_update_npc_spatial_hash() {
  if (npc_spatial_grid.empty()) return;
  for (auto& bucket : npc_spatial_grid) bucket.clear();  // keeps each bucket's storage
  for (const NpcRef& npc : active_npcs) {
    if (!npc) continue;
    const int bx = std::clamp(npc->pos_x / SPATIAL_CELL_SIZE, 0, spatial_grid_w - 1);
    const int by = std::clamp(npc->pos_y / SPATIAL_CELL_SIZE, 0, spatial_grid_h - 1);
    npc_spatial_grid[static_cast<std::size_t>(by) * spatial_grid_w + bx].push_back(npc);
  }
}
