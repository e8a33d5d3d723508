/*
 * Exercises single material rules of the grid, each test in a small world whose cells and charges
 * it places by hand. Many tests call one rule method directly in a loop, so no other rule moves or
 * changes the cells meanwhile; others go through visit(), a full world step or the electricity
 * pass. Rules act by chance, so the checks repeat them until the outcome is near certain or
 * compare a measured rate with a tolerance. Results are read back as material ids, charges or NPC
 * fields.
 */
#include <gtest/gtest.h>

#include "granul/disasters/disasters.h"
#include "granul/npc/people.h"
#include "granul/sim/charge_word.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/material_routes.h"
#include "world_fixture.h"

namespace {
using M = GranulMaterial;

// Goes through cell_id because the stored cell value is not compared directly; visit() likewise
// passes the raw value and the id separately.
int at(const GranulGrid& g, int x, int y) { return cell_id(g.cells[cell_index(g, x, y)]); }
int charge_at(const GranulGrid& g, int x, int y) { return g.charge_array[cell_index(g, x, y)]; }

// Runs one interaction pass for a single cell. Value, id and tags are read from the same index at
// the moment of the call, so a loop of visits sees each change the previous visit made.
void visit(GranulGrid& g, int x, int y) {
  const int i = cell_index(g, x, y);
  g._process_interactions(x, y, i, g.cells[i], cell_id(g.cells[i]), g.tags_array[i]);
}
}  // namespace

TEST(Living, VirusAmongObsidianNeverSpreadsAndTwoVirusesConvertEachOther) {
  auto w = make_world(8, 8, -1, 1, 1);
  GranulGrid& g = w->grid();
  g._register_material(900, Color{}, M::VIRUS | M::GRAV_STATIC);
  g._register_material(901, Color{}, M::VIRUS | M::GRAV_STATIC);
  // Fills a 3 x 3 block whose centre then becomes the virus, so all eight neighbours are obsidian.
  for (int y = 2; y <= 4; ++y)
    for (int x = 2; x <= 4; ++x) g._set_cell(x, y, mat::OBSIDIAN);
  g._set_cell(3, 3, 900);
  for (int i = 0; i < 3000; ++i) g._rule_virus(3, 3, 900);
  EXPECT_EQ(count_id(g, 900), 1);
  g._set_cell(2, 3, 901);  // the left neighbour: one of the cells a virus reaches
  // Rule calls are made for 900 alone, which fixes the direction of the conversion; the loop stops
  // at the first success and the limit ends it if none comes.
  for (int i = 0; i < 3000 && at(g, 2, 3) == 901; ++i) g._rule_virus(3, 3, 900);
  EXPECT_EQ(at(g, 2, 3), 900);
}

TEST(Living, SandNearWaterGetsWetInAboutFiftyVisitsAndDriesInAboutFiveHundred) {
  // The table random numbers repeat every 4096 draws, so one table carries its own bias: the
  // means are taken over several seeded worlds.
  double wet = 0, mud = 0, dry = 0, rain = 0;
  const int worlds = 6;
  for (int seed = 1; seed <= worlds; ++seed) {
    auto w = make_world(32, 16, -1, seed, 1);
    GranulGrid& g = w->grid();
    // Counts visits until the cell stops being `from`, averaged over 100 trials. Dividing by
    // `worlds` as well lets the callers simply add: six worlds averaging 50 visits each contribute
    // about 8.33, which sums to 50.
    auto mean_visits = [&](int from, int to, bool water) {
      long total = 0;
      const int trials = 100;
      for (int t = 0; t < trials; ++t) {
        g._set_cell(10, 8, from);
        // Three cells to the right of the tested cell. Writing EMPTY matters too: it removes the
        // water left by the previous measurement, which would otherwise still be near the sand
        // that has to dry.
        g._set_cell(13, 8, water ? mat::WATER : mat::EMPTY);
        int n = 0;
        // The cap turns a rule that fails to fire into a failed expectation below instead of an
        // endless loop.
        while (at(g, 10, 8) == from && n < 100000) {
          visit(g, 10, 8);
          ++n;
        }
        EXPECT_EQ(at(g, 10, 8), to);
        total += n;
      }
      return static_cast<double>(total) / trials / worlds;
    };
    wet += mean_visits(mat::SAND, mat::WET_SAND, true);
    mud += mean_visits(mat::EARTH, mat::MUD, true);
    dry += mean_visits(mat::WET_SAND, mat::SAND, false);
    // Must come after the other three measurements, because the weather stays set for the rest of
    // this world; the next seed starts with a new one.
    g.disasters._set_weather(2);  // rain wets anywhere
    rain += mean_visits(mat::SAND, mat::WET_SAND, false);
  }
  EXPECT_NEAR(wet, 50.0, 10.0);
  EXPECT_NEAR(mud, 50.0, 10.0);
  EXPECT_NEAR(dry, 500.0, 150.0);
  EXPECT_NEAR(rain, 50.0, 10.0);
}

