#include <gtest/gtest.h>

#include "world_fixture.h"

TEST(Step, SandColumnFallsOneRowPerStepAndStopsAtThePlayfieldFloor) {
  auto w = make_world(48, 64, 40);
  GranulGrid& g = w->grid();
  for (int y = 0; y < 5; ++y) g._set_cell(20, y, 1);
  w->step();
  for (int y = 1; y < 6; ++y) EXPECT_EQ(g._get_cell(20, y), 1) << y;
  EXPECT_EQ(g._get_cell(20, 0), 0);
  w->step(100);
  // The grains pile on the floor of the playfield.
  int grains = 0;
  for (int y = 36; y < 40; ++y)
    for (int x = 0; x < 48; ++x) grains += g._get_cell(x, y) == 1;
  EXPECT_EQ(grains, 5);
  EXPECT_EQ(g._get_cell(20, 39), 1);
  for (int i = 40 * 48; i < 64 * 48; ++i) EXPECT_EQ(g.cells[i], 0) << "under the HUD";
}

TEST(Step, GravitySlowFallsOnAboutThirtyPercentOfSteps) {
  auto w = make_world(64, 200, -1, 11);
  GranulGrid& g = w->grid();
  for (int x = 0; x < 64; x += 2) g._set_cell(x, 0, 6);  // earth, spaced so they never touch
  const int steps = 100;
  w->step(steps);
  double rows = 0;
  for (int i = 0; i < 64 * 200; ++i)
    if (cell_id(g.cells[i]) == 6) rows += i / 64;
  EXPECT_NEAR(rows / 32.0 / steps, 0.3, 0.04);
}

TEST(Step, WaterSpreadsOnAFloorButStaysInAOneCellSlot) {
  auto w = make_world(48, 32, -1, 5);
  GranulGrid& g = w->grid();
  for (int i = 0; i < 6; ++i) g._set_cell(24, 31 - i, 2);
  // A slot one cell wide, walls of stone.
  for (int y = 20; y < 32; ++y) {
    g._set_cell(4, y, 30);
    g._set_cell(6, y, 30);
  }
  g._set_cell(5, 31, 2);
  w->step(200);
  int on_floor = 0;
  for (int x = 8; x < 48; ++x) on_floor += g._get_cell(x, 31) == 2;
  EXPECT_EQ(on_floor, 6);
  EXPECT_EQ(g._get_cell(5, 31), 2);
}

TEST(Step, PowderTriesOnlyTheDiagonalItDrew) {
  // On a stone floor a sand grain on a sand grain may slide left or right; count both and the
  // stays, which happen when the chosen side is blocked.
  int stayed = 0, moved = 0;
  for (int seed = 1; seed <= 300; ++seed) {
    auto w = make_world(16, 16, -1, seed, 1);
    GranulGrid& g = w->grid();
    for (int x = 0; x < 16; ++x) g._set_cell(x, 15, 30);
    g._set_cell(8, 14, 1);
    g._set_cell(9, 14, 30);  // right diagonal blocked
    g._set_cell(8, 13, 1);
    w->step();
    if (g._get_cell(8, 13) == 1)
      ++stayed;
    else if (g._get_cell(7, 14) == 1)
      ++moved;
  }
  EXPECT_EQ(stayed + moved, 300);
  EXPECT_NEAR(stayed / 300.0, 0.5, 0.1);
}

TEST(Step, SmokeRisesAtMostOneRowAndDriftsSometimes) {
  int drifted = 0;
  const int trials = 400;
  for (int seed = 1; seed <= trials; ++seed) {
    auto w = make_world(16, 32, -1, seed, 1);
    GranulGrid& g = w->grid();
    g._set_cell(8, 20, 15);
    w->step();
    int found = -1;
    for (int i = 0; i < 16 * 32; ++i)
      if (cell_id(g.cells[i]) == 15) found = i;
    ASSERT_GE(found, 0);
    const int fy = found / 16, fx = found % 16;
    // Never more than one row up; a downward drift can repeat, since it lands in rows the
    // top-down pass has yet to visit.
    EXPECT_GE(fy, 19);
    drifted += fx != 8;
  }
  // A drift is tried on 30 % of visits.
  EXPECT_NEAR(drifted / double(trials), 0.3, 0.08);
}

