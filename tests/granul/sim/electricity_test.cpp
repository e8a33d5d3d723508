#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "world_fixture.h"

namespace {
std::unique_ptr<HeadlessWorld> wire_world(int length, int y = 5) {
  auto w = make_world(64, 16);
  for (int x = 1; x <= length; ++x) w->grid()._set_cell(x, y, 8);
  return w;
}
int charge(const GranulGrid& g, int x, int y) { return g.charge_array[cell_index(g, x, y)]; }
int glow(const GranulGrid& g, int x, int y) { return g.charge_visual_buffer[cell_index(g, x, y)]; }
}  // namespace

TEST(Electricity, FrontAdvancesOneCellEveryTwoStepsWithFadingGlowBehind) {
  auto w = wire_world(40);
  GranulGrid& g = w->grid();
  g.charge_array[cell_index(g, 1, 5)] = 101;
  g._register_charge(cell_index(g, 1, 5));
  auto front = [&] {
    int f = 0;
    for (int x = 1; x <= 40; ++x)
      if (charge(g, x, 5) > 0) f = x;
    return f;
  };
  std::vector<int> fronts, glow10;
  for (int s = 0; s < 60; ++s) {
    w->step();
    fronts.push_back(front());
    glow10.push_back(glow(g, 10, 5));
  }
  for (std::size_t s = 10; s + 2 < 40; ++s) EXPECT_EQ(fronts[s + 2] - fronts[s], 1) << "step " << s;
  // Once the front has passed, the cell glows 90, 80, ... 10 and goes dark.
  std::vector<int> seen;
  for (int v : glow10)
    if (v > 0 || !seen.empty()) seen.push_back(v);
  ASSERT_GE(seen.size(), 10u);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(seen[k], 90 - 10 * k);
}

TEST(Electricity, TwoFrontsMeetingOnAWireStopEachOther) {
  auto w = wire_world(21);
  GranulGrid& g = w->grid();
  for (int x : {1, 21}) {
    g.charge_array[cell_index(g, x, 5)] = 101;
    g._register_charge(cell_index(g, x, 5));
  }
  w->step(80);
  for (int x = 1; x <= 21; ++x) EXPECT_EQ(charge(g, x, 5), 0) << x;
  EXPECT_TRUE(g.active_charge_indices.empty() && g.next_charge_indices.empty());
}

TEST(Electricity, ChargeAboveTheScaleIsCappedThenSpreads) {
  auto w = wire_world(3);
  GranulGrid& g = w->grid();
  g.charge_array[cell_index(g, 2, 5)] = 255;
  g._register_charge(cell_index(g, 2, 5));
  w->step(2);  // queued before step 1: worked in step 2
  EXPECT_EQ(glow(g, 2, 5), 100);
  EXPECT_EQ(charge(g, 3, 5), 0);
  w->step(1);
  EXPECT_EQ(charge(g, 3, 5), 101);
  EXPECT_EQ(charge(g, 1, 5), 101);
}

TEST(Electricity, NeighboursDoNotWrapAcrossTheGridEdges) {
  auto w = make_world(16, 8);
  GranulGrid& g = w->grid();
  g._set_cell(15, 2, 8);  // right edge
  g._set_cell(0, 3, 8);   // left edge of the next row: index-adjacent, not a neighbour
  g.charge_array[cell_index(g, 15, 2)] = 100;
  g._register_charge(cell_index(g, 15, 2));
  w->step(3);
  EXPECT_EQ(charge(g, 0, 3), 0);
  EXPECT_EQ(glow(g, 0, 3), 0);
}

TEST(Electricity, ChargeReachesConductorsUnderTheHud) {
  auto w = make_world(16, 16, 8);
  GranulGrid& g = w->grid();
  g._set_cell(4, 7, 8);
  const std::size_t below = cell_index(g, 4, 8);
  g.cells[below] = make_cell(8, 0);
  g.tags_array[below] = g.material_tags_raw[8];
  g.charge_array[cell_index(g, 4, 7)] = 100;
  g._register_charge(cell_index(g, 4, 7));
  w->step(2);
  EXPECT_EQ(g.charge_array[below], 101);
}

