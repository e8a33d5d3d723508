#pragma once
// Scenes set by hand: tests and benchmarks read and write the picture's state directly (the
// spark ring, the rockets, the textures and the shader material). The game itself never
// includes this (the include check says so); it changes the picture through its operations.
#include "granul/render/render.h"

struct RenderRig {
  static RenderState& state(Render& r) { return r.state_; }
};
