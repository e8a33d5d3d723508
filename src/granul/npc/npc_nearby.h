#pragma once
// The spatial grid query, inline for the hot paths (fit tests, rules on workers).
#include <algorithm>

#include "granul/npc/people.h"

namespace npc_detail {
// Bucket index of a coordinate: the integer part of p / 32, clamped to the grid.
inline int bucket_of(double p, int count) {
  const double b = std::clamp(p / SPATIAL_CELL_SIZE, -1.0, static_cast<double>(count));
  return std::clamp(static_cast<int>(b), 0, count - 1);
}
}  // namespace npc_detail

template <class Fn>
void People::_for_each_nearby_npc(double px, double py, double radius, Fn&& fn) const {
  if (state_.spatial_grid_w <= 0 || state_.spatial_grid_h <= 0 || state_.npc_spatial_grid.empty()) return;
  if (!(px == px) || !(py == py) || !(radius == radius)) return;  // NaN asks for nothing
  const int x0 = npc_detail::bucket_of(px - radius, state_.spatial_grid_w);
  const int x1 = npc_detail::bucket_of(px + radius, state_.spatial_grid_w);
  const int y0 = npc_detail::bucket_of(py - radius, state_.spatial_grid_h);
  const int y1 = npc_detail::bucket_of(py + radius, state_.spatial_grid_h);
  for (int by = y0; by <= y1; ++by)
    for (int bx = x0; bx <= x1; ++bx)
      for (const NpcRef& npc : state_.npc_spatial_grid[static_cast<std::size_t>(by) * state_.spatial_grid_w + bx])
        if (fn(npc)) return;
}
