// The world alone: this binary links the world's library and the engine, nothing else of the
// game, so a rule that reached into people, disasters, sound or the interface would not link.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/frame_clock.h"
#include "engine/jobs/worker_pool.h"
#include "granul/sim/cell_access.h"
#include "granul/sim/charge_word.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/world.h"

namespace {
struct BareWorld {
  engine::FrameClock clock;
  engine::WorkerPool pool{1};
  World w{clock, pool};

  BareWorld(int width, int height) {
    w.rng.seed(5);
    w._allocate_grid(width, height);
    w._precalculate_optimization_tables();
    w._init_random_tables();
    w._register_builtin_materials();
  }
  void step(int n) {
    for (int i = 0; i < n; ++i) {
      ++w._frame_count;
      w._step_simulation();
      clock.advance();
    }
  }
  int count(int id) const {
    int c = 0;
    for (auto word : w.cells) c += cell_id(word) == id;
    return c;
  }
};
}  // namespace

TEST(BareWorld, SandFallsToTheFloorAndNoGrainIsLost) {
  BareWorld b(32, 32);
  for (int x = 10; x < 20; ++x) b.w._set_cell(x, 2, mat::SAND);
  b.step(120);
  EXPECT_EQ(b.count(mat::SAND), 10);
  for (int x = 0; x < 32; ++x)
    for (int y = 0; y < 31; ++y)
      if (b.w._get_cell(x, y) == mat::SAND) {
        EXPECT_NE(b.w._get_cell(x, y + 1), mat::EMPTY) << x << "," << y;
      }
}

TEST(BareWorld, WithNobodyListeningABlastStillClearsItsCoreAndTellsWhoeverSubscribes) {
  BareWorld b(48, 48);
  for (int y = 20; y < 40; ++y)
    for (int x = 10; x < 40; ++x) b.w._set_cell(x, y, mat::STONE);
  b.w._explode(25, 30, 6, "explosion", BLAST_QUAKE);  // no people, no quake, no sound: no one hears
  EXPECT_EQ(b.w._get_cell(25, 30), mat::EMPTY);
  EXPECT_EQ(b.w._get_cell(26, 31), mat::EMPTY);
  std::vector<int> radii;
  b.w.world_events.subscribe<BlastEvent>([&](const BlastEvent& e) { radii.push_back(e.radius); });
  b.w._explode(15, 25, 4);
  EXPECT_EQ(radii, std::vector<int>{4});
  EXPECT_EQ(b.w.world_events.pending(), 2u);  // the two sound cues wait for a frame's drain
}
