// The table random numbers over long runs: a rule that makes the same few draws on every visit
// must still see the whole table, so rare outcomes come as often as the rates say.
#include <gtest/gtest.h>

#include <set>

#include "granul/sim/material_ids.h"
#include "world_fixture.h"

namespace {
int at(const GranulGrid& g, int x, int y) { return cell_id(g.cells[cell_index(g, x, y)]); }

void keep_awake(GranulGrid& g) {
  std::fill(g.chunks_active.begin(), g.chunks_active.end(), std::uint8_t{60});
  std::fill(g.next_chunks_active.begin(), g.next_chunks_active.end(), std::uint8_t{60});
}

constexpr int WIDTH = 64, HEIGHT = 32, STEPS = 5000;

// Height of a vine started with growth 5 (it ends 6 cells tall) after the run.
int vine_height(std::uint64_t seed, bool single_cursor) {
  auto w = make_world(WIDTH, HEIGHT, -1, seed, 1);
  GranulGrid& g = w->grid();
  g._lut_single_cursor = single_cursor;
  const int x = 8, y = 30;
  g._set_cell(x, y + 1, mat::STONE);
  g._set_cell(x, y, mat::VINE);
  g.charge_array[cell_index(g, x, y)] = 5;
  int h = 1;
  for (int s = 0; s < STEPS && h < 6; ++s) {
    keep_awake(g);
    w->step();
    h = 0;
    while (h < y && at(g, x, y - h) == mat::VINE) ++h;
  }
  return h;
}

// Whether a burning coal boxed in by stone (no room for its flames) burns out within the run.
bool coal_burns_out(std::uint64_t seed, bool single_cursor) {
  auto w = make_world(WIDTH, HEIGHT, -1, seed, 1);
  GranulGrid& g = w->grid();
  g._lut_single_cursor = single_cursor;
  const int x = 8, y = 20;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) g._set_cell(x + dx, y + dy, mat::STONE);
  g._set_cell(x, y, mat::BURNING_COAL);
  for (int s = 0; s < STEPS; ++s) {
    keep_awake(g);
    w->step();
    if (at(g, x, y) != mat::BURNING_COAL) return true;
  }
  return false;
}
}  // namespace

TEST(RandomTable, AVineReachesItsFullHeightOnEverySeedAtLeastAsOftenAsWithOneSharedCursor) {
  int full_own = 0, full_shared = 0;
  const int seeds = 10;
  for (int s = 1; s <= seeds; ++s) {
    full_own += vine_height(static_cast<std::uint64_t>(s), false) == 6;
    full_shared += vine_height(static_cast<std::uint64_t>(s), true) == 6;
  }
  // 5000 visits at 0.02 x 0.3 per visit: a stuck vine has odds below 1e-6.
  EXPECT_EQ(full_own, seeds);
  EXPECT_GE(full_own, full_shared);
}

TEST(RandomTable, BoxedCoalBurnsOutOnEverySeedAtLeastAsOftenAsWithOneSharedCursor) {
  int out_own = 0, out_shared = 0;
  const int seeds = 20;
  for (int s = 1; s <= seeds; ++s) {
    out_own += coal_burns_out(static_cast<std::uint64_t>(s), false);
    out_shared += coal_burns_out(static_cast<std::uint64_t>(s), true);
  }
  // 0.002 per visit: one coal in 20,000 outlasts 5000 visits. One shared cursor moves by the
  // same few draws every step here, so it too reads only part of the table and may miss.
  EXPECT_EQ(out_own, seeds);
  EXPECT_GE(out_own, out_shared);
}

TEST(RandomTable, TaskStartsNeverCycleAndTheTasksOfAGroupSitEvenlyApart) {
  constexpr std::size_t TASKS = 5, GROUPS = 4000;
  std::set<std::uint32_t> first_task_starts;
  for (std::uint64_t serial = 1; serial <= GROUPS; ++serial) {
    first_task_starts.insert(task_lut_start(serial, 0, TASKS) & (LUT_SIZE - 1));
    for (std::size_t t = 0; t + 1 < TASKS; ++t) {
      const std::uint32_t gap =
          (task_lut_start(serial, t + 1, TASKS) - task_lut_start(serial, t, TASKS)) & (LUT_SIZE - 1);
      ASSERT_EQ(gap, LUT_SIZE / TASKS) << serial;  // windows of 819 draws each, disjoint
    }
  }
  // 4000 groups over 4096 positions: a few hundred fewer than 4000 by chance, never a short cycle.
  EXPECT_GT(first_task_starts.size(), 2400u);
}
