// The tsunami: its hump over flat water, its reach and its end.
#include "disaster_fixture.h"
#include "granul/disasters/disasters_rig.h"
#include "granul/sim/material_ids.h"

namespace {

int water_top(const GranulGrid& g, int x) {
  for (int y = 0; y < g.grid_height; ++y)
    if (id_at(g, x, y) == mat::WATER) return y;
  return -1;
}

// Over flat water the crest lifts the surface by the peak height less the surface row itself:
// 6, 9 and 12 cells; its flanks rise less.
TEST(Tsunami, RaisesFlatWaterBySixNineAndTwelveCells) {
  struct Case {
    int level, rise;
  };
  for (const Case c : {Case{1, 6}, Case{2, 9}, Case{3, 12}}) {
    auto w = make_world(135, 191);
    GranulGrid& g = w->grid();
    fill_rect(g, 0, 100, 134, 190, mat::WATER);
    const auto water = count_id(g, mat::WATER);
    g.disasters._start_tsunami(c.level);
    DisastersRig::levels(g.disasters).tsunami_wave_x = 60.0f;
    g.disasters._process_tsunami(0.0);
    EXPECT_EQ(water_top(g, 60), 100 - c.rise) << "level " << c.level;
    EXPECT_GT(water_top(g, 75), 100 - c.rise);
    EXPECT_LE(water_top(g, 75), 100);
    EXPECT_EQ(count_id(g, mat::WATER), water) << "the raised water comes from below";
  }
}

TEST(Tsunami, LiftsOnlyLiquidAndNeverIntoTheTopRows) {
  auto w = make_world(135, 60);
  GranulGrid& g = w->grid();
  fill_rect(g, 0, 7, 134, 59, mat::OIL);
  fill_rect(g, 0, 30, 134, 30, mat::STONE);
  g.disasters._start_tsunami(3);
  for (int f = 0; f < 130; ++f) g.disasters._process_tsunami(1.0 / 60);
  for (int y = 0; y <= 5; ++y)
    for (int x = 0; x < g.grid_width; ++x) EXPECT_EQ(id_at(g, x, y), mat::EMPTY) << x << "," << y;
  int raised = 0;
  for (int x = 0; x < g.grid_width; ++x) raised += id_at(g, x, 6) == mat::OIL;
  EXPECT_GT(raised, 100);
  EXPECT_EQ(count_id(g, mat::STONE), 135);
}

// Without liquid the wave changes nothing, still crosses, and its level drops when it has
// passed the right edge by 150 columns; the timer runs on to 15 s.
TEST(Tsunami, OverDryLandChangesNothingAndStillEnds) {
  auto w = make_world(135, 100);
  GranulGrid& g = w->grid();
  fill_rect(g, 0, 60, 134, 99, mat::SAND);
  const auto before = g.cells;
  g.disasters._start_tsunami(2);
  EXPECT_EQ(g.disasters.tsunami_timer(), 15.0);
  int frames = 0;
  while (g.disasters.tsunami_intensity() > 0 && frames < 1000) {
    g.disasters._process_tsunami(1.0 / 60);
    ++frames;
  }
  EXPECT_EQ(g.cells, before);
  // (135 + 150) / 135 s at 60 frames a second.
  EXPECT_NEAR(frames, 127, 2);
  EXPECT_GT(g.disasters.tsunami_timer(), 12.0);
  while (g.disasters.tsunami_timer() > 0.0) g.disasters._process_tsunami(1.0 / 60);
  g.disasters._process_tsunami(1.0 / 60);
  EXPECT_EQ(g.disasters.tsunami_intensity(), 0);
}

}  // namespace
