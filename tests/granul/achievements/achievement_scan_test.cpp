// Each step of the rolling scan against a small fixture that meets its condition and one that
// just misses it.
#include <functional>

#include "achievements/achievement_fixture.h"
#include "granul/disasters/disasters_rig.h"
#include "granul/paint/paint_rig.h"
#include "granul/progress/achievement_catalogue.h"
#include "granul/progress/progress.h"
#include "granul/sim/charge_word.h"
#include "granul/sim/material_ids.h"

namespace {

// Builds small worlds that meet or narrowly miss a condition and runs the scan on them, step by
// step or through the frame clock. The table in cases() pairs an id with the step that must find
// it and two setups; two tests walk it, one for the hits and one for the misses. The later tests
// use _advance_progress() to check when steps run and how the count of chained blasts grows and
// fades. Unlocks are kept on disk, so the table tests begin each case with blank_world(), and a
// setup must come after it because it replaces the grid.
void teams(GranulGrid& g, int team, int count, const std::string& type = "warrior") {
  for (int i = 0; i < count; ++i) add_npc(g, team, type);
}

// The condition needs both fields: a running dance timer alone does not count, as the near miss
// for "party_rock" shows.
void dancers(GranulGrid& g, int team, int count) {
  for (int i = 0; i < count; ++i) {
    NpcRef n = add_npc(g, team);
    n->dance_timer = 2.0f;
    n->recently_celebrated = true;
  }
}

// Lattice cell k: the k-th sampled cell of a 64-wide grid (every 4th column of every 4th row).
void put_sampled(GranulGrid& g, int k, int id) { put(g, (k % 16) * 4, (k / 16) * 4, id); }

using Setup = std::function<void(GranulGrid&)>;

// A hit must unlock its own id and nothing else, "special_boom" excepted. A near miss should fail
// by as little as possible, so that a limit moved by one is noticed.
struct Case {
  const char* id;
  int step;
  Setup meets;
  Setup misses;
};

const std::vector<Case>& cases() {
  // Built once and shared by both tests; the setups capture nothing and work on the grid they are
  // given, so they can be run on one new world after another.
  static const std::vector<Case> all = {
      {"massive_fight", 0,
       [](GranulGrid& g) {
         teams(g, -1, 10, "zombie");  // the zombies count as a team
         teams(g, 0, 10);
       },
       [](GranulGrid& g) {
         teams(g, -1, 10, "zombie");
         teams(g, 0, 9);
         add_npc(g, 0, "warrior", 0.0f);  // the dead do not fight
       }},
      {"party_rock", 0, [](GranulGrid& g) { dancers(g, 1, 20); },
       [](GranulGrid& g) {
         // 38 dancers in two teams are not enough, since teams are not added together. The tired
         // one would be the twentieth of team 1.
         dancers(g, 1, 19);
         dancers(g, 2, 19);
         NpcRef tired = add_npc(g, 1);
         tired->dance_timer = 1.0f;  // dancing, but not after a celebration
       }},
      {"electrifying", 0,
       [](GranulGrid& g) {
         // Column 8 and row 12 are both multiples of 4, so the scan samples this cell; its charge
         // sits at index 12 * 64 + 8 = 776.
         put(g, 8, 12, mat::WATER);
         g.charge_array[12 * 64 + 8] = 3;
       },
       [](GranulGrid& g) {
         put(g, 9, 12, mat::WATER);  // charged water off the lattice
         g.charge_array[12 * 64 + 9] = 90;
         put(g, 8, 12, MUSIC_ID_START + 2);  // a music block is never water
         g.charge_array[12 * 64 + 8] = 90;
         put(g, 12, 12, mat::WATER);  // water on the lattice without charge
       }},
      {"god", 1,
       [](GranulGrid& g) {
         for (std::size_t k = 0; k < GOD_MATERIALS.size(); ++k)
           put_sampled(g, static_cast<int>(k) * 3, GOD_MATERIALS[k]);
       },
       [](GranulGrid& g) {
         for (std::size_t k = 0; k + 1 < GOD_MATERIALS.size(); ++k)
           put_sampled(g, static_cast<int>(k) * 3, GOD_MATERIALS[k]);
         // Sampled cell 100 is column 16, row 24. As 100 is no multiple of 3, it overwrites none
         // of the materials placed above.
         put_sampled(g, 100, MUSIC_ID_START + GOD_MATERIALS.back());  // a note whose offset is the last id
         put(g, 1, 1, GOD_MATERIALS.back());                          // and the id itself off the lattice
       }},
      {"paint", 2,
       [](GranulGrid& g) {
         // The background is replaced first and the reference then refers to the stored image, so
         // the pixels written below land in the world's own picture.
         engine::Image& bg = PaintRig::background(g.paint) = engine::Image(64, 64);
         for (int k = 0; k < 4; ++k) {
           // Four colours on sampled cells of row 0, at columns 0, 4, 8 and 12; the background
           // gets four reds at the same columns of row 8: 20, 80, 140 and 200.
           g.cell_paint_colors[static_cast<std::size_t>(k * 4)] = 0x11223300 + k + 1;
           std::uint8_t* px = bg.at(k * 4, 8);
           px[0] = static_cast<std::uint8_t>(60 * k + 20);
           px[3] = 255;
         }
       },
       [](GranulGrid& g) {
         engine::Image& bg = PaintRig::background(g.paint) = engine::Image(64, 64);
         for (int k = 0; k < 4; ++k) g.cell_paint_colors[static_cast<std::size_t>(k * 4)] = 0x11223300 + k + 1;
         // The cells still have their four colours, but the background has only three that count.
         // Each pixel after this loop would be the fourth if its own rule were dropped.
         for (int k = 0; k < 3; ++k) {
           std::uint8_t* px = bg.at(k * 4, 8);
           px[1] = static_cast<std::uint8_t>(60 * k + 20);
           px[3] = 255;
         }
         bg.at(20, 8)[3] = 255;  // black does not count
         std::uint8_t* faint = bg.at(24, 8);
         faint[2] = 200;
         faint[3] = 20;                        // nor a nearly transparent pixel
         bg.at(25, 8)[0] = 200;                // nor one off the lattice
         bg.at(25, 8)[3] = 255;
       }},
      {"tsunami_master", 3,
       [](GranulGrid& g) {
         for (int k = 0; k < 4; ++k) put_sampled(g, k, std::array{mat::WATER, mat::OIL, mat::LAVA, mat::ACID}[k]);
         DisastersRig::levels(g.disasters).tsunami_intensity = 2;
       },
       [](GranulGrid& g) {
         for (int k = 0; k < 4; ++k) put_sampled(g, k, std::array{mat::WATER, mat::OIL, mat::LAVA, mat::ACID}[k]);
         // the four liquids, but no tsunami
       }},
      {"good_night", 4,
       [](GranulGrid& g) {
         for (int i = 0; i < 12; ++i) {
           NpcRef n = add_npc(g, i % 4);
           n->current_emoji = "\xF0\x9F\x98\xB4";
           n->is_lying = true;
         }
       },
       [](GranulGrid& g) {
         for (int i = 0; i < 12; ++i) {
           // The first of the twelve sleepers is dead, which leaves eleven.
           NpcRef n = add_npc(g, i % 4, "warrior", i == 0 ? 0.0f : 100.0f);
           n->current_emoji = "\xF0\x9F\x98\xB4";
           n->is_lying = true;
         }
       }},
      {"volcano_giant", 5,
       [](GranulGrid& g) {
         // 175 cells on even columns and rows, 32 to a row. Both kinds alternate, so the total is
         // reached only if both are counted.
         for (int k = 0; k < 175; ++k) put(g, (k % 32) * 2, (k / 32) * 2, k % 2 ? mat::VOLCANO : mat::VOLCANO_ERUPTING);
         g.is_volcano_active = true;
       },
       [](GranulGrid& g) {
         for (int k = 0; k < 174; ++k) put(g, (k % 32) * 2, (k / 32) * 2, mat::VOLCANO);
         // The row is (2 * k) % 64, so these writes fill the 32 even rows of column 1 and then go
         // over some of them again.
         for (int k = 0; k < 50; ++k) put(g, 1, 2 * k % 64, mat::VOLCANO);  // odd columns are not weighed
         // An even column, clear of the cells above: it would be number 175 if a lava bomb counted
         // as volcano.
         put(g, 40, 40, mat::LAVA_BOMB);
         g.is_volcano_active = true;
       }},
      {"boom", 6, [](GranulGrid& g) { g._tnt_chain_count = 20; }, [](GranulGrid& g) { g._tnt_chain_count = 19; }},
      {"special_boom", 6,
       [](GranulGrid& g) {
         g._tnt_chain_count = 25;
         g._tnt_chain_flags = BLAST_ACID | BLAST_ELECTRIC | BLAST_WATER;
       },
       [](GranulGrid& g) {
         // The chain is longer than in the meeting setup, so only the missing kinds of blast hold
         // this one back.
         g._tnt_chain_count = 30;
         g._tnt_chain_flags = BLAST_ACID;
       }},
      {"short_circuit", 7,
       [](GranulGrid& g) {
         for (int i = 0; i < 10; ++i) {
           NpcRef n = add_npc(g, i % 4);
           n->hit_flash = 3;
           n->hit_type = "electric";
         }
       },
       [](GranulGrid& g) {
         for (int i = 0; i < 10; ++i) {
           NpcRef n = add_npc(g, i % 4);
           // NPC 0 has no flash left and NPC 1 was hit by fire, so eight of the ten count.
           n->hit_flash = i == 0 ? 0 : 3;
           n->hit_type = "electric";
           if (i == 1) n->hit_type = "fire";
         }
       }},
      {"world_war", 8,
       [](GranulGrid& g) {
         for (int t = 0; t < 4; ++t) teams(g, t, 5);
       },
       [](GranulGrid& g) {
         // 31 living NPCs are more than the 20 that suffice above, but the team with four shows
         // that the limit applies to each team and not to the sum.
         for (int t = 0; t < 3; ++t) teams(g, t, 9);
         teams(g, 3, 4);
         add_npc(g, 3, "warrior", -5.0f);
       }},
      {"supreme_alchemist", 9,
       [](GranulGrid& g) {
         // Cells 40 to 42 are columns 32, 36 and 40 of row 8, all sampled. The near miss puts its
         // third id at (2, 2), between the sampled cells.
         for (int k = 0; k < 3; ++k) put_sampled(g, 40 + k, 900 + k);
       },
       [](GranulGrid& g) {
         put_sampled(g, 40, 900);
         put_sampled(g, 41, 901);
         put(g, 2, 2, 902);
       }},
      {"war-z", 10,
       [](GranulGrid& g) {
         teams(g, -1, 3, "zombie");
         teams(g, -1, 3, "zombie_tank");
         for (int t = 0; t < 4; ++t) teams(g, t, 3);
       },
       [](GranulGrid& g) {
         teams(g, -1, 3, "zombie");
         teams(g, 0, 3, "zombie_tank");  // tanks never count for their team
         add_npc(g, -1, "zombie_tank", 0.0f);
         for (int t = 0; t < 3; ++t) teams(g, t, 3);
         // Two living members here against three in the meeting setup; the other teams have their
         // three.
         teams(g, 3, 2);
       }},
      {"dancing-rain", 11,
       [](GranulGrid& g) {
         add_npc(g, 2);
         g.disasters._set_acid_rain(1);
       },
       [](GranulGrid& g) {
         teams(g, 1, 5);  // NPCs alive, but no acid rain
         g.disasters._set_acid_rain(0);
       }},
      {"great-bomber", 12, [](GranulGrid& g) { DisastersRig::bomber(g.disasters).bombardero_intensity = 3; },
       [](GranulGrid& g) { DisastersRig::bomber(g.disasters).bombardero_intensity = 2; }},
  };
  return all;
}

}  // namespace