TEST(Electricity, MetronomePulseSkipsAndForgetsCellsThatNoLongerHoldOne) {
  auto w = make_world(32, 16);
  GranulGrid& g = w->grid();
  g._set_cell(4, 4, METRONOME_ID);
  g._set_cell(8, 4, METRONOME_ID);
  // A swap moves the second metronome away without telling the set.
  g._swap_cells(8, 4, 8, 6);
  const int tempo = 2;  // the world beats at the tempo it is handed
  g.tempo_source = &tempo;
  w->step(2);
  EXPECT_EQ(g.active_metronome_indices.size(), 1u);
  EXPECT_TRUE(g.active_metronome_indices.count(cell_index(g, 4, 4)));
  EXPECT_EQ(charge(g, 8, 4), 0);  // the empty cell left behind never gets the pulse
  EXPECT_GT(charge(g, 4, 4), 0);
}

TEST(Electricity, TntHoldsItsChargeWhileAsleepAndItsVisitPrimesItElectrically) {
  auto w = make_world(64, 32);
  GranulGrid& g = w->grid();
  g._set_cell(40, 20, 5);
  w->step(62);  // every chunk asleep
  const int i = cell_index(g, 40, 20);
  g.charge_array[i] = 100;
  g._register_charge(i);
  w->step(10);
  EXPECT_EQ(charge(g, 40, 20), 100);
  EXPECT_EQ(g._get_cell(40, 20), 5);
  g._activate_chunk(40, 20);
  w->step(1);
  EXPECT_EQ(g._get_cell(40, 20), 7);
  EXPECT_EQ(charge(g, 40, 20), 40 + 128);
}

TEST(Electricity, AWireIntoWaterElectrifiesTheWholeConnectedPool) {
  auto w = make_world(32, 16);
  GranulGrid& g = w->grid();
  // A closed stone basin full of water; a metal wire enters through its left wall.
  for (int y = 4; y <= 10; ++y)
    for (int x = 10; x <= 22; ++x) g._set_cell(x, y, (x == 10 || x == 22 || y == 4 || y == 10) ? 30 : 2);
  for (int x = 2; x <= 10; ++x) g._set_cell(x, 7, 8);
  g.charge_array[cell_index(g, 2, 7)] = 101;
  g._register_charge(cell_index(g, 2, 7));
  std::set<int> reached;
  for (int s = 0; s < 70; ++s) {
    w->step();
    for (int y = 4; y <= 10; ++y)
      for (int x = 10; x <= 22; ++x)
        if (charge(g, x, y) > 0) reached.insert(cell_index(g, x, y));
  }
  for (int y = 4; y <= 10; ++y)
    for (int x = 10; x <= 22; ++x) {
      const bool water = x > 10 && x < 22 && y > 4 && y < 10;
      EXPECT_EQ(reached.count(cell_index(g, x, y)) == 1, water || (x == 10 && y == 7)) << x << "," << y;
    }
}

TEST(Electricity, ACellQueuedInBothFramesOfTheCollectingListIsWorkedOncePerPhase) {
  auto w = wire_world(3);
  GranulGrid& g = w->grid();
  const int i = cell_index(g, 2, 5);
  w->step(2);  // the placement's queue is worked off
  g.active_charge_indices.clear();
  g.next_charge_indices.clear();
  g.charge_array[i] = 101;
  g._register_charge(i);  // queued during one frame (say, by a pass)...
  w->clock.advance();
  g._register_charge(i);  // ...and again in the next frame before the flip
  ASSERT_EQ(std::count(g.next_charge_indices.begin(), g.next_charge_indices.end(), i), 2);
  w->step(2);                       // flipped by the first step, worked by the second
  EXPECT_EQ(charge(g, 2, 5), 100);  // fresh -> conducting, not on to fading in the same phase
  EXPECT_EQ(charge(g, 1, 5), 0);
  EXPECT_EQ(std::count(g.active_charge_indices.begin(), g.active_charge_indices.end(), i), 1);
}
