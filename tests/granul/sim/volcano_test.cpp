#include <gtest/gtest.h>

#include "granul/sim/material_ids.h"
#include "world_fixture.h"

namespace {
int at(const GranulGrid& g, int x, int y) { return cell_id(g.cells[cell_index(g, x, y)]); }
}  // namespace

TEST(Volcano, CappedByCementItShootsNoBombsAndEndsWithItsBlast) {
  auto w = make_world(48, 48, -1, 2, 1);
  GranulGrid& g = w->grid();
  for (int x = 0; x < 48; ++x) g._set_cell(x, 47, mat::STONE);
  for (int x = 20; x <= 28; ++x) g._set_cell(x, 39, mat::CEMENT);
  g._set_cell(24, 40, mat::VOLCANO_ERUPTING);
  g.charge_array[cell_index(g, 24, 40)] = 100;
  int bombs = 0;
  for (int s = 0; s < 110 && count_id(g, mat::VOLCANO_ERUPTING) > 0; ++s) {
    w->step();
    bombs += count_id(g, mat::LAVA_BOMB);
    g._update_explosion_budgets(1.0 / 60.0);
  }
  EXPECT_EQ(bombs, 0);
  EXPECT_EQ(count_id(g, mat::VOLCANO_ERUPTING), 0);
  EXPECT_GT(count_id(g, mat::LAVA), 0);  // the final lava disc
}

TEST(Volcano, OpenVentThrowsBombsThatClimbAndBurstNearTheTop) {
  auto w = make_world(48, 64, -1, 3, 1);
  GranulGrid& g = w->grid();
  for (int x = 0; x < 48; ++x) g._set_cell(x, 63, mat::STONE);
  g._set_cell(24, 60, mat::VOLCANO_ERUPTING);
  g.charge_array[cell_index(g, 24, 60)] = 60;
  int max_bombs = 0, highest = 64;
  for (int s = 0; s < 200; ++s) {
    w->step();
    g._update_explosion_budgets(1.0 / 60.0);
    max_bombs = std::max(max_bombs, count_id(g, mat::LAVA_BOMB));
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 48; ++x)
        if (at(g, x, y) == mat::LAVA_BOMB) highest = std::min(highest, y);
  }
  EXPECT_GE(max_bombs, 1);
  EXPECT_LT(highest, 10);
  EXPECT_EQ(count_id(g, mat::LAVA_BOMB), 0);  // every bomb burst by now
}

TEST(Volcano, HeatFromFireMakesAVolcanoErupt) {
  auto w = make_world(16, 16, -1, 4, 1);
  GranulGrid& g = w->grid();
  g._set_cell(8, 8, mat::VOLCANO);
  int visits = 0;
  while (at(g, 8, 8) == mat::VOLCANO && visits < 2000) {
    g._set_cell(9, 8, mat::FIRE);  // keep the heat on
    g._rule_volcano(8, 8, cell_index(g, 8, 8));
    ++visits;
  }
  EXPECT_EQ(at(g, 8, 8), mat::VOLCANO_ERUPTING);
  EXPECT_GE(g.charge_array[cell_index(g, 8, 8)], 80);
  EXPECT_LT(g.charge_array[cell_index(g, 8, 8)], 150);
}

TEST(Volcano, LavaBombMeltsWhatItBreaksThrough) {
  auto w = make_world(16, 32, -1, 5, 1);
  GranulGrid& g = w->grid();
  for (int y = 10; y < 20; ++y)
    for (int x = 0; x < 16; ++x) g._set_cell(x, y, mat::STONE);
  g._set_cell(8, 22, mat::LAVA_BOMB);
  g.charge_array[cell_index(g, 8, 22)] = 149;
  const int stone = count_id(g, mat::STONE);
  for (int i = 0; i < 300; ++i) {
    bool any = false;
    for (int y = 0; y < 32 && !any; ++y)
      for (int x = 0; x < 16 && !any; ++x)
        if (at(g, x, y) == mat::LAVA_BOMB) {
          g._rule_lava_bomb(x, y, cell_index(g, x, y));
          any = true;
        }
    if (!any) break;
  }
  EXPECT_LT(count_id(g, mat::STONE), stone);
}

TEST(Volcano, ALavaBombAtRowFourBurstsWithASmallBlastOneRowLowerItClimbs) {
  auto w = make_world(24, 24, -1, 1, 1);
  GranulGrid& g = w->grid();
  for (int x : {10, 15}) g._set_cell(x, 4, mat::STONE);  // 2 and 7 cells from the bomb
  g._set_cell(8, 4, mat::LAVA_BOMB);
  g.charge_array[cell_index(g, 8, 4)] = 100;
  EXPECT_TRUE(g._rule_lava_bomb(8, 4, cell_index(g, 8, 4)));
  EXPECT_EQ(count_id(g, mat::LAVA_BOMB), 0);
  EXPECT_EQ(g.explosions_this_frame, 1);
  EXPECT_EQ(at(g, 10, 4), mat::EMPTY);  // inside the radius 6 blast's core
  EXPECT_EQ(at(g, 15, 4), mat::STONE);  // beyond its rim

  g._set_cell(8, 5, mat::LAVA_BOMB);
  g.charge_array[cell_index(g, 8, 5)] = 100;
  EXPECT_TRUE(g._rule_lava_bomb(8, 5, cell_index(g, 8, 5)));
  EXPECT_EQ(at(g, 8, 4), mat::LAVA_BOMB);  // moved up into the free cell
  EXPECT_EQ(g.charge_array[cell_index(g, 8, 4)], 99);
  EXPECT_EQ(at(g, 8, 5), mat::LAVA);  // its trail: fuel is well above 60
  EXPECT_EQ(g.explosions_this_frame, 1);
}

// The bursts blast first and place their material after, so what they leave is really there.
TEST(Volcano, BurstsLeaveTheirLavaAndSmokeWhereTheyBlasted) {
  struct Case {
    int id, y, fuel, centre, ring_x;  // the cell, its row and fuel; what the centre and (x + ring_x) end as
  };
  const Case cases[] = {
      {mat::LAVA_BOMB, 4, 100, mat::LAVA, 0},        // near the top: a small blast, then lava
      {mat::LAVA_BOMB, 20, 0, mat::SMOKE, 5},        // out of fuel: lava disc 6, smoke disc 4
      {mat::VOLCANO_ERUPTING, 20, 1, mat::LAVA, 4},  // the vent's last fuel: lava disc 5
  };
  for (const Case& c : cases) {
    auto w = make_world(48, 48, -1, 1, 1);
    GranulGrid& g = w->grid();
    const int x = 24, idx = cell_index(g, x, c.y);
    g._set_cell(x, c.y, c.id);
    g.charge_array[idx] = c.fuel;
    if (c.id == mat::LAVA_BOMB)
      EXPECT_TRUE(g._rule_lava_bomb(x, c.y, idx));
    else
      EXPECT_TRUE(g._rule_erupting_volcano(x, c.y, idx));
    EXPECT_GE(g.explosions_this_frame, 1) << c.id;
    EXPECT_EQ(at(g, x, c.y), c.centre) << c.id << " at row " << c.y;
    if (c.ring_x > 0) {
      EXPECT_EQ(at(g, x + c.ring_x, c.y), mat::LAVA) << c.id;
    }
  }
}
