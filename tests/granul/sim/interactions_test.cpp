/*
 * Checks how neighbouring materials change one another: burning, freezing, corrosion, priming and
 * the pulses of music cells. Many tests call one rule on one cell, so that a single visit can be
 * judged without movement or the order of the sweep; others step a whole world to see the rules
 * act together. Where a rule works by chance, the cells are reset and the visit repeated, and the
 * measured rate is compared with the expected one within a tolerance. The last test runs two
 * worlds side by side to show that two ways of visiting cells agree exactly.
 */
#include <gtest/gtest.h>

#include "granul/music/music.h"
#include "granul/sim/charge_word.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/material_routes.h"
#include "world_fixture.h"

namespace {
using M = GranulMaterial;

int at(const GranulGrid& g, int x, int y) { return cell_id(g.cells[cell_index(g, x, y)]); }
int charge_at(const GranulGrid& g, int x, int y) { return g.charge_array[cell_index(g, x, y)]; }

// Walls of stone around the cells a test cares about keep liquids in place.
void stone_box(GranulGrid& g, int x0, int y0, int x1, int y1) {
  // Both corners are included and only the rim is drawn, so (2, 6) to (5, 9) leaves columns 3-4
  // and rows 7-8 as they were.
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (x == x0 || x == x1 || y == y0 || y == y1) g._set_cell(x, y, mat::STONE);
}
}  // namespace

TEST(Interactions, LavaMeetingWaterTurnsBothIntoObsidian) {
  auto w = make_world(16, 16, -1, 5, 1);
  GranulGrid& g = w->grid();
  stone_box(g, 2, 6, 5, 9);  // a 2 x 2 pocket: lava over water
  g._set_cell(3, 7, mat::LAVA);
  // Column 4 is filled at both rows, so the pocket narrows to a shaft one cell wide and neither
  // liquid can slip past the other.
  g._set_cell(4, 7, mat::STONE);
  g._set_cell(3, 8, mat::WATER);
  g._set_cell(4, 8, mat::STONE);
  w->step(40);
  EXPECT_EQ(at(g, 3, 7), mat::OBSIDIAN);
  EXPECT_EQ(at(g, 3, 8), mat::OBSIDIAN);
  EXPECT_EQ(count_id(g, mat::LAVA) + count_id(g, mat::WATER), 0);
}

TEST(Interactions, FireBurnsWoodIntoCoalAndFire) {
  auto w = make_world(48, 32, -1, 9, 1);
  GranulGrid& g = w->grid();
  for (int y = 10; y < 30; ++y)
    for (int x = 4; x < 44; ++x) g._set_cell(x, y, mat::WOOD);
  // Counted before the fire takes the place of one cell: 20 rows of 40 make 800, so fewer than 600
  // may be left at the end.
  const int wood = count_id(g, mat::WOOD);
  g._set_cell(4, 20, mat::FIRE);
  bool saw_coal = false;
  for (int s = 0; s < 120; ++s) {
    w->step();
    saw_coal |= count_id(g, mat::BURNING_COAL) > 0;
  }
  EXPECT_TRUE(saw_coal);
  EXPECT_LT(count_id(g, mat::WOOD), wood * 3 / 4);
  EXPECT_GT(count_id(g, mat::BURNING_COAL), 0);
  EXPECT_TRUE(g.is_fire_active.load());
}

TEST(Interactions, BurningCoalIsNeverChangedByAHeatReaction) {
  auto w = make_world(8, 8, -1, 1, 1);
  GranulGrid& g = w->grid();
  g._set_cell(3, 3, mat::FIRE);
  g._set_cell(4, 3, mat::BURNING_COAL);
  // Repeated because reactions go by chance; one quiet call would prove little.
  for (int i = 0; i < 200; ++i) g._check_neighbors_for_reaction(3, 3, true);
  EXPECT_EQ(at(g, 4, 3), mat::BURNING_COAL);
}

