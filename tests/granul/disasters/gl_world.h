#pragma once
// The disasters' GL game: a first run (nothing written to its data folder) from seed 5, shared by
// the disaster GL tests and the tool that draws the disasters for the docs.
#include "gl_game.h"

namespace gl_world {
struct GlWorld : GlGame {
  bool start(int width, int height) {
    GlStart s;
    s.width = width;
    s.height = height;
    s.first_run = true;
    s.seed = 5;
    return GlGame::start(s);
  }
  engine::Image shot() { return picture(); }
};
}  // namespace gl_world
