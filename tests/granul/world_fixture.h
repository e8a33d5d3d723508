#pragma once
// One way for every test to get a headless world of a chosen size and seed.
#include <gtest/gtest.h>

#include "engine/io/files.h"
#include "granul/game/headless_world.h"
#include "granul/sim/cell_access.h"

inline std::unique_ptr<HeadlessWorld> make_world(int width, int height, int playfield_height = -1,
                                                 std::uint64_t seed = 1, int threads = 0) {
  WorldOptions o;
  o.grid_width = width;
  o.grid_height = height;
  o.playfield_height = playfield_height;
  o.seed = seed;
  o.threads = threads;
  return std::make_unique<HeadlessWorld>(o);
}

inline int cell_index(const GranulGrid& g, int x, int y) { return y * g.grid_width + x; }

// Count of cells holding a material id in the whole grid.
inline int count_id(const GranulGrid& g, int id) {
  int n = 0;
  for (auto w : g.cells) n += cell_id(w) == id;
  return n;
}

// The data folder of a player who has seen the welcome message and the tour: a full start-up
// then opens on the game itself, with nothing over the HUD.
inline void mark_returning_player() {
  engine::io::write_data_file("welcome_shown.save", "shown");
  engine::io::write_data_file("main_tutorial_shown.save", "shown");
}