TEST(Living, GrassSpreadsOverFertileGroundAtItsRate) {
  auto w = make_world(32, 16, -1, 5, 1);
  GranulGrid& g = w->grid();
  for (int x = 0; x < 32; ++x) g._set_cell(x, 11, mat::SAND);
  g._set_cell(16, 10, mat::GRASS);
  g.disasters._set_weather(1);
  // From (16, 10) the target is on row 10 with 1/4 and on one of its three free columns with
  // 3/4; only row 10 touches the sand. 0.3 x 3/16 x 0.7 per call.
  const int calls = 40000;
  int grown = 0;
  // Each call has to start from the lone grass cell at column 16, so new growth on either side is
  // cleared after it is counted. Left in place, it would make every later call count as a success.
  // The expected rate is 0.039375, about 1575 of the 40000 calls.
  for (int i = 0; i < calls; ++i) {
    g._rule_grass(16, 10);
    if (count_id(g, mat::GRASS) > 1) {
      ++grown;
      for (int x = 14; x <= 18; ++x)
        if (x != 16) g._set_cell(x, 10, mat::EMPTY);
    }
  }
  EXPECT_NEAR(static_cast<double>(grown) / calls, 0.3 * 3.0 / 16.0 * 0.7, 0.006);
  g.disasters._set_weather(0);  // dry, no water: no growth
  // At the rate measured above, 5000 calls would grow grass nearly 200 times, so a count of one is
  // strong evidence that growth is off.
  for (int i = 0; i < 5000; ++i) g._rule_grass(16, 10);
  EXPECT_EQ(count_id(g, mat::GRASS), 1);
}

TEST(Living, VineGrowsStraightUpByAtMostItsGrowth) {
  auto w = make_world(16, 24, -1, 2, 1);
  GranulGrid& g = w->grid();
  g._set_cell(8, 20, mat::VINE);
  g.charge_array[cell_index(g, 8, 20)] = 5;
  // Goes from the root upwards, so a cell grown in this pass can already take its turn in the same
  // pass. Scanning up to row 10 leaves five rows above the expected top in which overgrowth would
  // show.
  for (int i = 0; i < 3000; ++i)
    for (int y = 20; y >= 10; --y)
      if (at(g, 8, y) == mat::VINE) g._rule_vine(8, y, cell_index(g, 8, y));
  // The starting cell plus its growth of 5 gives six cells, rows 20 up to 15.
  EXPECT_EQ(count_id(g, mat::VINE), 6);
  for (int y = 15; y <= 20; ++y) EXPECT_EQ(at(g, 8, y), mat::VINE);
}

TEST(Living, WetSoilSproutsVinesSpacedApart) {
  auto w = make_world(32, 16, -1, 8, 1);
  GranulGrid& g = w->grid();
  for (int x = 0; x < 32; ++x) g._set_cell(x, 12, mat::WET_SAND);
  for (int x = 0; x < 32; ++x) g._set_cell(x, 13, mat::WATER);
  for (int i = 0; i < 400; ++i)
    for (int x = 0; x < 32; ++x) g._rule_wet_soil(x, 12, cell_index(g, x, 12), mat::WET_SAND);
  int vines = 0;
  for (int x = 0; x < 32; ++x)
    if (at(g, x, 11) == mat::VINE) {
      ++vines;
      // The vine rule is not run in this test, so the charge is still the growth given at
      // sprouting.
      EXPECT_GE(charge_at(g, x, 11), 4);
      EXPECT_LE(charge_at(g, x, 11), 7);
      for (int d = 1; d <= 4; ++d) EXPECT_NE(at(g, std::min(31, x + d), 11), mat::VINE);
    }
  // With at least five columns from one vine to the next, 32 columns have room for no more than
  // seven.
  EXPECT_GE(vines, 4);
}