TEST(Interactions, IgnitionPrimesTntWithTheTriggerOfWhatTouchesIt) {
  struct Case {
    int neighbour;
    std::int32_t own_charge;
    std::int32_t flags;
  };
  const Case cases[] = {
      {mat::FIRE, 0, 0},
      {mat::ELECTRICITY, 0, BLAST_ELECTRIC},
      {mat::ACID_SPARK, 0, BLAST_ACID},
      {mat::EMPTY, 100, BLAST_ELECTRIC},  // a charge received from a wire
  };
  for (const Case& c : cases) {
    auto w = make_world(8, 8, -1, 1, 1);
    GranulGrid& g = w->grid();
    g._set_cell(3, 3, mat::TNT);
    g.charge_array[cell_index(g, 3, 3)] = c.own_charge;
    // Relies on EMPTY being id 0: the last case places no neighbour, so the cell's own charge is
    // the only trigger.
    if (c.neighbour) g._set_cell(4, 3, c.neighbour);
    g._rule_ignition(3, 3, cell_index(g, 3, 3), mat::TNT, g.tags_array[cell_index(g, 3, 3)]);
    EXPECT_EQ(at(g, 3, 3), mat::TNT_PRIMED_LIGHT) << c.neighbour;
    EXPECT_EQ(blast_flags_of(charge_at(g, 3, 3)), c.flags) << c.neighbour;
    EXPECT_EQ(countdown_of(charge_at(g, 3, 3)), PRIME_COUNTDOWN);
    // Priming replaces whatever charge was there, so the 100 of the last case must not show in the
    // countdown or the glow.
    EXPECT_EQ(g.charge_visual_buffer[cell_index(g, 3, 3)], PRIMED_GLOW);
  }
}

TEST(Interactions, ElectricityNeverPrimesAnExplosiveWithoutElectricActivation) {
  auto w = make_world(8, 8, -1, 1, 1);
  GranulGrid& g = w->grid();
  // Explosive but without a tag for electric activation, which is the one thing that keeps
  // electricity from setting it off.
  g._register_material(900, Color{}, M::EXPLOSIVE | M::GRAV_STATIC | M::EXP_WATER);
  g._set_cell(4, 3, 900);
  g._set_cell(3, 3, mat::ELECTRICITY);
  for (int i = 0; i < 50; ++i) g._check_neighbors_for_reaction(3, 3, true);
  EXPECT_EQ(at(g, 4, 3), 900);
  g._set_cell(3, 3, mat::FIRE);
  g._check_neighbors_for_reaction(3, 3, true);
  EXPECT_EQ(at(g, 4, 3), mat::CHARGE_PRIMED_LIGHT);
  EXPECT_EQ(blast_flags_of(charge_at(g, 4, 3)), BLAST_WATER);  // its own flags, not the trigger
}

TEST(Interactions, IceMeltsByFireAndTurnsToSteamByLava) {
  struct Case {
    int neighbour, ice_becomes, neighbour_becomes;
  };
  for (const Case c : {Case{mat::FIRE, mat::WATER, mat::SMOKE}, Case{mat::LAVA, mat::STEAM, mat::OBSIDIAN}}) {
    auto w = make_world(8, 8, -1, 1, 1);
    GranulGrid& g = w->grid();
    g._set_cell(3, 3, mat::ICE);
    g._set_cell(3, 4, c.neighbour);
    // The rule reports that the ice itself was changed; the neighbour is used up in the same
    // visit.
    EXPECT_TRUE(g._rule_ice(3, 3));
    EXPECT_EQ(at(g, 3, 3), c.ice_becomes);
    EXPECT_EQ(at(g, 3, 4), c.neighbour_becomes);
  }
}

TEST(Interactions, IceFreezesTouchingWaterNowAndThen) {
  auto w = make_world(8, 8, -1, 3, 1);
  GranulGrid& g = w->grid();
  g._set_cell(3, 3, mat::ICE);
  g._set_cell(4, 3, mat::WATER);
  int visits = 0;
  // The limit of 1000 lets the test fail instead of hanging if the water never freezes.
  while (at(g, 4, 3) == mat::WATER && visits < 1000) {
    g._rule_ice(3, 3);
    ++visits;
  }
  EXPECT_EQ(at(g, 4, 3), mat::ICE);
  EXPECT_LT(visits, 200);  // 0.05 per visit: 200 visits without a freeze has odds below 1e-4
}

