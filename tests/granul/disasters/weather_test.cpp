// Rain, acid rain, clouds, grass and lightning.
#include "disaster_fixture.h"
#include "granul/disasters/disasters.h"
#include "granul/sim/material_ids.h"

namespace {

TEST(Weather, OffChangesNothing) {
  auto w = make_world(60, 60);
  GranulGrid& g = w->grid();
  fill_rect(g, 0, 40, 59, 59, mat::EARTH);
  fill_rect(g, 10, 30, 20, 39, mat::SAND);
  const auto before = g.cells;
  const auto cursor = g._lut_state.load();
  for (int i = 0; i < 500; ++i) g.disasters._process_weather();
  EXPECT_EQ(g.cells, before);
  EXPECT_EQ(g._lut_state.load(), cursor);  // not even a draw
}

// Drops fall only in rows 5-9, in batches of 2 x level on about the level's share of frames.
TEST(Weather, DropRowsAndBatchSizesFollowTheLevel) {
  struct Case {
    bool acid;
    int level;
    double chance;
  };
  const Case cases[] = {{false, 1, 0.05}, {false, 2, 0.2}, {false, 3, 0.5},
                        {true, 1, 0.05},  {true, 2, 0.2},  {true, 3, 0.5}};
  for (const Case& c : cases) {
    auto w = make_world(135, 12, -1, 7 + c.level);
    GranulGrid& g = w->grid();
    c.acid ? g.disasters._set_acid_rain(c.level) : g.disasters._set_weather(c.level);
    const int id = c.acid ? mat::ACID : mat::WATER;
    const int frames = 6000;
    int batches = 0, drops = 0, outside_rows = 0, other_clouds = 0;
    for (int f = 0; f < frames; ++f) {
      wipe(g);
      g.disasters._process_weather();
      int here = 0;
      for (int y = 0; y < g.grid_height; ++y)
        for (int x = 0; x < g.grid_width; ++x) {
          const int t = id_at(g, x, y);
          if (t == id) (y >= 5 && y <= 9 ? here : outside_rows) += 1;
          if (t == mat::STEAM && y != 1) ++other_clouds;
        }
      if (here > 0) ++batches;
      drops += here;
    }
    SCOPED_TRACE(std::string(c.acid ? "acid " : "rain ") + std::to_string(c.level));
    EXPECT_EQ(outside_rows, 0);
    EXPECT_EQ(other_clouds, 0);
    EXPECT_NEAR(batches / static_cast<double>(frames), c.chance, 0.25 * c.chance + 0.01);
    ASSERT_GT(batches, 0);
    // Two drops of a batch rarely share a cell of the 675 they can land in.
    EXPECT_NEAR(drops / static_cast<double>(batches), 2.0 * c.level, 0.05 * c.level);
  }
}

TEST(Weather, CloudsFormInRowOneWhileEitherRainIsOn) {
  for (bool acid : {false, true}) {
    auto w = make_world(135, 40);
    GranulGrid& g = w->grid();
    acid ? g.disasters._set_acid_rain(1) : g.disasters._set_weather(1);
    g.disasters._process_weather();
    int clouds = 0;
    for (int x = 0; x < g.grid_width; ++x) clouds += id_at(g, x, 1) == mat::STEAM;
    EXPECT_GE(clouds, 3);  // five columns drawn, rarely the same one twice
    EXPECT_LE(clouds, 5);
  }
}

// Rain sprouts grass on bare sand and earth; acid rain alone never does. A probe's column, row
// and sprouting chance are consecutive table entries, so one table allows only a few
// sproutings on a given landscape: the test sums several tables.
TEST(Weather, RainSproutsGrassAndAcidRainDoesNot) {
  for (bool acid : {false, true}) {
    int grass = 0, misplaced = 0;
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
      auto w = make_world(135, 120, -1, seed);
      GranulGrid& g = w->grid();
      acid ? g.disasters._set_acid_rain(1) : g.disasters._set_weather(1);
      // Hills of earth and sand, so the surface lies at many rows.
      for (int x = 0; x < g.grid_width; ++x)
        fill_rect(g, x, 30 + (x * 7) % 80, x, 119, x < 67 ? mat::EARTH : mat::SAND);
      for (int f = 0; f < 1500; ++f) {
        scramble_lut_cursor(g);
        g.disasters._process_weather();
      }
      for (int y = 0; y + 1 < g.grid_height; ++y)
        for (int x = 0; x < g.grid_width; ++x)
          if (id_at(g, x, y) == mat::GRASS) {
            ++grass;
            const int below = id_at(g, x, y + 1);
            misplaced += below != mat::EARTH && below != mat::SAND;
          }
    }
    if (acid) {
      EXPECT_EQ(grass, 0);
    } else {
      EXPECT_GT(grass, 5);
      EXPECT_EQ(misplaced, 0);
    }
  }
}