TEST(Living, FlyingSparkTravelsLosesEnergyAndAcidSparkSettlesAsAcid) {
  auto w = make_world(32, 8, -1, 1, 1);
  GranulGrid& g = w->grid();
  for (int x = 0; x < 32; ++x) g._set_cell(x, 5, mat::OBSIDIAN);
  // The obstacle at column 20 is 15 cells away, far beyond what an energy of 3 should cover, so
  // this spark has to end in the open.
  g._set_cell(5, 4, mat::ACID_SPARK);
  g.charge_array[cell_index(g, 5, 4)] = spark_charge(3, 2);  // right, little energy
  g._set_cell(20, 4, mat::OBSIDIAN);
  w->step(30);
  // Adding both ids shows that the spark is gone and also that it did not turn into acid.
  EXPECT_EQ(count_id(g, mat::ACID_SPARK) + count_id(g, mat::ACID), 0);  // ran out on the way
  g._set_cell(15, 4, mat::ACID_SPARK);
  // Four empty cells, columns 16 to 19, lie before the obstacle, so an energy of 40 is still well
  // above zero on arrival.
  g.charge_array[cell_index(g, 15, 4)] = spark_charge(40, 2);
  w->step(30);
  EXPECT_EQ(count_id(g, mat::ACID_SPARK), 0);
  EXPECT_EQ(count_id(g, mat::ACID), 1);  // blocked by the obsidian
}

TEST(Living, VortexSwallowsNearMaterialButNeverMusicLabOrNpcCells) {
  auto w = make_world(64, 64, -1, 3, 1);
  GranulGrid& g = w->grid();
  g._register_material(900, Color{}, M::VORTEX | M::GRAV_STATIC);
  g._register_material(901, Color{}, M::SOLID | M::GRAV_STATIC);
  g._set_cell(32, 32, 900);
  for (int x = 28; x <= 36; ++x) g._set_cell(x, 29, mat::STONE);
  // This cell and the next two placed are all less than 3 cells from the vortex, nearer than any
  // of the stones, so distance cannot be what spares them.
  g._set_cell(34, 34, MUSIC_ID_START);
  g._set_cell(30, 34, 901);
  g._set_cell(33, 30, 1001);
  g._set_cell(32, 10, mat::SAND);  // 22 cells away: pulled, not swallowed
  for (int i = 0; i < 20000; ++i) g._rule_vortex(32, 32, 900);
  EXPECT_EQ(count_id(g, mat::STONE), 0);
  EXPECT_EQ(at(g, 34, 34), MUSIC_ID_START);
  EXPECT_EQ(at(g, 30, 34), 901);
  EXPECT_EQ(at(g, 33, 30), 1001);
  EXPECT_EQ(at(g, 32, 10), mat::EMPTY);
}

TEST(Living, RepellerFlingsLooseMaterialAndNeverMovesStaticOnes) {
  auto w = make_world(64, 64, -1, 4, 1);
  GranulGrid& g = w->grid();
  g._register_material(900, Color{}, M::REPEL | M::GRAV_STATIC);
  g._set_cell(32, 32, 900);
  for (int x = 26; x <= 38; ++x) g._set_cell(x, 36, mat::STONE);
  for (int x = 28; x <= 36; ++x) g._set_cell(x, 30, mat::SAND);
  const auto stone_before = g.cells;
  for (int i = 0; i < 5000; ++i) g._rule_repel(32, 32, 900);
  for (int x = 26; x <= 38; ++x) EXPECT_EQ(at(g, x, 36), mat::STONE);
  int sand_left_on_row = 0;
  for (int x = 28; x <= 36; ++x) sand_left_on_row += at(g, x, 30) == mat::SAND;
  // Tolerates up to two grains on the row instead of demanding that it be empty.
  EXPECT_LT(sand_left_on_row, 3);
  EXPECT_EQ(count_id(g, mat::SAND), 9);  // flung, never lost
}