TEST(Interactions, AcidPoolEatsItsWayDownToAnObsidianFloor) {
  auto w = make_world(24, 24, -1, 11, 1);
  GranulGrid& g = w->grid();
  // Obsidian forms a basin, as acid cannot eat it. Inside, columns 3 to 20 hold one row of 18
  // stones with 18 acid cells above, so fewer than 9 left means that over half was eaten.
  for (int x = 2; x < 22; ++x) g._set_cell(x, 20, mat::OBSIDIAN);
  for (int y = 10; y < 20; ++y) {
    g._set_cell(2, y, mat::OBSIDIAN);
    g._set_cell(21, y, mat::OBSIDIAN);
  }
  for (int x = 3; x < 21; ++x) g._set_cell(x, 19, mat::STONE);
  for (int x = 3; x < 21; ++x) g._set_cell(x, 18, mat::ACID);
  const int obsidian = count_id(g, mat::OBSIDIAN);
  w->step(300);
  EXPECT_EQ(count_id(g, mat::OBSIDIAN), obsidian);
  EXPECT_LT(count_id(g, mat::STONE), 9);
}

// Calls the rule for a centre that holds no acid, naming acid only in the argument, so spent acid
// cannot stop the repeated visits.
TEST(Interactions, AcidRuleSparesObsidianOtherAcidAndInvincible) {
  auto w = make_world(8, 8, -1, 11, 1);
  GranulGrid& g = w->grid();
  g._register_material(901, Color{}, M::SOLID | M::GRAV_STATIC | M::INVINCIBLE);
  g._set_cell(3, 2, mat::OBSIDIAN);
  g._set_cell(4, 2, 901);
  g._set_cell(2, 3, mat::ACID);
  g._set_cell(4, 3, mat::STONE);
  int tries = 0;
  while (at(g, 4, 3) == mat::STONE && tries++ < 500) g._rule_acid(3, 3, mat::ACID);
  // The centre is not acid here, so nothing ends the test early: the stone is eaten.
  EXPECT_EQ(at(g, 4, 3), mat::ACID_SPARK);
  EXPECT_EQ(charge_at(g, 4, 3), 0);
  // The stone is gone by now, so these further visits fall on the three neighbours that must be
  // spared.
  for (int i = 0; i < 500; ++i) g._rule_acid(3, 3, mat::ACID);
  EXPECT_EQ(at(g, 3, 2), mat::OBSIDIAN);
  EXPECT_EQ(at(g, 4, 2), 901);
  EXPECT_EQ(at(g, 2, 3), mat::ACID);
}

TEST(Interactions, FreshCementCuresWithinItsCountdown) {
  auto w = make_world(16, 16, -1, 2, 1);
  GranulGrid& g = w->grid();
  // The bottom row, where the cement cannot fall away, so the count covers the curing alone.
  for (int x = 0; x < 16; ++x) g._set_cell(x, 15, mat::CEMENT_FRESH);
  w->step(55);
  EXPECT_EQ(count_id(g, mat::CEMENT), 0);  // countdowns are 60-119 visits
  // 130 steps in total, past the longest countdown of 119.
  w->step(75);
  EXPECT_EQ(count_id(g, mat::CEMENT), 16);
}

TEST(Interactions, NeighbourQueriesNeverWrapAcrossTheEdges) {
  auto w = make_world(48, 24, -1, 1, 1);
  GranulGrid& g = w->grid();
  g._set_cell(0, 6, mat::WATER);  // index-adjacent to (47, 5), not a neighbour
  // At width 48 the cell (47, 5) has index 287 and (0, 6) has 288, so plain index arithmetic would
  // take them for neighbours.
  EXPECT_EQ(g._count_neighbor_id_fast(cell_index(g, 47, 5), mat::WATER), 0);
  EXPECT_EQ(g._count_neighbor_id_fast(cell_index(g, 1, 5), mat::WATER), 1);
  // The 16 x 8 oval reaches 16 columns: (40, 5) + 16 would wrap to column 8 of the next row.
  g._set_cell(0, 6, mat::EMPTY);
  g._set_cell(8, 6, mat::WATER);
  // Index 280 + 16 = 296 is column 8 of row 6, just where the water stands. From (10, 5) the same
  // cell is a true hit at offset (-2, 1).
  EXPECT_FALSE(g._has_id_in_lookup(cell_index(g, 40, 5), mat::WATER, g.oval_lookup_16x8));
  EXPECT_TRUE(g._has_id_in_lookup(cell_index(g, 10, 5), mat::WATER, g.oval_lookup_16x8));
}

