#pragma once
#include "granul/sim/cell_access.h"
#include "granul/sim/world.h"

// _activate_chunk for a cell known to lie in the grid: the common already-awake case costs one
// load and one compare, which matters on the hot path of every move.
inline void wake_chunk_of(World& g, int x, int y) {
  const std::size_t c =
      static_cast<std::size_t>(y / CHUNK_SIZE) * g.chunks_x + static_cast<std::size_t>(x / CHUNK_SIZE);
  if (cell_load(g.next_chunks_active, c) >= CHUNK_AWAKE_STEPS) return;
  g._activate_chunk(x, y);
}

// The same for cell (x, y) of chunk `c`, its index already known.
inline void wake_chunk_at(World& g, std::size_t c, int x, int y) {
  if (cell_load(g.next_chunks_active, c) >= CHUNK_AWAKE_STEPS) return;
  g._activate_chunk(x, y);
}
