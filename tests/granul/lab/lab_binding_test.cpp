// A lab slot registered as catalogue id 900 + i, and what it then does in the world.
#include <gtest/gtest.h>

#include "granul/lab/lab.h"
#include "granul/sim/material_ids.h"
#include "world_fixture.h"

namespace {
using M = GranulMaterial;
// NONE has zero alpha, which the slots read as "no colour"; the cases below use it for an absent
// second or third colour.
constexpr Color RED{1, 0, 0, 1}, GREEN{0, 1, 0, 1}, BLUE{0, 0, 1, 1}, NONE{0, 0, 0, 0};
constexpr Color MAGENTA{1, 0, 1, 1};
// Whole groups of flags, so that a test can ask whether a material carries any flag of a group
// with a single AND.
constexpr std::int64_t TEXTURES = M::TEXTURE_DOUBLE | M::TEXTURE_TRIPLE;
constexpr std::int64_t STATES = M::GAS | M::LIQUID | M::POWDER | M::SOLID;
constexpr std::int64_t GRAVITIES = M::GRAV_SLOW | M::GRAV_NORMAL | M::GRAV_UP | M::GRAV_STATIC;
}  // namespace

TEST(LabBinding, AFreshSlotIsSolidNormalGravityMediumMixMagenta) {
  auto w = make_world(16, 16);
  GranulGrid& g = w->grid();
  g.lab._bind_custom_materials();
  for (int id = 900; id <= 902; ++id) {
    EXPECT_EQ(g.material_tags_raw[id], M::SOLID | M::GRAV_NORMAL | M::MIX_MEDIUM) << id;
    EXPECT_EQ(g.mat_colors_1[id], MAGENTA) << id;
  }
}

// The slot's small numbers choose flags by position. State 0 to 3 is gas, liquid, powder, solid;
// gravity 0 to 3 is slow, normal, up, static; mix 0 to 2 is low, medium, high; -1 leaves state or
// gravity without a flag. So "second colour alone" with mix 0, gravity 0 and state 2 gives
// MIX_LOW, GRAV_SLOW and POWDER, plus TEXTURE_DOUBLE for its two colours.
TEST(LabBinding, ColoursGravityStateMixAndFlagsMakeTheMask) {
  struct Case {
    const char* what;
    Color c1, c2, c3;
    int mix, grav, state;
    std::set<std::string> tags;
    std::int64_t expected;
    Color registered_c1;
  } cases[] = {
      {"second and third colour",
       RED,
       GREEN,
       BLUE,
       1,
       1,
       3,
       {},
       M::SOLID | M::GRAV_NORMAL | M::TEXTURE_TRIPLE | M::MIX_MEDIUM,
       RED},
      {"second colour alone",
       RED,
       GREEN,
       NONE,
       0,
       0,
       2,
       {},
       M::POWDER | M::GRAV_SLOW | M::TEXTURE_DOUBLE | M::MIX_LOW,
       RED},
      {"third colour without a second", RED, NONE, BLUE, 2, 2, 0, {}, M::GAS | M::GRAV_UP | M::MIX_HIGH, RED},
      {"no main colour",
       NONE,
       GREEN,
       NONE,
       1,
       3,
       1,
       {},
       M::LIQUID | M::GRAV_STATIC | M::TEXTURE_DOUBLE | M::MIX_MEDIUM,
       MAGENTA},
      {"gravity and state none", RED, NONE, NONE, 1, -1, -1, {}, M::MIX_MEDIUM, RED},
      {"flags by name, unknown ignored",
       RED,
       NONE,
       NONE,
       1,
       1,
       3,
       {"FLAMMABLE", "ACID", "NOT_A_FLAG"},
       M::SOLID | M::GRAV_NORMAL | M::MIX_MEDIUM | M::FLAMMABLE | M::ACID,
       RED},
  };
  for (const Case& c : cases) {
    // A new world for each case, so no flag or colour of the case before can make this one pass.
    auto w = make_world(16, 16);
    GranulGrid& g = w->grid();
    // Slot 1 is used, so the results are read at id 901.
    LabSlot& d = g.lab.lab_custom_data()[1];
    d.c1 = c.c1;
    d.c2 = c.c2;
    d.c3 = c.c3;
    d.mix = c.mix;
    d.grav = c.grav;
    d.state = c.state;
    d.tags = c.tags;
    g.lab._apply_custom_material_to_engine(1);
    EXPECT_EQ(g.material_tags_raw[901], c.expected) << c.what;
    EXPECT_EQ(g.mat_colors_1[901], c.registered_c1) << c.what;
    // Second and third colours go in as they are, transparent when absent.
    EXPECT_EQ(g.mat_colors_2[901], c.c2) << c.what;
    EXPECT_EQ(g.mat_colors_3[901], c.c3) << c.what;
    // The case with gravity -1 has state -1 as well, which is why both groups must be empty here.
    if (c.grav < 0) {
      EXPECT_EQ(g.material_tags_raw[901] & (STATES | GRAVITIES), 0) << c.what;
    }
    // A third colour does not count without a second: RED, NONE, BLUE gets neither texture flag,
    // though BLUE is still registered.
    if (!LabSlot::present(c.c2)) {
      EXPECT_EQ(g.material_tags_raw[901] & TEXTURES, 0) << c.what;
    }
  }
}