TEST_F(AchievementWorld, EachScanStepFindsItsAchievementAndNoOtherStepDoes) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.id);
    blank_world();
    c.meets(*g);
    // The other steps go first: once the right one has run, the id is unlocked and a wrong finder
    // could no longer be told apart.
    for (int step = 0; step < ACHIEVEMENT_SCAN_STEPS; ++step)
      if (step != c.step) g->progress._check_achievement_step(step);
    EXPECT_FALSE(unlocked(c.id)) << "found by another step";
    g->progress._check_achievement_step(c.step);
    EXPECT_TRUE(unlocked(c.id));
    // A chain long enough for "special_boom" is long enough for "boom" as well.
    EXPECT_EQ(unlocked_count(), std::string(c.id) == "special_boom" ? 2 : 1);
  }
}

TEST_F(AchievementWorld, ANearMissUnlocksNothing) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.id);
    blank_world();
    c.misses(*g);
    for (int step = 0; step < ACHIEVEMENT_SCAN_STEPS; ++step) g->progress._check_achievement_step(step);
    // Only the case's own id is checked, because a near miss may earn another: 30 blasts without
    // the special kinds still unlock "boom".
    EXPECT_FALSE(unlocked(c.id));
  }
}

TEST_F(AchievementWorld, TheScanRunsOneStepPerFrameEveryTwoSeconds) {
  const double dt = 1.0 / 60.0;
  std::vector<int> steps_run;
  for (int frame = 0; frame < 60 * 5; ++frame) {
    // -1 means that no scan is running. A frame going from -1 to 1 ran step 0, one going from 5 to
    // 6 ran step 5, and a return to -1 ran the last step.
    const int before = g->progress._scan_step();
    g->_advance_progress(dt);
    const int after = g->progress._scan_step();
    // A frame runs the step it starts with (or step 0 when the scan starts) and no other.
    if (before != -1 || after != -1) steps_run.push_back(after == -1 ? ACHIEVEMENT_SCAN_STEPS - 1 : after - 1);
  }
  ASSERT_EQ(steps_run.size(), 2u * ACHIEVEMENT_SCAN_STEPS);
  for (std::size_t i = 0; i < steps_run.size(); ++i)
    EXPECT_EQ(steps_run[i], static_cast<int>(i % ACHIEVEMENT_SCAN_STEPS));
}

