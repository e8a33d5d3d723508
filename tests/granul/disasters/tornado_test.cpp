// The tornado: where it touches down, when it starts moving things, what it carries and
// what it does to cells and NPCs.
#include <cmath>

#include "disaster_fixture.h"
#include "granul/disasters/disasters_rig.h"
#include "granul/sim/material_ids.h"

namespace {

// A tornado that has come down to the ground at column x over a floor at row `ground`.
void land_tornado(GranulGrid& g, int level, float x, float ground) {
  g.disasters._start_tornado(level);
  TornadoState& t = DisastersRig::tornado(g.disasters);
  t.tornado_x = t.tornado_target_x = x;
  t.tornado_ground_y = ground;
}

TEST(Tornado, FindsTheTopOfTheLowestSolidStretch) {
  struct Case {
    const char* what;
    std::function<void(GranulGrid&)> build;
    int ground;
  };
  const Case cases[] = {
      {"no solid cell: the grid's bottom row", [](GranulGrid&) {}, 190},
      {"a floor", [](GranulGrid& g) { fill_rect(g, 10, 120, 10, 149, mat::STONE); }, 120},
      {"a ledge above a floor",
       [](GranulGrid& g) {
         fill_rect(g, 10, 60, 10, 70, mat::STONE);
         fill_rect(g, 10, 130, 10, 149, mat::SAND);
       },
       130},
      {"steam and smoke are not ground",
       [](GranulGrid& g) {
         fill_rect(g, 10, 100, 10, 119, mat::STEAM);
         fill_rect(g, 10, 120, 10, 125, mat::SMOKE);
         fill_rect(g, 10, 126, 10, 149, mat::WATER);
       },
       126},
      {"a floating block with air under it", [](GranulGrid& g) { fill_rect(g, 10, 80, 10, 90, mat::WOOD); }, 80},
      {"nothing below row 41 counts", [](GranulGrid& g) { fill_rect(g, 10, 0, 10, 40, mat::STONE); }, 190},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto w = make_world(20, 191, 150);  // rows 150-190 lie under the HUD
    GranulGrid& g = w->grid();
    c.build(g);
    EXPECT_EQ(g.disasters._find_tornado_ground(10), c.ground);
  }
}

// Coming down from row 0 the funnel moves nothing until it is within 50 rows of the ground;
// the test is made before that frame's easing.
TEST(Tornado, MovesNothingWhileItLands) {
  auto w = make_world(135, 191, -1, 4);
  GranulGrid& g = w->grid();
  fill_rect(g, 0, 150, 134, 190, mat::SAND);
  g.disasters._start_tornado(3);
  TornadoState& t = DisastersRig::tornado(g.disasters);
  t.tornado_x = t.tornado_target_x = 67;
  int landing_frames = 0;
  for (int f = 0; f < 60; ++f) {
    const auto before = g.cells;
    const bool landing = g.disasters.tornado_ground_y() <
                         g.disasters._find_tornado_ground(static_cast<int>(g.disasters.tornado_x())) - 50.0f;
    g.disasters._process_tornado(1.0 / 60);
    if (landing) {
      ++landing_frames;
      EXPECT_EQ(g.cells, before) << "frame " << f;
    } else {
      EXPECT_NE(g.cells, before) << "frame " << f;
    }
  }
  EXPECT_GT(landing_frames, 3);
  EXPECT_LT(landing_frames, 30);
  EXPECT_TRUE(g.disasters.tornado_visual_visible());
  const float width = (80.0f + 3 * 60.0f) * g.grid_scale;
  EXPECT_FLOAT_EQ(g.disasters.tornado_visual_rect().w, width);
  EXPECT_FLOAT_EQ(g.disasters.tornado_visual_rect().x, g.disasters.tornado_x() * g.grid_scale - width / 2);
  EXPECT_FLOAT_EQ(g.disasters.tornado_visual_rect().h, g.disasters.tornado_ground_y() * g.grid_scale);
}

// Electric beats acid beats fire; a match empties its own count and lasts 6 s.
TEST(Tornado, TakesTheStrongestElementItSwallowed) {
  struct Case {
    double elec, acid, fire;
    int element;
  };
  const Case cases[] = {
      {151, 201, 201, TORNADO_ELECTRIC}, {150, 201, 201, TORNADO_ACID}, {0, 200, 201, TORNADO_FIRE},
      {150, 200, 200, TORNADO_PLAIN},    {0, 250, 0, TORNADO_ACID},
  };
  for (const Case& c : cases) {
    auto w = make_world(20, 20);
    GranulGrid& g = w->grid();
    TornadoState& t = DisastersRig::tornado(g.disasters);
    t.tornado_absorb_elec = c.elec;
    t.tornado_absorb_acid = c.acid;
    t.tornado_absorb_fire = c.fire;
    g.disasters._update_tornado_element(0.0);
    EXPECT_EQ(g.disasters.tornado_element(), c.element) << c.elec << " " << c.acid << " " << c.fire;
    if (c.element == TORNADO_PLAIN) continue;
    EXPECT_EQ(g.disasters.tornado_element_timer(), 6.0);
    const double left = c.element == TORNADO_ELECTRIC ? g.disasters.tornado_absorb_elec()
                        : c.element == TORNADO_ACID   ? g.disasters.tornado_absorb_acid()
                                                      : g.disasters.tornado_absorb_fire();
    EXPECT_EQ(left, 0.0);
    for (int f = 0; f < 359; ++f) g.disasters._update_tornado_element(1.0 / 60);
    EXPECT_EQ(g.disasters.tornado_element(), c.element);
    g.disasters._update_tornado_element(2.0 / 60);
    EXPECT_EQ(g.disasters.tornado_element(), TORNADO_PLAIN);
  }
}

// The counts fade by half in about a third of a second, and even a frame of a whole second
// leaves them above zero.
TEST(Tornado, SwallowedCountsDecayWithoutGoingNegative) {
  auto w = make_world(20, 20);
  GranulGrid& g = w->grid();
  TornadoState& t = DisastersRig::tornado(g.disasters);
  t.tornado_absorb_fire = t.tornado_absorb_acid = t.tornado_absorb_elec = 100.0;
  g.disasters._update_tornado_element(1.0);
  for (double v :
       {g.disasters.tornado_absorb_fire(), g.disasters.tornado_absorb_acid(), g.disasters.tornado_absorb_elec()}) {
    EXPECT_GT(v, 0.0);
    EXPECT_LT(v, 20.0);
  }
  t.tornado_absorb_fire = 100.0;
  g.disasters._update_tornado_element(std::log(2.0) / 2.0);
  EXPECT_NEAR(g.disasters.tornado_absorb_fire(), 50.0, 1e-9);
}

// A tornado over fire and acid picks up the acid first.
TEST(Tornado, OverAcidItBecomesAnAcidTornado) {
  auto w = make_world(135, 191, -1, 6);
  GranulGrid& g = w->grid();
  fill_rect(g, 0, 120, 134, 190, mat::ACID);
  land_tornado(g, 3, 67, 120);
  for (int f = 0; f < 30 && g.disasters.tornado_element() == TORNADO_PLAIN; ++f) g.disasters._process_tornado(1.0 / 60);
  EXPECT_EQ(g.disasters.tornado_element(), TORNADO_ACID);
}

// Sand swirls around a landed funnel and rises; NPC pixels stay where they are.
TEST(Tornado, LiftsCellsButNeverCarriesNpcPixels) {
  auto w = make_world(135, 191, -1, 8);
  GranulGrid& g = w->grid();
  fill_rect(g, 0, 150, 134, 190, mat::SAND);
  // Pixels of NPCs that are not in the list: one standing on the sand, one buried in it.
  fill_rect(g, 60, 140, 61, 149, 1000);
  fill_rect(g, 72, 160, 74, 165, 1061);
  land_tornado(g, 3, 67, 150);
  const auto before = g.cells;
  const auto counts = material_counts(g);
  for (int f = 0; f < 30; ++f) g.disasters._process_tornado(1.0 / 60);
  for (std::size_t i = 0; i < before.size(); ++i)
    if (cell_id(before[i]) >= 1000) {
      EXPECT_EQ(g.cells[i], before[i]) << "NPC pixel at " << i;
    }
  int lifted = 0;
  for (int y = 0; y < 140; ++y)
    for (int x = 0; x < g.grid_width; ++x) lifted += id_at(g, x, y) == mat::SAND;
  EXPECT_GT(lifted, 20);
  auto after = material_counts(g);
  for (int id : {mat::SAND, 1000, 1061}) EXPECT_EQ(after[id], counts.at(id));
}

// The electric charge goes only to what carries charge, and the electricity pass fades it; a
// stone, a curing cement cell or a lit fuse keeps its own charge word.
TEST(Tornado, ElectricChargeOnlyReachesConductors) {
  auto w = make_world(135, 191, -1, 9);
  GranulGrid& g = w->grid();
  fill_rect(g, 0, 120, 134, 190, mat::STONE);
  fill_rect(g, 40, 110, 90, 119, mat::METAL);
  fill_rect(g, 20, 110, 30, 119, mat::CEMENT_FRESH);
  for (int y = 110; y < 120; ++y)
    for (int x = 20; x <= 30; ++x) g._set_charge(cell_index(g, x, y), 77);  // curing time
  land_tornado(g, 3, 60, 110);
  DisastersRig::tornado(g.disasters).tornado_element = TORNADO_ELECTRIC;
  DisastersRig::tornado(g.disasters).tornado_element_timer = 100.0;
  g.disasters._process_tornado(1.0 / 60);

  int charged_metal = 0, queued = 0;
  for (int y = 100; y < 191; ++y)
    for (int x = 0; x < g.grid_width; ++x) {
      const int i = cell_index(g, x, y);
      const int id = id_at(g, x, y);
      const int c = g.charge_array[static_cast<std::size_t>(i)];
      if (id == mat::STONE) {
        EXPECT_EQ(c, 0) << x << "," << y;
      }
      if (id == mat::CEMENT_FRESH) {
        EXPECT_EQ(c, 77) << x << "," << y;
      }
      if (id == mat::METAL && c == 255) {
        ++charged_metal;
        queued += std::count(g.next_charge_indices.begin(), g.next_charge_indices.end(), i) > 0;
      }
    }
  EXPECT_GT(charged_metal, 20);
  EXPECT_EQ(queued, charged_metal);
}

TEST(Tornado, PullsAndHurtsTheNpcsItSwirls) {
  struct Case {
    int element;
    float damage_per_hit;
    const char* hit_type;
  };
  const Case cases[] = {{TORNADO_PLAIN, 0.0f, "none"},
                        {TORNADO_FIRE, 0.6f, "fire"},
                        {TORNADO_ACID, 1.0f, "acid"},
                        {TORNADO_ELECTRIC, 0.5f, "electric"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hit_type);
    auto w = make_world(135, 191, -1, 10);
    GranulGrid& g = w->grid();
    fill_rect(g, 0, 150, 134, 190, mat::STONE);
    auto npc = add_npc(g, 66, 145);
    fill_rect(g, 66, 145, 67, 149, 1000);
    land_tornado(g, 3, 67, 150);
    DisastersRig::tornado(g.disasters).tornado_element = c.element;
    DisastersRig::tornado(g.disasters).tornado_element_timer = 100.0;
    float lift = 0.0f;
    for (int f = 0; f < 20; ++f) {
      npc->vy = 0.0f;
      g.disasters._process_tornado(1.0 / 60);
      lift = std::min(lift, npc->vy);
    }
    EXPECT_LT(lift, 0.0f) << "the NPC is lifted";
    const float lost = 100.0f - npc->hp;
    if (c.element == TORNADO_PLAIN) {
      EXPECT_EQ(lost, 0.0f);
    } else {
      EXPECT_GT(lost, 0.0f);
      EXPECT_NEAR(std::fmod(lost + 1e-3f, c.damage_per_hit), 0.0f, 2e-2f);
      EXPECT_EQ(npc->hit_type, c.hit_type);
    }
  }
}

TEST(Tornado, EndsAfterFifteenSecondsAndHidesItsFunnel) {
  auto w = make_world(135, 100, -1, 12);
  GranulGrid& g = w->grid();
  g.disasters._start_tornado(1);
  EXPECT_EQ(g.disasters.tornado_timer(), 15.0);
  EXPECT_EQ(g.disasters.tornado_ground_y(), 0.0f);
  int frames = 0;
  while (g.disasters.tornado_intensity() > 0 && frames < 2000) {
    g.disasters._process_tornado(1.0 / 60);
    ++frames;
  }
  EXPECT_NEAR(frames, 15 * 60 + 1, 1);
  EXPECT_FALSE(g.disasters.tornado_visual_visible());
  EXPECT_EQ(g.disasters.tornado_element(), TORNADO_PLAIN);
}

}  // namespace