TEST(Interactions, OvalTablesHoldTheNearCellsAndTheLattice) {
  auto w = make_world(64, 32, -1, 1, 1);
  GranulGrid& g = w->grid();
  auto has = [](const OvalLookup& t, int dx, int dy) {
    for (const OvalOffset& o : t)
      if (o.dx == dx && o.dy == dy) return true;
    return false;
  };
  const OvalLookup& t = g.oval_lookup_20x10;
  // A table holds every cell close to the centre but only a sparse lattice further out. That is
  // why (3, 4) is missing although it is well inside the oval, while (20, 5) lies outside: 1 +
  // 0.25 exceeds 1.
  EXPECT_TRUE(has(t, 0, 0) && has(t, 4, 0) && has(t, 2, 3) && has(t, 20, 0) && has(t, 15, 5) && has(t, 0, 10));
  EXPECT_FALSE(has(t, 5, 1) || has(t, 20, 5) || has(t, 3, 4));
  for (const OvalOffset& o : t) {
    // Offsets are worked out for this world's width of 64, so (15, 5) is stored as 5 * 64 + 15 =
    // 335. A table cannot be shared with a world of another width.
    EXPECT_EQ(o.offset, o.dy * 64 + o.dx);
    EXPECT_LE(o.dx * o.dx / 400.0 + o.dy * o.dy / 100.0, 1.0);
  }
  EXPECT_TRUE(has(g.oval_lookup_16x8, 16, 0) && has(g.oval_lookup_16x8, 8, 4) && !has(g.oval_lookup_16x8, 12, 8));
}

TEST(Interactions, DrawnElectricityRechargesAndFadesQuickly) {
  auto w = make_world(8, 8, -1, 4, 1);
  GranulGrid& g = w->grid();
  int visits = 0;
  const int trials = 2000;
  for (int t = 0; t < trials; ++t) {
    g._set_cell(3, 3, mat::ELECTRICITY);
    // Placing electricity charges it, so the charge is removed to start each trial from a bare
    // cell.
    g.charge_array[cell_index(g, 3, 3)] = 0;
    while (at(g, 3, 3) == mat::ELECTRICITY) {
      g._process_interactions(3, 3, cell_index(g, 3, 3), g.cells[cell_index(g, 3, 3)], mat::ELECTRICITY,
                              g.tags_array[cell_index(g, 3, 3)]);
      ++visits;
    }
  }
  // If a cell vanishes with a chance of 0.7 per visit, it lasts 1 / 0.7 visits on average, about
  // 1.43.
  EXPECT_NEAR(static_cast<double>(visits) / trials, 1.0 / 0.7, 0.1);
}

TEST(Interactions, LitFireworksCountDownBlinkAndLeaveOnAFrameMultipleOfFour) {
  auto w = make_world(8, 8, -1, 1, 1);
  GranulGrid& g = w->grid();
  const int i = cell_index(g, 3, 3);
  g._set_cell(3, 3, mat::FIREWORKS_LIT);
  g.charge_array[i] = 30;
  // Frame 5 is not a multiple of four, so the visit only burns the fuse from 30 to 29; on frame 8
  // the rocket leaves with fuse still remaining.
  w->clock.set(5);
  g._rule_lit_fireworks(3, 3, i);
  EXPECT_EQ(charge_at(g, 3, 3), 29);
  EXPECT_EQ(g.charge_visual_buffer[i], 29);
  EXPECT_EQ(at(g, 3, 3), mat::FIREWORKS_LIT);
  w->clock.set(8);  // back to fireworks, fuse reset: the rocket leaves the cell
  g._rule_lit_fireworks(3, 3, i);
  EXPECT_NE(at(g, 3, 3), mat::FIREWORKS_LIT);
  EXPECT_EQ(charge_at(g, 3, 3), 0);
}

