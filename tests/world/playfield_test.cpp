// The playfield is the rows the rules may touch: asked for by the interface, always inside the grid.
#include <gtest/gtest.h>

#include "engine/core/frame_clock.h"
#include "engine/jobs/worker_pool.h"
#include "granul/sim/world.h"

TEST(Playfield, AskedRowsAreKeptInsideTheGrid) {
  engine::FrameClock clock;
  engine::WorkerPool pool{1};
  World w{clock, pool};
  w._allocate_grid(16, 40);
  EXPECT_EQ(w.dynamic_grid_height, 40);  // a new grid plays everywhere
  struct Case {
    int asked, rows;
  } cases[] = {{25, 25}, {40, 40}, {0, 0}, {-7, 0}, {55, 40}};
  for (const Case& c : cases) {
    w._set_playfield_height(c.asked);
    EXPECT_EQ(w.dynamic_grid_height, c.rows) << c.asked;
    if (c.rows > 0) {
      EXPECT_TRUE(w._in_playfield(3, c.rows - 1)) << c.asked;
    }
    EXPECT_FALSE(w._in_playfield(3, c.rows)) << c.asked;
  }
}