TEST(Living, RadiationEventuallyLightsFireworks) {
  auto w = make_world(16, 16, -1, 6, 1);
  GranulGrid& g = w->grid();
  g._register_material(900, Color{}, M::RADIOACTIVE | M::GRAV_STATIC);
  g._set_cell(8, 8, 900);
  g._set_cell(9, 8, mat::FIREWORKS);
  int steps = 0;
  // Any other id ends the loop, so it does not matter what the fireworks become; the step limit
  // keeps a failure finite.
  while (at(g, 9, 8) == mat::FIREWORKS && steps < 3000) {
    w->step();
    ++steps;
  }
  EXPECT_NE(at(g, 9, 8), mat::FIREWORKS);
}

TEST(Living, VortexPullsAndHurtsNearNpcsAndRepellerPushesThemAway) {
  auto w = make_world(64, 64, -1, 4, 1);
  GranulGrid& g = w->grid();
  g._register_material(900, Color{}, M::VORTEX | M::GRAV_STATIC);
  g._register_material(901, Color{}, M::REPEL | M::GRAV_STATIC);
  auto near = std::make_shared<NpcRecord>(), far = std::make_shared<NpcRecord>();
  near->pos_x = 36, near->pos_y = 32;  // 4 cells right of the vortex
  far->pos_x = 32, far->pos_y = 2;     // 30 cells above: at the edge of the pull
  // The test keeps its own shared pointers to the records and reads velocity and health through
  // them afterwards.
  g.people._replace_people({near, far});
  // Follows the replacement of the list, so that the hash is built from the new records'
  // positions.
  g.people._update_npc_spatial_hash();
  for (int i = 0; i < 2000; ++i) g._rule_vortex(32, 32, 900);
  // Negative x points left, towards the vortex. For the far NPC above it, positive y points down,
  // as rows grow downwards.
  EXPECT_LT(near->vx, 0.0f);
  EXPECT_LT(near->hp, 0.0f);
  EXPECT_GT(far->vy, 0.0f);
  EXPECT_FLOAT_EQ(far->hp, 100.0f);
  auto pushed = std::make_shared<NpcRecord>();
  pushed->pos_x = 12, pushed->pos_y = 10;
  g.people._replace_people({pushed});
  g.people._update_npc_spatial_hash();
  for (int i = 0; i < 2000; ++i) g._rule_repel(10, 10, 901);
  EXPECT_GT(pushed->vx, 0.0f);
  // The NPC stands on the repeller's own row, so the upward speed is a lift added to the sideways
  // push.
  EXPECT_LT(pushed->vy, 0.0f);
}

TEST(Living, RadiationChargesQuietMaterialNeighboursAndLeavesEmptyAndStatefulCellsAlone) {
  auto w = make_world(16, 16, -1, 2, 1);
  GranulGrid& g = w->grid();
  g._register_material(900, Color{}, M::RADIOACTIVE | M::GRAV_STATIC);
  g._set_cell(8, 8, 900);
  g._set_cell(7, 8, mat::STONE);
  g._set_cell(9, 8, mat::METAL);
  g.charge_array[cell_index(g, 9, 8)] = 70;  // still fading: not quiet
  g._set_cell(7, 7, mat::TNT);
  g._prime_explosive(7, 7, mat::TNT);
  g._set_cell(9, 9, mat::VINE);
  g.charge_array[cell_index(g, 9, 9)] = 3;  // growth left
  g._set_cell(8, 9, mat::CEMENT_FRESH);
  g.charge_array[cell_index(g, 8, 9)] = 20;  // curing time
  g._set_cell(9, 7, mat::FIREWORKS_LIT);
  g.charge_array[cell_index(g, 9, 7)] = 12;  // fuse
  // Read back after priming because the countdown is chosen by _prime_explosive, not by this test.
  const std::int32_t primed = charge_at(g, 7, 7);
  int calls = 0;
  while (charge_at(g, 7, 8) == 0 && calls++ < 20000) g._rule_radiation(8, 8);
  for (int i = 0; i < 5000; ++i) g._rule_radiation(8, 8);  // many more bursts
  // Nothing fades charges here, so the exact value also shows that later bursts do not add to a
  // charge already present.
  EXPECT_EQ(charge_at(g, 7, 8), FRESH_CHARGE);
  EXPECT_EQ(at(g, 7, 8), mat::STONE);
  EXPECT_EQ(charge_at(g, 9, 8), 70);
  EXPECT_EQ(charge_at(g, 7, 7), primed);  // the countdown is never pushed back
  EXPECT_EQ(charge_at(g, 9, 9), 3);
  EXPECT_EQ(charge_at(g, 8, 9), 20);
  EXPECT_EQ(charge_at(g, 9, 7), 12);
  EXPECT_EQ(charge_at(g, 7, 9), 0);  // empty: nothing could ever clear a charge there
  // At 0.005 the average wait is 200 calls, so the limit is ten times that. If the stone was still
  // uncharged at the loop's own cap, the counter would be above 20000 and fail here.
  EXPECT_LT(calls, 2000);            // 0.005 per call
}