TEST(Weather, LightningOnlyInAStorm) {
  for (int level : {1, 2, 3}) {
    auto w = make_world(135, 40, -1, 5);
    GranulGrid& g = w->grid();
    g.disasters._set_acid_rain(level);
    int bolts = 0;
    for (int f = 0; f < 3000; ++f) {
      wipe(g);
      g.disasters._process_weather();
      // A bolt leaves electricity at the top of its column; drops never reach row 0.
      for (int x = 0; x < g.grid_width; ++x) bolts += id_at(g, x, 0) == mat::ELECTRICITY;
    }
    if (level < 3)
      EXPECT_EQ(bolts, 0);
    else
      EXPECT_NEAR(bolts / 3000.0, 0.01, 0.006);
  }
}

// A bolt down an empty column, or one holding only water and steam, electrifies it down to the
// last playfield row and blows nothing up; anything else stops it with a blast of radius 5.
TEST(Weather, LightningElectrifiesItsColumnOrEndsInABlast) {
  struct Case {
    const char* what;
    int obstacle;  // material at row 30 of the bolt's column, 0 for none
  };
  const Case cases[] = {{"empty", 0}, {"water", mat::WATER}, {"stone", mat::STONE}, {"sand", mat::SAND}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto w = make_world(41, 60, 50);
    GranulGrid& g = w->grid();
    const int x = 20;
    if (c.obstacle == mat::WATER) {
      fill_rect(g, x, 10, x, 49, mat::WATER);
      fill_rect(g, x, 2, x, 4, mat::STEAM);
    } else if (c.obstacle) {
      fill_rect(g, x, 30, x, 49, c.obstacle);
    }
    fill_rect(g, 10, 35, 15, 40, mat::SAND);  // a heap beside the column, inside a blast of radius 5
    fill_rect(g, x - 2, 32, x - 1, 33, mat::SAND);
    force_next_rand(g, (x + 0.5f) / g.grid_width);
    g.disasters._strike_lightning();
    const bool blast = c.obstacle == mat::STONE || c.obstacle == mat::SAND;
    // A blast of radius 5 at row 30 clears its core (closer than 2 cells) and throws the ring
    // around it, electricity included.
    const int last = blast ? 25 : 49;
    for (int y = 0; y <= last; ++y) EXPECT_EQ(id_at(g, x, y), mat::ELECTRICITY) << "row " << y;
    if (blast) {
      EXPECT_EQ(id_at(g, x, 30), mat::EMPTY);  // the struck cell is the blast's centre
      EXPECT_EQ(id_at(g, x, 31), mat::EMPTY);
      EXPECT_EQ(id_at(g, x, 45), c.obstacle);  // far below it
      EXPECT_EQ(g.explosions_this_frame, 1);
    } else {
      EXPECT_EQ(g.explosions_this_frame, 0);
      EXPECT_EQ(id_at(g, x - 2, 32), mat::SAND);
    }
    // Nothing is written under the HUD.
    for (int y = 50; y < 60; ++y) EXPECT_EQ(id_at(g, x, y), mat::EMPTY);
  }
}

}  // namespace