TEST_F(AchievementWorld, EachFrameOfAScanRunsOnlyItsOwnStep) {
  // Conditions of steps 0, 6 and 12 hold from the start; each is found on its own frame.
  teams(*g, 0, 10);
  teams(*g, 1, 10);
  g->_tnt_chain_count = 20;
  // The first call below advances by a whole scan interval, which would fade the chain long before
  // step 6 looks at it; the long timer keeps it alive.
  g->_tnt_chain_timer = 60.0;
  DisastersRig::bomber(g->disasters).bombardero_intensity = 3;
  std::vector<std::string> found_per_frame;
  for (int frame = 0; frame < ACHIEVEMENT_SCAN_STEPS; ++frame) {
    const std::size_t before = g->progress._requested_unlocks().size();
    // The first frame is the one the scan's interval ends on.
    g->_advance_progress(frame == 0 ? ACHIEVEMENT_SCAN_INTERVAL : 1.0 / 60.0);
    std::string found;
    for (std::size_t k = before; k < g->progress._requested_unlocks().size(); ++k)
      found += g->progress._requested_unlocks()[k];
    found_per_frame.push_back(found);
  }
  // The other entries stay empty, so a find on any other frame fails the comparison, as do two
  // finds on one frame, whose ids would be joined.
  std::vector<std::string> expected(ACHIEVEMENT_SCAN_STEPS);
  expected[0] = "massive_fight";
  expected[6] = "boom";
  expected[12] = "great-bomber";
  EXPECT_EQ(found_per_frame, expected);
}