TEST(Living, AnAcidSparkLeftByAcidVanishesOnItsFirstVisit) {
  auto w = make_world(8, 8, -1, 3, 1);
  GranulGrid& g = w->grid();
  g._set_cell(4, 3, mat::STONE);
  // The acid is given by id alone: cell (3, 3) itself stays empty, and the rule works on the stone
  // to its right.
  for (int tries = 0; at(g, 4, 3) == mat::STONE && tries < 500; ++tries) g._rule_acid(3, 3, mat::ACID);
  ASSERT_EQ(at(g, 4, 3), mat::ACID_SPARK);
  visit(g, 4, 3);
  EXPECT_EQ(at(g, 4, 3), mat::EMPTY);
}

TEST(Living, AnElectricSparkLeavesItsFirstPhaseAtChargeHundredAnAcidSparkKeepsItsCourse) {
  auto w = make_world(16, 16, -1, 1, 1);
  GranulGrid& g = w->grid();
  g._set_cell(4, 4, mat::ELECTRIC_SPARK);
  g._set_cell(10, 4, mat::ACID_SPARK);
  const int e = cell_index(g, 4, 4), a = cell_index(g, 10, 4);
  g.charge_array[e] = spark_charge(80, 2);
  g.charge_array[a] = spark_charge(40, 2);
  // Both sparks are listed for the pass, so the acid spark's unchanged charge means it was left
  // alone, not that it was missing from the list.
  g.active_charge_indices = {e, a};
  g._process_electricity();
  EXPECT_EQ(spark_energy_of(charge_at(g, 4, 4)), 12);
  EXPECT_EQ(spark_direction_of(charge_at(g, 4, 4)), 4);
  EXPECT_EQ(charge_at(g, 10, 4), spark_charge(40, 2));
}

TEST(Living, ThePlantsBlockActsForTheIdsTheFallingPassSendsItAndNoOthers) {
  // The falling pass calls the plants-and-wetting block only for has_plant_rule() ids (after the
  // same draw): for every other id the block must change nothing and draw nothing.
  auto w = make_world(16, 16, -1, 3, 1);
  GranulGrid& g = w->grid();
  // Surrounds the tested cell with water, grass and one empty cell, so that different plant rules
  // find something to act on.
  g._draw_circle(8, 8, 4, mat::WATER);
  g._set_cell(8, 9, mat::GRASS);
  g._set_cell(9, 8, mat::EMPTY);
  const int idx = cell_index(g, 8, 8);
  int acting = 0;
  for (int id = 1; id < MATERIAL_COUNT; ++id) {
    const auto cells = g.cells;
    const std::uint32_t lut = g._lut_state.load();
    g._rule_plants_and_wetting(8, 8, idx, id);
    // Comparing the table cursor as well catches a rule that drew a number but changed no cell;
    // such a draw would shift the random numbers of everything after it.
    const bool acted = g.cells != cells || g._lut_state.load() != lut;
    if (!has_plant_rule(id)) {
      ASSERT_FALSE(acted) << "id " << id;
    } else {
      acting += acted;
      // Puts the scene back so the next id meets the same neighbours. The other branch needs no
      // restore, as its assertion has just shown the cells unchanged.
      g.cells = cells;
    }
  }
  // Guards against a scene in which no rule acts, where the check above would prove little.
  EXPECT_GT(acting, 0);
}