TEST(Interactions, FireworksNextToFireAreLitWithAFuse) {
  auto w = make_world(8, 8, -1, 2, 1);
  GranulGrid& g = w->grid();
  g._set_cell(3, 3, mat::FIREWORKS);
  g._set_cell(4, 3, mat::FIRE);
  const int i = cell_index(g, 3, 3);
  g._rule_ignition(3, 3, i, mat::FIREWORKS, g.tags_array[i]);
  EXPECT_EQ(at(g, 3, 3), mat::FIREWORKS_LIT);
  EXPECT_GE(charge_at(g, 3, 3), 20);
  // The fuse is random, from 20 to 69, so only its range can be checked.
  EXPECT_LT(charge_at(g, 3, 3), 70);
  EXPECT_EQ(g.charge_queued_frame[i], g._drawn_frames());
}

TEST(Interactions, BurningOilPutsSmokeAboveItself) {
  auto w = make_world(8, 8, -1, 3, 1);
  GranulGrid& g = w->grid();
  int smoke = 0, fire = 0;
  for (int t = 0; t < 300; ++t) {
    // A reaction can change all of these cells, so the scene is rebuilt for each trial.
    g._set_cell(3, 4, mat::FIRE);
    g._set_cell(4, 4, mat::OIL);
    g._set_cell(4, 3, mat::EMPTY);
    g._check_neighbors_for_reaction(3, 4, true);
    if (at(g, 4, 4) != mat::OIL) {
      smoke += at(g, 4, 3) == mat::SMOKE;
      fire += at(g, 4, 4) == mat::FIRE;
    }
  }
  EXPECT_GT(smoke, 200);  // burnt with 0.8 per reaction, always smoking
  // Each burn leaves smoke above, so the smoke count stands for the burns and the ratio is the
  // share of burnt oil that turns to fire.
  EXPECT_NEAR(static_cast<double>(fire) / smoke, 0.1, 0.06);
}

TEST(Interactions, MetronomePulsesItselfOnTheTempoWhenIdle) {
  auto w = make_world(8, 8, -1, 1, 1);
  GranulGrid& g = w->grid();
  g._set_cell(2, 2, METRONOME_ID);
  g._set_cell(3, 3, METRONOME_ID);
  const int tempo = 30;  // the world beats at the tempo it is handed
  g.tempo_source = &tempo;
  // On the step's counter: the drawn-frame count does not matter.
  w->clock.set(60);
  // The drawn frame, 60, fits the tempo of 30 and the step count, 29, does not. Below it is the
  // other way round with 7 and 60, so a rule reading the wrong counter fails both times.
  g._frame_count = 29;
  g._rule_metronome_self_pulse(2, 2, cell_index(g, 2, 2));
  EXPECT_EQ(charge_at(g, 2, 2), 0);
  w->clock.set(7);
  g._frame_count = 60;
  g._rule_metronome_self_pulse(2, 2, cell_index(g, 2, 2));
  g._rule_metronome_self_pulse(3, 3, cell_index(g, 3, 3));  // odd coordinates: never
  EXPECT_EQ(charge_at(g, 2, 2), FRESH_CHARGE);
  EXPECT_EQ(charge_at(g, 3, 3), 0);
}

TEST(Interactions, ALoneFireGoesOutAfterTenVisitsOnAverage) {
  // Means over several seeded tables: one table carries its own small bias.
  double mean = 0;
  const int worlds = 6, trials = 400;
  for (int seed = 1; seed <= worlds; ++seed) {
    auto w = make_world(8, 8, -1, seed, 1);
    GranulGrid& g = w->grid();
    const int i = cell_index(g, 3, 3);
    long visits = 0;
    for (int t = 0; t < trials; ++t) {
      g._set_cell(3, 3, mat::FIRE);
      // The cap on n ends the trial even if the fire never goes out.
      for (int n = 0; n < 10000 && at(g, 3, 3) == mat::FIRE; ++n, ++visits)
        g._process_interactions(3, 3, i, g.cells[i], mat::FIRE, g.tags_array[i]);
    }
    // Adds each world's average already divided by the number of worlds, so the sum is the overall
    // mean. Ten visits correspond to a chance of 0.1 per visit.
    mean += static_cast<double>(visits) / trials / worlds;
  }
  EXPECT_NEAR(mean, 10.0, 1.0);
}

