#pragma once
// Scenes set by hand: tests and benchmarks put a background where they want it, pixel by pixel
// and byte by byte, without painting it stroke by stroke. The game itself never includes this
// (the include check says so); it changes the paint through its operations.
#include "granul/paint/paint.h"

struct PaintRig {
  static engine::Image& background(Paint& p) { return p.state_.background_img; }
};