TEST(LabBinding, CellsAlreadyPlacedTakeTheNewFlags) {
  auto w = make_world(16, 16);
  GranulGrid& g = w->grid();
  g.lab._bind_custom_materials();
  g._set_cell(4, 4, 900);
  g.lab.lab_custom_data()[0].tags = {"ACID"};
  // The cell was placed while 900 had no ACID. Each cell has its own copy of the flags in
  // tags_array, so binding again has to refresh the cells as well as the material.
  g.lab._bind_custom_materials();
  EXPECT_TRUE(M::has_tag(g.tags_array[cell_index(g, 4, 4)], M::ACID));
}

TEST(LabBinding, AnExplosiveFlammableCustomMaterialBurnsAndBlowsUp) {
  auto w = make_world(48, 48, -1, 3, 1);
  GranulGrid& g = w->grid();
  LabSlot& d = g.lab.lab_custom_data()[2];
  d.c1 = RED;
  // Static gravity holds the block in place beside the fire.
  d.grav = 3;
  d.state = 3;
  d.tags = {"EXPLOSIVE", "FLAMMABLE"};
  g.lab._bind_custom_materials();
  for (int y = 20; y < 26; ++y)
    for (int x = 20; x < 26; ++x) g._set_cell(x, y, 902);
  // Six by six cells. Checked before the fire, since the later count of zero would prove nothing
  // if the block had never been placed.
  const int placed = count_id(g, 902);
  ASSERT_EQ(placed, 36);
  // A stone floor to show the blast reaches past the block.
  for (int x = 10; x < 38; ++x) g._set_cell(x, 27, 30);
  // Blasts clear the floor near them and throw the rest about: count what is left of the row.
  const auto floor_left = [&] {
    int n = 0;
    for (int x = 10; x < 38; ++x) n += g._get_cell(x, 27) == 30;
    return n;
  };
  const int stone = floor_left();
  // Column 19 touches the block's left edge at column 20.
  g._set_cell(19, 22, 3);  // fire beside it
  bool primed = false;
  for (int frame = 0; frame < 300; ++frame) {
    w->step();
    // Looked for after each step and remembered once seen, because a primed cell may be gone again
    // by the last frame.
    for (int i = 0; i < g.grid_width * g.grid_height && !primed; ++i) primed = mat::is_primed(cell_id(g.cells[i]));
  }
  EXPECT_TRUE(primed) << "the fire set the material off";
  EXPECT_EQ(count_id(g, 902), 0) << "every cell of it went up";
  EXPECT_LT(floor_left(), stone) << "the blast broke the floor beside it";
}

TEST(LabBinding, PlacedCellsTurnedIntoAGasStartRising) {
  auto w = make_world(32, 64, -1, 2, 1);
  GranulGrid& g = w->grid();
  g.lab.lab_custom_data()[0].c1 = RED;
  // Static at first, so the row waits at y 50 while its chunks fall asleep.
  g.lab.lab_custom_data()[0].grav = 3;
  g.lab._bind_custom_materials();
  for (int x = 10; x < 20; ++x) g._set_cell(x, 50, 900);
  for (int i = 0; i < 120; ++i) w->step();  // settled: the chunks are asleep and hold nothing rising
  g.lab.lab_custom_data()[0].grav = 2;
  g.lab.lab_custom_data()[0].state = 0;
  // This binding must also wake the sleeping chunks, or the new gas would stay where it is.
  g.lab._bind_custom_materials();
  for (int i = 0; i < 30; ++i) w->step();
  // y grows downwards, so the lowest cell has the largest y. From 50 it must get above 45 within
  // 30 steps; the count of ten rules out a pass because cells vanished.
  int lowest = 0;
  for (int y = 0; y < g.grid_height; ++y)
    for (int x = 0; x < g.grid_width; ++x)
      if (cell_id(g.cells[static_cast<std::size_t>(cell_index(g, x, y))]) == 900) lowest = std::max(lowest, y);
  EXPECT_EQ(count_id(g, 900), 10);
  EXPECT_LT(lowest, 45) << "every cell rose";
}