TEST(Interactions, AMusicalBlockBesideFirePlaysFromItsEvenCellOnEveryVisit) {
  auto w = make_world(16, 16, -1, 1, 1);
  GranulGrid& g = w->grid();
  g.music._place_music_block(4, 4, MUSIC_ID_START + 7);
  g._set_cell(3, 4, mat::FIRE);  // touches (4, 4) and (4, 5)
  auto visit = [&](int x, int y) {
    const int i = cell_index(g, x, y);
    g._process_interactions(x, y, i, g.cells[i], cell_id(g.cells[i]), g.tags_array[i]);
  };
  // Each note played moves this index on by one, so the difference counts notes, whatever the
  // index was before.
  const int before = g.music.music_next_idx();
  for (int k = 0; k < 5; ++k) visit(4, 4);
  EXPECT_EQ(g.music.music_next_idx() - before, 5);
  for (int k = 0; k < 5; ++k) visit(4, 5);  // odd row: the block's other cells stay quiet
  EXPECT_EQ(g.music.music_next_idx() - before, 5);
  // With the fire gone the even cell falls silent too, so the notes came from the fire and not
  // from the visit.
  g._set_cell(3, 4, mat::EMPTY);
  visit(4, 4);
  EXPECT_EQ(g.music.music_next_idx() - before, 5);
}

TEST(Interactions, WoodAndOilBesideFireCatchAtTheirOwnRates) {
  struct Case {
    int id;
    double ignite, coal;  // per visit: any change, and the share that becomes burning coal
  };
  for (const Case c : {Case{mat::WOOD, 0.5, 0.25}, Case{mat::OIL, 0.1, 0.0}}) {
    int changed = 0, coal = 0, trials = 0;
    for (int seed = 1; seed <= 4; ++seed) {
      auto w = make_world(8, 8, -1, seed, 1);
      GranulGrid& g = w->grid();
      const int i = cell_index(g, 3, 3);
      for (int t = 0; t < 1000; ++t, ++trials) {
        g._set_cell(3, 3, c.id);
        // The fire is placed anew as well, so each trial starts beside a burning neighbour.
        g._set_cell(4, 3, mat::FIRE);
        g._rule_ignition(3, 3, i, c.id, g.tags_array[i]);
        changed += at(g, 3, 3) != c.id;
        coal += at(g, 3, 3) == mat::BURNING_COAL;
        if (at(g, 3, 3) != c.id) {
          EXPECT_TRUE(at(g, 3, 3) == mat::FIRE || at(g, 3, 3) == mat::BURNING_COAL);
        }
      }
    }
    EXPECT_NEAR(static_cast<double>(changed) / trials, c.ignite, 0.03) << c.id;
    // Measured against all trials, not only those that burnt: for wood 0.25 out of 0.5 means that
    // half of what catches becomes coal.
    EXPECT_NEAR(static_cast<double>(coal) / trials, c.coal, 0.03) << c.id;
  }
}

TEST(Interactions, AcidEatsAtItsRateAndIsSpentMoreOftenOnSolids) {
  struct Case {
    int food;
    double spent_per_meal;
  };
  // On stone the acid has a second chance to be spent: 0.3, then 0.1 of the remaining 0.7, which
  // makes 0.37. Water leaves only the first chance.
  for (const Case c : {Case{mat::STONE, 0.3 + 0.7 * 0.1}, Case{mat::WATER, 0.3}}) {
    int meals = 0, spent = 0, trials = 0;
    for (int seed = 1; seed <= 4; ++seed) {
      auto w = make_world(8, 8, -1, seed, 1);
      GranulGrid& g = w->grid();
      for (int t = 0; t < 2500; ++t, ++trials) {
        g._set_cell(3, 3, mat::ACID);
        g._set_cell(4, 3, c.food);
        const bool ended = g._rule_acid(3, 3, mat::ACID);
        // Only visits in which the acid ate count as meals, about one in five, so the spent share
        // is taken over some 2000 of the 10000 trials.
        if (at(g, 4, 3) != mat::ACID_SPARK) continue;
        ++meals;
        spent += ended;
        // The return value must agree with the grid: true exactly when the acid has left its own
        // cell.
        EXPECT_EQ(ended, at(g, 3, 3) == mat::EMPTY);
      }
    }
    EXPECT_NEAR(static_cast<double>(meals) / trials, 0.2, 0.02) << c.food;
    EXPECT_NEAR(static_cast<double>(spent) / meals, c.spent_per_meal, 0.05) << c.food;
  }
}

