// The memory-bound baselines the step is measured against, compiled so the loops vectorise
// (see CMakeLists.txt: this file alone is built with the full vectoriser cost model).
#include "stream_kernels.h"

#include <cstdint>

namespace {
template <class T>
void rmw(T* __restrict p, std::size_t b, std::size_t e, T add) {
  for (std::size_t i = b; i < e; ++i) p[i] = static_cast<T>(p[i] + add);
}
}  // namespace

void stream_world_arrays(GranulGrid& g, std::size_t b, std::size_t e, int zero) {
  // One read and one write of every byte the six per-cell arrays hold, array by array.
  rmw(g.cells.data(), b, e, zero);
  rmw(g.tags_array.data(), b, e, static_cast<std::int64_t>(zero));
  rmw(g.charge_array.data(), b, e, zero);
  rmw(g.charge_visual_buffer.data(), b, e, static_cast<std::uint8_t>(zero));
  rmw(g.cell_paint_colors.data(), b, e, zero);
  rmw(g.charge_queued_frame.data(), b, e, zero);
}

void stream_bytes(std::uint64_t* __restrict p, std::size_t b, std::size_t e, std::uint64_t add) { rmw(p, b, e, add); }

std::uint64_t compute_only(std::uint64_t seed, int rounds) {
  // A chain of dependent integer operations: no memory traffic at all.
  std::uint64_t x = seed | 1;
  for (int i = 0; i < rounds; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
  }
  return x;
}