TEST_F(AchievementWorld, TheChainFadesSixTenthsOfASecondAfterItsLastCount) {
  for (int b = 0; b < 19; ++b) g->_count_chain_detonation(b * 8, 0, 0);
  EXPECT_EQ(g->_tnt_chain_count, 19);
  int frames = 0;
  // The limit of 120 frames ends the loop if the chain never fades, and the check on 36 then fails
  // instead of hanging.
  while (g->_tnt_chain_count > 0 && frames < 120) {
    g->_clear_tnt_buckets();
    g->_advance_progress(1.0 / 60.0);
    ++frames;
  }
  EXPECT_EQ(frames, 36);  // 0.6 s of 60 frames a second
  EXPECT_EQ(g->_tnt_chain_flags, 0);
  // A second later five more make a chain of five, not twenty-four.
  for (int f = 0; f < 24; ++f) g->_advance_progress(1.0 / 60.0);
  g->_clear_tnt_buckets();
  for (int b = 0; b < 5; ++b) g->_count_chain_detonation(b * 8, 8, BLAST_ACID | BLAST_ELECTRIC);
  EXPECT_EQ(g->_tnt_chain_count, 5);
  g->progress._check_achievement_step(6);
  // The limit is 20, so a chain still carrying the old 19 would stand at 24 and unlock it.
  EXPECT_FALSE(unlocked("boom"));
}

TEST_F(AchievementWorld, ThirtyPlainBlastsInAChainUnlockBoomButNotSpecialBoom) {
  for (int b = 0; b < 30; ++b) {
    g->_clear_tnt_buckets();
    // Blasts alternate between plain and acid, so the chain gathers a single flag. They come one
    // frame apart, far less than the 0.6 s after which it fades.
    g->_count_chain_detonation(b % 8 * 8, b / 8 * 8, b % 2 ? BLAST_ACID : 0);
    g->_advance_progress(1.0 / 60.0);
  }
  EXPECT_EQ(g->_tnt_chain_count, 30);
  g->progress._check_achievement_step(6);
  EXPECT_TRUE(unlocked("boom"));
  EXPECT_FALSE(unlocked("special_boom"));
}
