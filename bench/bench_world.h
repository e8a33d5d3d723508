#pragma once
#include "granul/game/headless_world.h"

// A bare headless world of a given size for the benchmarks.
inline WorldOptions grid_options(int width, int height, int threads) {
  WorldOptions o;
  o.grid_width = width;
  o.grid_height = height;
  o.threads = threads;
  return o;
}
