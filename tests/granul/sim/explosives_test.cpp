/*
 * Drives the blast code of a grid world directly and checks the cells, charge words, queue and NPC
 * records it leaves behind. Most tests build a small seeded world, write cells and charges by
 * hand, then call a method such as `_explode` once or step the world, so a result can be traced to
 * one cause. `explosions_this_frame` is the state the tests lean on most: at its limit, blasts go
 * to a queue, and `_update_explosion_budgets` restarts the count and replays from that queue.
 * Charges must be written after `_set_cell`, because changing a cell's material resets its charge.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/log.h"
#include "granul/disasters/disasters.h"
#include "granul/npc/people_rig.h"
#include "granul/sim/charge_word.h"
#include "granul/sim/material_ids.h"
#include "world_fixture.h"

namespace {
using M = GranulMaterial;

// Compares by id alone, so the variant stored in the same word does not matter to a test. There is
// no bounds check, so the coordinates must lie in the grid.
int at(const GranulGrid& g, int x, int y) { return cell_id(g.cells[cell_index(g, x, y)]); }
int charge_at(const GranulGrid& g, int x, int y) { return g.charge_array[cell_index(g, x, y)]; }

// Stops at `dynamic_grid_height`, so rows under the interface are left as they were; a test that
// wants something there must write the arrays itself.
void fill(GranulGrid& g, int id) {
  for (int y = 0; y < g.dynamic_grid_height; ++y)
    for (int x = 0; x < g.grid_width; ++x) g._set_cell(x, y, id);
}
}  // namespace

// Follows one charge through its whole life. After step s the countdown is PRIME_COUNTDOWN - s and
// the glow is four times that, while the trigger flags stay packed in the same charge word
// unchanged.
TEST(Explosives, PrimedTntCountsDownBlinkingAndGoesOffOnItsFortiethVisit) {
  auto w = make_world(32, 32, -1, 1, 1);
  GranulGrid& g = w->grid();
  g._set_cell(16, 16, mat::TNT);
  g._prime_explosive(16, 16, mat::TNT, BLAST_ELECTRIC);
  ASSERT_EQ(at(g, 16, 16), mat::TNT_PRIMED_LIGHT);
  std::set<int> phases;
  // Ends one step short of the full countdown, since the next visit sets the charge off and the
  // cell would no longer be primed.
  for (int s = 1; s < PRIME_COUNTDOWN; ++s) {
    w->step();
    ASSERT_TRUE(mat::is_primed(at(g, 16, 16))) << s;
    phases.insert(at(g, 16, 16));
    EXPECT_EQ(countdown_of(charge_at(g, 16, 16)), PRIME_COUNTDOWN - s);
    EXPECT_EQ(blast_flags_of(charge_at(g, 16, 16)), BLAST_ELECTRIC);
    EXPECT_EQ(g.charge_visual_buffer[cell_index(g, 16, 16)], 4 * (PRIME_COUNTDOWN - s));
  }
  // Blinking is checked as both ids having turned up at some point; the rhythm between them is not
  // checked.
  EXPECT_EQ(phases, (std::set<int>{mat::TNT_PRIMED_LIGHT, mat::TNT_PRIMED_RED}));
  // The countdown stands at 1 here, so this one step detonates it and enters it in the chain count
  // with its flags.
  w->step();
  EXPECT_FALSE(mat::is_primed(at(g, 16, 16)));
  EXPECT_EQ(g._tnt_chain_count, 1);
  EXPECT_EQ(g._tnt_chain_flags, BLAST_ELECTRIC);
}

TEST(Explosives, PrimingNeverRestartsACountdownAndSkipsVolcanoesAndInvincible) {
  auto w = make_world(16, 16, -1, 1, 1);
  GranulGrid& g = w->grid();
  // The material is explosive as well as invincible, so only the invincible tag can be what keeps
  // it from being primed.
  g._register_material(902, Color{}, M::EXPLOSIVE | M::INVINCIBLE | M::GRAV_STATIC);
  g._set_cell(2, 2, mat::TNT_PRIMED_RED);
  g.charge_array[cell_index(g, 2, 2)] = primed_charge(BLAST_ACID, 7);
  // The id passed in is plain TNT while the cell is already primed. The refusal must therefore
  // come from what the cell holds; going by the argument would overwrite the 7 visits left and the
  // acid flag.
  g._prime_explosive(2, 2, mat::TNT, 0);
  EXPECT_EQ(charge_at(g, 2, 2), primed_charge(BLAST_ACID, 7));
  for (int id : {mat::VOLCANO, 902}) {
    g._set_cell(5, 5, id);
    g._prime_explosive(5, 5, id, 0);
    EXPECT_EQ(at(g, 5, 5), id);
  }
  g._prime_explosive(-1, 3, mat::TNT, 0);  // outside: ignored
  g._prime_explosive(3, 99, mat::TNT, 0);
}

TEST(Explosives, PrimingUnderTheInterfaceWritesNothing) {
  auto w = make_world(16, 16, 10, 1, 1);  // rows 10-15 lie under the interface
  GranulGrid& g = w->grid();
  const auto i = static_cast<std::size_t>(cell_index(g, 3, 12));
  // `_set_cell` ignores rows under the interface, so the cell and its tags are written straight
  // into the arrays. Both are needed, as the tags mirror the material of the cell.
  g.cells[i] = make_cell(mat::TNT, 0);
  g.tags_array[i] = g.material_tags_raw[mat::TNT];
  g._prime_explosive(3, 12, mat::TNT, 0);
  EXPECT_EQ(at(g, 3, 12), mat::TNT);
  EXPECT_EQ(g.charge_array[i], 0);
  EXPECT_EQ(g.charge_visual_buffer[i], 0);
  g._set_cell(3, 8, mat::TNT);  // in the playfield it is primed with its countdown and glow
  g._prime_explosive(3, 8, mat::TNT, 0);
  EXPECT_EQ(at(g, 3, 8), mat::TNT_PRIMED_LIGHT);
  EXPECT_EQ(countdown_of(charge_at(g, 3, 8)), PRIME_COUNTDOWN);
  EXPECT_EQ(g.charge_visual_buffer[static_cast<std::size_t>(cell_index(g, 3, 8))], PRIMED_GLOW);
}

// 25 charges fall due in one step: 20 explode and 5 wait in the queue. The places are all
// different, which matters because queued blasts at the same place merge into one entry.
TEST(Explosives, BudgetLetsTwentyBlastsGoAndQueuesTheRestForTheNextFrame) {
  auto w = make_world(128, 96, -1, 1, 1);
  GranulGrid& g = w->grid();
  std::vector<std::pair<int, int>> charges;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) charges.push_back({12 + 24 * i, 10 + 18 * j});
  for (auto [x, y] : charges) {
    g._set_cell(x, y, mat::CHARGE_PRIMED_LIGHT);
    g.charge_array[cell_index(g, x, y)] = primed_charge(0, 1);  // all go off on their next visit
  }
  w->step();
  EXPECT_EQ(g.explosions_this_frame, MAX_EXPLOSIONS_PER_FRAME);
  ASSERT_EQ(g._explosion_queue.size(), 5u);
  for (auto [x, y] : charges) EXPECT_EQ(at(g, x, y), mat::EMPTY);  // queued centres are cleared at once
  // Restarts the frame's count before replaying, so the count ends at the 5 replayed blasts and
  // not at 25.
  g._update_explosion_budgets(1.0 / 60.0);
  EXPECT_TRUE(g._explosion_queue.empty());
  EXPECT_EQ(g.explosions_this_frame, 5);
}

TEST(Explosives, QueueReplaysAtMostTenBlastsPerFrame) {
  auto w = make_world(64, 64, -1, 1, 1);
  GranulGrid& g = w->grid();
  // With the count already at its limit, each `_explode` below is queued instead of carried out.
  // Several tests use this to fill the queue without any blast changing the grid around it.
  g.explosions_this_frame = MAX_EXPLOSIONS_PER_FRAME;
  for (int i = 0; i < 14; ++i) g._explode(4 * i, 10, 2);
  ASSERT_EQ(g._explosion_queue.size(), 14u);
  g._update_explosion_budgets(0.016);
  // 14 waiting less 10 replayed leaves 4, which the second call clears.
  EXPECT_EQ(g._explosion_queue.size(), 4u);
  g._update_explosion_budgets(0.016);
  EXPECT_TRUE(g._explosion_queue.empty());
}

namespace {
// Shared by the whole test program, so a test clears it before installing the sink.
std::vector<std::string> queue_lines;
// Builds its own string from the view, so the line stays readable after the logger's text is gone.
void keep_queue_line(std::string_view line) { queue_lines.emplace_back(line); }
}  // namespace

// A repeat at a waiting place keeps the entry's position in the queue. The larger radius wins and
// brings its sound name, a smaller one changes neither, and the flags of all are joined.
TEST(Explosives, BlastsQueuedAtTheSamePlaceMergeKeepingTheLargestRadius) {
  auto w = make_world(64, 64, -1, 1, 1);
  GranulGrid& g = w->grid();
  g.explosions_this_frame = MAX_EXPLOSIONS_PER_FRAME;
  for (int i = 0; i < 14; ++i) g._explode(4 * i, 10, 2);
  g._explode(20, 10, 8, "big", 256);   // the sixth entry, again: larger, with water
  g._explode(20, 10, 3, "small", 64);  // and smaller, with acid
  ASSERT_EQ(g._explosion_queue.size(), 14u);
  // Entry i was queued at x = 4 * i, so x = 20 is index 5.
  const QueuedExplosion& e = g._explosion_queue[5];
  EXPECT_EQ(e.x, 20);
  EXPECT_EQ(e.radius, 8);
  EXPECT_EQ(e.sfx_action, "big");
  EXPECT_EQ(e.flags, 256 | 64);
  // After a replay the remaining entries still take in repeats at their place.
  g._update_explosion_budgets(0.016);
  // The replay restarted the count, so it is raised again to force queueing. The first ten entries
  // are gone and x = 40, 44, 48, 52 remain: the blast at 48 merges into index 2, and the one at
  // (60, 11) is appended as the fifth.
  g.explosions_this_frame = MAX_EXPLOSIONS_PER_FRAME;
  g._explode(48, 10, 5);
  g._explode(60, 11, 2);  // a new place
  ASSERT_EQ(g._explosion_queue.size(), 5u);
  EXPECT_EQ(g._explosion_queue[2].radius, 5);
  EXPECT_EQ(g._explosion_queue.back().y, 11);
}

TEST(Explosives, TheQueueStopsAtItsCapWithOneLogLine) {
  auto w = make_world(256, 256, -1, 1, 1);
  GranulGrid& g = w->grid();
  queue_lines.clear();
  engine::set_log_sink(keep_queue_line);
  g.explosions_this_frame = MAX_EXPLOSIONS_PER_FRAME;
  // With the cap of 2048 named in the log line this makes 2548 blasts, 500 of them beyond the cap.
  // The last one, number 2547, is centred on (243, 9).
  const int n = static_cast<int>(MAX_QUEUED_EXPLOSIONS) + 500;
  g._set_cell((n - 1) % 256, (n - 1) / 256, mat::STONE);  // the centre of a refused blast
  for (int i = 0; i < n; ++i) g._explode(i % 256, i / 256, 2);
  // A place already waiting still merges when the queue is full.
  g._explode(0, 0, 9);
  // Taken out before the checks, so nothing logged later reaches the vector.
  engine::set_log_sink(nullptr);
  EXPECT_EQ(g._explosion_queue.size(), MAX_QUEUED_EXPLOSIONS);
  EXPECT_EQ(g._explosion_queue.front().radius, 9);
  // 500 refusals yield a single line, so a flood of blasts cannot flood the log too.
  ASSERT_EQ(queue_lines.size(), 1u);
  EXPECT_NE(queue_lines[0].find("2048 blasts are already waiting"), std::string::npos) << queue_lines[0];
  EXPECT_EQ(at(g, (n - 1) % 256, (n - 1) / 256), mat::EMPTY);  // refused, its centre still goes
  // Drained, it takes blasts again, and a new flood is reported again.
  while (!g._explosion_queue.empty()) g._update_explosion_budgets(0.016);
  // Cleared after the drain so that only the second flood's line is counted; the refilled queue
  // must report once more.
  queue_lines.clear();
  engine::set_log_sink(keep_queue_line);
  g.explosions_this_frame = MAX_EXPLOSIONS_PER_FRAME;
  for (int i = 0; i < n; ++i) g._explode(i % 256, i / 256, 2);
  engine::set_log_sink(nullptr);
  EXPECT_EQ(g._explosion_queue.size(), MAX_QUEUED_EXPLOSIONS);
  EXPECT_EQ(queue_lines.size(), 1u);
}

// With radius 12 the core is every cell whose squared distance is at most 23. (36, 34) gives 16 +
// 4 = 20 and is emptied, (36, 35) gives 16 + 9 = 25 and stays. The comparison works both ways, so
// a hole outside the core fails as well.
TEST(Explosives, RadiusTwelveBlastEmptiesExactlyTheCoreOfAFullField) {
  auto w = make_world(64, 64, -1, 1, 1);
  GranulGrid& g = w->grid();
  fill(g, mat::STONE);
  g._explode(32, 32, 12);
  // Pushes need a free cell two steps out, so in a full field only the core empties.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const int d2 = (x - 32) * (x - 32) + (y - 32) * (y - 32);
      EXPECT_EQ(at(g, x, y) == mat::EMPTY, d2 <= 23) << x << "," << y;
    }
}

TEST(Explosives, PushesFallWithDistanceAndStopAtTheRim) {
  // A lattice of single grains, each with free cells around it.
  int pushed_inner = 0, pushed_outer = 0, inner = 0, outer = 0;
  // Whether a grain is pushed is a matter of chance, so the shares are gathered over 20 seeds
  // instead of read from one blast.
  for (int seed = 1; seed <= 20; ++seed) {
    auto w = make_world(64, 64, -1, seed, 1);
    GranulGrid& g = w->grid();
    for (int y = 2; y < 62; y += 3)
      for (int x = 2; x < 62; x += 3) g._set_cell(x, y, mat::STONE);
    const auto before = g.cells;
    g._explode(32, 32, 12);
    for (int y = 2; y < 62; y += 3)
      for (int x = 2; x < 62; x += 3) {
        const int d2 = (x - 32) * (x - 32) + (y - 32) * (y - 32);
        // A push carries a grain two cells and the lattice is three apart, so a pushed grain
        // cannot land on a neighbouring lattice place and hide that one's move.
        const bool moved = at(g, x, y) != mat::STONE;
        if (d2 > 144) {
          EXPECT_FALSE(moved);
        }
        // Starts beyond 23 to leave out the core, which is emptied outright and would count as
        // pushed.
        if (d2 > 23 && d2 <= 60) inner++, pushed_inner += moved;
        if (d2 > 100 && d2 <= 144) outer++, pushed_outer += moved;
      }
  }
  // The inner share must lead by ten percentage points, so a chance difference between the rings
  // is not enough.
  EXPECT_GT(static_cast<double>(pushed_inner) / inner, static_cast<double>(pushed_outer) / outer + 0.1);
}

TEST(Explosives, AntiExplosiveAndInvincibleCellsSurviveUntouched) {
  auto w = make_world(32, 32, -1, 1, 1);
  GranulGrid& g = w->grid();
  g._register_material(902, Color{}, M::SOLID | M::GRAV_STATIC | M::INVINCIBLE);
  g._set_cell(15, 16, mat::OBSIDIAN);
  g._set_cell(17, 16, mat::FIREWORKS);
  g._set_cell(16, 17, 902);
  // The control: stone at the same distance of one cell must vanish, which shows that the blast
  // did reach the three survivors.
  g._set_cell(16, 15, mat::STONE);
  g._explode(16, 16, 12, "explosion", BLAST_ELECTRIC);
  EXPECT_EQ(at(g, 15, 16), mat::OBSIDIAN);
  EXPECT_EQ(at(g, 17, 16), mat::FIREWORKS);  // not lit either
  EXPECT_EQ(at(g, 16, 17), 902);
  EXPECT_EQ(at(g, 16, 15), mat::EMPTY);
}

// All four targets lie within the core of a radius 12 blast, at squared distances 4 and 16, yet
// none is erased: explosives are primed and the volcano starts to erupt.
TEST(Explosives, BlastsChainWithTheirFlagsAndCustomChargesKeepTheirOwn) {
  auto w = make_world(40, 40, -1, 1, 1);
  GranulGrid& g = w->grid();
  g._register_material(900, Color{},
                       M::EXPLOSIVE | M::GRAV_STATIC | M::EXP_WATER | M::EXP_TEAM_BLUE | M::EXP_TEAM_GREEN);
  g._set_cell(22, 20, mat::TNT);
  g._set_cell(20, 24, 900);
  g._set_cell(18, 20, mat::TNT_PRIMED_RED);
  g.charge_array[cell_index(g, 18, 20)] = primed_charge(0, 17);
  g._set_cell(20, 16, mat::VOLCANO);
  g._explode(20, 20, 12, "explosion", BLAST_ELECTRIC);
  EXPECT_EQ(at(g, 22, 20), mat::TNT_PRIMED_LIGHT);
  EXPECT_EQ(blast_flags_of(charge_at(g, 22, 20)), BLAST_ELECTRIC);
  EXPECT_EQ(at(g, 20, 24), mat::CHARGE_PRIMED_LIGHT);
  // The custom charge's own tags replace the electric flag of the blast that set it off, while the
  // TNT above inherits it.
  EXPECT_EQ(blast_flags_of(charge_at(g, 20, 24)), BLAST_WATER | BLAST_TEAM_BLUE);  // first team only
  EXPECT_EQ(charge_at(g, 18, 20), primed_charge(0, 17));                           // a running countdown is kept
  EXPECT_EQ(at(g, 20, 16), mat::VOLCANO_ERUPTING);
  EXPECT_GE(charge_at(g, 20, 16), 80);
  EXPECT_LT(charge_at(g, 20, 16), 150);
}

TEST(Explosives, ElectricBlastThrowsOutwardSparks) {
  auto w = make_world(40, 40, -1, 1, 1);
  GranulGrid& g = w->grid();
  g._explode(20, 20, 12, "explosion", BLAST_ELECTRIC);
  int sparks = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if (at(g, x, y) == mat::ELECTRIC_SPARK) {
        ++sparks;
        const int c = charge_at(g, x, y), dir = spark_direction_of(c);
        EXPECT_GE(spark_energy_of(c), 60);
        EXPECT_LT(spark_energy_of(c), 100);
        // The direction points away from the centre (within one 45-degree sector).
        const int dot = SPARK_DX[dir] * (x - 20) + SPARK_DY[dir] * (y - 20);
        EXPECT_GT(dot, 0) << x << "," << y;
      }
  EXPECT_GT(sparks, 10);
  EXPECT_LE(sparks, 30);
}

TEST(Explosives, NpcOnTheCentreIsThrownStraightUpAndHurt) {
  auto w = make_world(40, 40, -1, 1, 1);
  GranulGrid& g = w->grid();
  auto npc = std::make_shared<NpcRecord>();
  npc->pos_x = 20;
  npc->pos_y = 20;
  auto far = std::make_shared<NpcRecord>();
  far->pos_x = 20;
  far->pos_y = 35;
  g.people._replace_people({npc, far});
  // The spatial hash is rebuilt whenever the list is replaced, so that lookups by place find the
  // new records.
  g.people._update_npc_spatial_hash();
  g._explode(20, 20, 12);
  EXPECT_FLOAT_EQ(npc->vx, 0.0f);
  // On the centre there is no direction away from the blast, so the throw has no sideways part;
  // negative y is up.
  EXPECT_FLOAT_EQ(npc->vy, -21.0f);
  // From the starting 100 this is a loss of 120, and health is not clamped at zero.
  EXPECT_FLOAT_EQ(npc->hp, -20.0f);
  EXPECT_EQ(npc->hit_flash, 12);
  EXPECT_EQ(npc->hit_type, "explosive");
  EXPECT_FLOAT_EQ(far->hp, 100.0f);
  // The controlled NPC takes half.
  auto hero = std::make_shared<NpcRecord>();
  hero->pos_x = 26;
  hero->pos_y = 20;
  g.people._replace_people({hero});
  g.people._update_npc_spatial_hash();
  g.people._set_controlled_npc(hero);
  g._explode(20, 20, 12);
  // Six cells out of twelve halves the 120 taken at the centre to 60, and being the controlled NPC
  // halves it again to 30.
  EXPECT_FLOAT_EQ(hero->hp, 100.0f - 30.0f);
  EXPECT_GT(hero->vx, 0.0f);
}

TEST(Explosives, NpcBlastSpawnsTeamsAsFlagged) {
  struct Case {
    std::int32_t flags;
    std::set<int> teams;
  };
  for (const Case& c :
       {Case{BLAST_NPC | BLAST_TEAM_MIXED, {0, 1, 2}}, Case{BLAST_NPC | BLAST_TEAM_GREEN, {3}}, Case{BLAST_NPC, {1}}}) {
    auto w = make_world(80, 80, -1, 3, 1);
    GranulGrid& g = w->grid();
    // A blast without a team flag uses this chosen team, which is why the last case expects team
    // 1.
    g.people._choose_people_team(1);
    std::set<int> seen;
    // Ten blasts stay below the frame's limit of 20, so none is queued and the 80 NPCs are 8 from
    // each.
    for (int i = 0; i < 10; ++i) g._explode(40, 40, 6, "", c.flags);
    for (const NpcRef& n : g.people._npcs()) seen.insert(n->team);
    EXPECT_EQ(g.people._npcs().size(), 80u);
    if (c.teams.size() == 1)
      EXPECT_EQ(seen, c.teams);
    else
      for (int t : seen) EXPECT_TRUE(c.teams.count(t)) << t;
  }
}

TEST(Explosives, NpcBlastsOnManyWorkersKeepTheCapAndUniqueIds) {
  auto w = make_world(256, 64, -1, 5, 8);
  GranulGrid& g = w->grid();
  // Primed NPC charges in every chunk column: they go off inside pass tasks running side by side.
  for (int x = 8; x < 256; x += 16)
    for (int y : {20, 44}) {
      g._set_cell(x, y, mat::CHARGE_PRIMED_LIGHT);
      g.charge_array[cell_index(g, x, y)] = primed_charge(BLAST_NPC, 1);
    }
  w->step(3);
  ASSERT_FALSE(g.people._npcs().empty());
  EXPECT_LE(g.people._npcs().size(), 101u);  // the cap is tested before each spawn
  std::set<int> ids;
  // An id handed out twice by two workers would collapse in the set and leave it smaller than the
  // list.
  for (const NpcRef& n : g.people._npcs()) ids.insert(n->id);
  EXPECT_EQ(ids.size(), g.people._npcs().size());
}

TEST(Explosives, QuakeFlagShakesTheEarthAndChainBucketsCountOnce) {
  auto w = make_world(40, 40, -1, 1, 1);
  GranulGrid& g = w->grid();
  g._explode(20, 20, 4, "", BLAST_QUAKE);
  EXPECT_EQ(g.disasters.earthquake_intensity(), 3);
  EXPECT_DOUBLE_EQ(g.disasters.earthquake_timer(), 2.0);
  g._count_chain_detonation(16, 16, BLAST_ACID);
  // 16 / 8 and 23 / 8 are both 2, so this falls in the bucket already counted: neither its count
  // nor its water flag is added. 24 / 8 is 3, a new bucket.
  g._count_chain_detonation(23, 23, BLAST_WATER);  // same 8 x 8 bucket
  g._count_chain_detonation(24, 16, 0);
  EXPECT_EQ(g._tnt_chain_count, 2);
  EXPECT_EQ(g._tnt_chain_flags, BLAST_ACID);
  EXPECT_DOUBLE_EQ(g._tnt_chain_timer, 0.6);
  // Frees the buckets but keeps the running count, so the same place counts again and 2 becomes 3.
  g._clear_tnt_buckets();
  g._count_chain_detonation(16, 16, 0);
  EXPECT_EQ(g._tnt_chain_count, 3);
}

// The field counts sounds already spent, not sounds left: 35 blasts stop it at 30, and it returns
// to 0 once the elapsed time adds up to a full second.
TEST(Explosives, BlastSoundsAreRationedPerSecond) {
  auto w = make_world(40, 40, -1, 1, 1);
  GranulGrid& g = w->grid();
  for (int i = 0; i < 35; ++i) g._explode(20, 20, 1, "explosion", 0, true);
  EXPECT_EQ(g.explosions_sfx_budget, 30);
  g._update_explosion_budgets(0.5);
  EXPECT_EQ(g.explosions_sfx_budget, 30);
  g._update_explosion_budgets(0.5);
  EXPECT_EQ(g.explosions_sfx_budget, 0);
}

TEST(Explosives, HugeRadiusAndOffGridCentreStayInsideTheGrid) {
  auto w = make_world(20, 20, 15, 1, 1);
  GranulGrid& g = w->grid();
  fill(g, mat::SAND);
  g.cells[cell_index(g, 3, 17)] = make_cell(mat::STONE, 0);  // under the interface
  g._explode(-50, 300, 400, "", BLAST_WATER | BLAST_LAVA | BLAST_GAS | BLAST_LIFE);
  // The radius spans the playfield many times over, so no sand can remain, while the stone under
  // the interface must not be touched.
  g._explode(10, 7, 1000);
  EXPECT_EQ(at(g, 3, 17), mat::STONE);
  EXPECT_EQ(count_id(g, mat::SAND), 0);
}

TEST(Explosives, ThreadedWorldWithEveryRuleKeepsWholeCellWords) {
  // Blasts, volcano discs, vortex and repeller reach across the chunk columns of other
  // workers; every cell must still hold a whole, valid word afterwards.
  auto w = make_world(160, 96, 90, 13, 8);
  GranulGrid& g = w->grid();
  g.inline_step_cells = 0;  // a world this small would otherwise be stepped on one thread
  g._register_material(900, Color{}, M::VORTEX | M::GRAV_STATIC);
  g._register_material(901, Color{}, M::REPEL | M::GRAV_STATIC);
  g._register_material(902, Color{}, M::RADIOACTIVE | M::GRAV_STATIC);
  const int ids[] = {mat::SAND, mat::WATER,        mat::LAVA,      mat::WOOD,  mat::FIRE,
                     mat::ACID, mat::TNT,          mat::GUNPOWDER, mat::GRASS, mat::OIL,
                     mat::ICE,  mat::CEMENT_FRESH, mat::METAL,     mat::EARTH, mat::FIREWORKS};
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 160; ++x)
      if ((x * 31 + y * 17) % 7 < 3) g._set_cell(x, y, ids[(x * 7 + y * 3) % std::size(ids)]);
  for (int x = 10; x < 160; x += 37) {
    g._set_cell(x, 80, mat::VOLCANO_ERUPTING);
    g.charge_array[cell_index(g, x, 80)] = 60;
  }
  g._set_cell(40, 40, 900);
  g._set_cell(120, 40, 901);
  g._set_cell(80, 20, 902);
  auto npc = std::make_shared<NpcRecord>();
  npc->pos_x = 60;
  npc->pos_y = 40;
  PeopleRig::npcs(g.people).push_back(npc);
  g.disasters._set_weather(1);
  for (int s = 0; s < 150; ++s) {
    // Buckets and budgets are renewed before each step, so blasts keep going off throughout
    // instead of stopping at the first frame's limit.
    g._clear_tnt_buckets();
    g._update_explosion_budgets(1.0 / 60.0);
    w->step();
  }
  for (std::size_t i = 0; i < g.cells.size(); ++i) {
    const std::int32_t word = g.cells[i];
    // Bits 16 to 23 belong to neither the id nor the variant and must stay zero.
    ASSERT_EQ((word >> 16) & 0xFF, 0) << i;
    ASSERT_LE(cell_variant(word), 2) << i;
    const int id = cell_id(word);
    // An empty cell must be a word of zero, without a leftover variant; any other id must be a
    // registered material, which has tags.
    ASSERT_TRUE(id == 0 ? word == 0 : g.material_tags_raw[id] != 0) << i << " holds " << id;
  }
}

TEST(Explosives, FromTheEleventhBlastOfAFrameScatterUsesItsReducedCounts) {
  auto count_water_of_blast = [](int blasts_before) {
    // A fresh world with the same seed for each call, so the blast count is the only difference
    // between the two results.
    auto w = make_world(64, 64, -1, 5, 1);
    GranulGrid& g = w->grid();
    g.explosions_this_frame = blasts_before;
    g._explode(32, 32, 20, "", BLAST_WATER);
    return count_id(g, mat::WATER);
  };
  const int normal = count_water_of_blast(0), heavy = count_water_of_blast(10);
  EXPECT_LE(heavy, 50);
  EXPECT_GT(normal, 60);
  EXPECT_LE(normal, 120);
}