TEST(Step, UnregisteredIdNeitherMovesNorReacts) {
  auto w = make_world(16, 16);
  GranulGrid& g = w->grid();
  g._set_cell(8, 2, 31);
  w->step(10);
  EXPECT_EQ(g._get_cell(8, 2), 31);
}

TEST(Step, ChunksSleepSixtyStepsAfterTheLastChange) {
  auto w = make_world(64, 64);
  GranulGrid& g = w->grid();
  w->step(59);
  for (auto c : g.chunks_active) EXPECT_GT(c, 0);
  w->step(2);
  for (auto c : g.chunks_active) EXPECT_EQ(c, 0);
  // A falling grain keeps its own neighbourhood awake, nothing else.
  g._set_cell(40, 0, 1);
  w->step(3);
  EXPECT_GT(g.chunks_active[2], 0);
  EXPECT_EQ(g.chunks_active[0], 0);
}

TEST(Step, LiquidFlowsInTheSweepDirectionAcrossSeveralCellsPerStep) {
  // Sweep direction alternates per row and per drawn frame; a liquid moving with the sweep can
  // travel further than one cell in a step, one moving against it at most one.
  auto w = make_world(64, 8, -1, 9, 1);
  GranulGrid& g = w->grid();
  for (int x = 0; x < 64; ++x) g._set_cell(x, 7, 30);
  g._set_cell(32, 6, 2);
  int max_jump = 0, pos = 32;
  for (int s = 0; s < 200; ++s) {
    w->step();
    int now = -1;
    for (int x = 0; x < 64; ++x)
      if (g._get_cell(x, 6) == 2) now = x;
    ASSERT_GE(now, 0);
    max_jump = std::max(max_jump, std::abs(now - pos));
    pos = now;
  }
  EXPECT_GT(max_jump, 1);
}

TEST(Step, SameSeedSameWorld) {
  auto run = [](int threads) {
    auto w = make_world(96, 96, -1, 42, threads);
    GranulGrid& g = w->grid();
    for (int x = 10; x < 80; x += 3) g._set_cell(x, 5, 1);
    for (int x = 10; x < 80; x += 5) g._set_cell(x, 30, 2);
    w->step(30);
    return g.cells;
  };
  EXPECT_EQ(run(1), run(1));
  // A world this small is stepped on the calling thread whatever the pool: eight workers give
  // the very same world as one.
  EXPECT_EQ(run(8), run(1));
}

TEST(Step, WorkersSweepTheCellsOneThreadSweeps) {
  // Workers sharing the step read each row's occupancy without the neighbouring columns' words;
  // a world of grains and drops (no rule reaching past a column's neighbours) comes out the same
  // cell for cell as on one thread, rows sparse and full, both sweep directions.
  auto run = [](int threads) {
    auto w = make_world(192, 96, -1, 11, threads);
    GranulGrid& g = w->grid();
    g.inline_step_cells = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 192; ++x) {
        const int r = (x * 7 + y * 13 + (x * y) % 5) % 10;
        if (y < 40 ? r < 3 : r < 8) g._set_cell(x, y, y % 3 == 0 ? 2 : 10);
      }
    w->step(40);
    return std::pair(std::vector<std::int32_t>(g.cells.begin(), g.cells.end()), g.next_chunks_active);
  };
  EXPECT_EQ(run(8), run(1));
}

TEST(Step, ThreadedStepNeitherLosesNorCreatesMaterial) {
  // Many workers on a busy world: every swap must stay a swap, whatever the interleaving.
  auto w = make_world(160, 96, 90, 3, 8);
  GranulGrid& g = w->grid();
  g.inline_step_cells = 0;  // a world this small would otherwise be stepped on one thread
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 160; ++x) {
      const int r = (x * 7 + y * 13) % 10;
      if (r < 3)
        g._set_cell(x, y, 10);  // gravel: a powder with no chemistry
      else if (r < 5)
        g._set_cell(x, y, 2);
      else if (r == 5)
        g._set_cell(x, y, 15);
    }
  const int gravel = count_id(g, 10), water = count_id(g, 2), smoke = count_id(g, 15);
  w->step(120);
  EXPECT_EQ(count_id(g, 10), gravel);
  EXPECT_EQ(count_id(g, 2), water);
  EXPECT_EQ(count_id(g, 15), smoke);
  for (int i = 0; i < static_cast<int>(g.cells.size()); ++i)
    EXPECT_EQ(g.tags_array[i], g.material_tags_raw[cell_id(g.cells[i])]) << i;
}