TEST(Interactions, AHeatReactionSetsAVolcanoErupting) {
  auto w = make_world(8, 8, -1, 2, 1);
  GranulGrid& g = w->grid();
  for (int t = 0; t < 50; ++t) {
    g._set_cell(3, 3, mat::FIRE);
    g._set_cell(4, 3, mat::VOLCANO);
    g._check_neighbors_for_reaction(3, 3, true);
    // Checked after each single call, so the eruption must start every time and not by chance.
    ASSERT_EQ(at(g, 4, 3), mat::VOLCANO_ERUPTING);
    EXPECT_GE(charge_at(g, 4, 3), 80);
    EXPECT_LT(charge_at(g, 4, 3), 120);  // this path fuels 80-119, a blast 80-149
  }
}

TEST(Interactions, QuietCellsVisitedARunAtATimeGrowTheSameWorld) {
  // The falling pass takes a row's quiet wood, TNT, fire and coal at once; the other world has
  // that route taken out of its tables, so each of those cells is visited alone. A width that leaves a
  // narrow chunk column, fire, coal and charge at run ends, both sweep directions, wood along the
  // top row, a stretch of many materials and one with an id past the byte (an arrow's): the same
  // cells, charges and table cursor, step after step, on one thread.
  auto a = make_world(70, 120, -1, 9, 1);
  // The same size, seed and single thread as the first, so the two worlds can differ only through
  // the route removed below.
  auto b = make_world(70, 120, -1, 9, 1);
  for (auto* w : {a.get(), b.get()}) {
    GranulGrid& g = w->grid();
    for (int y = 20; y < g.dynamic_grid_height; ++y)
      for (int x = 0; x < g.grid_width; ++x)
        g._set_cell(x, y, y > 90 && (x * 7 + y * 3) % 61 == 0 ? mat::TNT : mat::WOOD);
    for (int x = 0; x < g.grid_width; x += 9) g._set_cell(x, 19, mat::FIRE);
    g._set_cell(33, 40, mat::BURNING_COAL);
    g._set_cell(47, 30, mat::FIRE);
    // A charge just above the threshold puts one cell in the middle of the wood that must not be
    // passed over as quiet.
    g.charge_array[static_cast<std::size_t>(cell_index(g, 15, 80))] = ENERGISED_CHARGE + 1;
    for (int x = 0; x < 40; ++x) g._set_cell(x, 0, x % 13 == 6 ? mat::BURNING_COAL : mat::WOOD);
    const int others[] = {mat::METAL, mat::STONE, mat::OBSIDIAN, mat::ICE, mat::CEMENT, 1012};
    // The first five go to row 60, three columns apart; the last, id 1012, stands alone at (33,
    // 70) because it does not fit in a byte.
    for (int i = 0; i < 6; ++i) g._set_cell(18 + 3 * i, 60 + (i == 5 ? 10 : 0), others[i]);
  }
  for (const int id : {mat::WOOD, mat::TNT, mat::FIRE, mat::BURNING_COAL}) {
    std::uint8_t& route = b->grid().material_routes.falling[static_cast<std::size_t>(id)];
    // If the flag were not set to begin with, clearing it would change nothing and the test would
    // compare two identical worlds.
    ASSERT_NE(route & ROUTE_RUNS, 0) << id;
    route &= static_cast<std::uint8_t>(~ROUTE_RUNS);
  }
  for (int step = 0; step < 30; ++step) {
    a->step();
    b->step();
    ASSERT_EQ(a->grid().cells, b->grid().cells) << "step " << step;
    ASSERT_EQ(a->grid().charge_array, b->grid().charge_array) << "step " << step;
    // Both worlds must also have drawn equally often from the random table. One draw more or less
    // might leave the cells equal now and part the worlds some steps later.
    ASSERT_EQ(a->grid()._lut_state.load(), b->grid()._lut_state.load()) << "step " << step;
  }
  EXPECT_GT(count_id(a->grid(), mat::BURNING_COAL), 0);  // it did burn
  EXPECT_GT(count_id(a->grid(), mat::WOOD), 0);          // and wood was left to be passed over
}
