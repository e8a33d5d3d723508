// The people alone: this binary links the people's library, the world's and the engine, nothing
// else of the game. Sound, sparks and the achievements are stubs on the seams, so an NPC rule
// that reached past its seams into the rest of the game would not link here.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/frame_clock.h"
#include "engine/io/variant.h"
#include "engine/jobs/worker_pool.h"
#include "granul/npc/npc_kinds.h"
#include "granul/npc/npc_record_io.h"
#include "granul/npc/people.h"
#include "granul/sim/interaction_util.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/world.h"

namespace {
struct BarePeople {
  engine::FrameClock clock;
  engine::WorkerPool pool{1};
  World w{clock, pool};
  People p{w};
  // What the stubs heard.
  std::vector<std::string> cues;
  int sparks = 0;

  BarePeople(int width, int height) {
    w.rng.seed(5);
    w._allocate_grid(width, height);
    w._precalculate_optimization_tables();
    w._init_random_tables();
    w._register_builtin_materials();
    p._init_npc_spatial_hash();
    p.sound.cue = [this](std::string_view action, double, double, double) { cues.emplace_back(action); };
    p.sparks.add = [this](float, float, float, float, Color, float) { ++sparks; };
    p.listeners.clock_msec = [] { return std::int64_t{0}; };
  }
  // Stone from this row down.
  void floor(int row) {
    for (int y = row; y < w.grid_height; ++y)
      for (int x = 0; x < w.grid_width; ++x) w._set_cell(x, y, mat::STONE);
  }
  static NpcRef record(const std::string& type, int team, int x, int y, int id) {
    auto npc = std::make_shared<NpcRecord>();
    npc->id = id;
    npc->type = type;
    npc->team = team;
    npc->pos_x = x;
    npc->pos_y = y;
    npc->last_pos_x = x;
    return npc;
  }
  // Ticks as the frame runs them: presence and the spatial grid first.
  void tick(int n) {
    for (int i = 0; i < n; ++i) {
      p._update_zombie_presence();
      p._update_npc_spatial_hash();
      p._process_npcs(NPC_TICK_SECONDS);
    }
  }
  bool heard(const std::string& cue) const { return std::find(cues.begin(), cues.end(), cue) != cues.end(); }
};
}  // namespace

// A warrior dropped twenty rows lands on the floor with its feet on it, hurt by the fall
// (1.5 hp a row past ten), and its body is painted where it stands.
TEST(BarePeople, AWarriorFallsOntoTheFloorAndIsHurtByTheFall) {
  BarePeople b(96, 64);
  b.floor(40);
  const NpcRef n = BarePeople::record("warrior", TEAM_RED, 20, 15, 1);
  b.p._replace_people({n});
  b.tick(40);
  EXPECT_EQ(n->pos_y, 35);
  EXPECT_EQ(n->fall_depth, 0);
  EXPECT_FLOAT_EQ(n->hp, 100.0f - 15.0f);
  int body = 0;
  for (int y = 35; y < 40; ++y)
    for (int x = n->pos_x; x < n->pos_x + 2; ++x) body += (catalogue_tags(b.w, b.w._get_cell(x, y)) & GranulMaterial::NPC) != 0;
  EXPECT_GT(body, 0);
}

// Two warriors of two teams on one floor find each other and fight: blows land (the stub hears
// the hit and sees the sparks), and only the people's own seams were called for it.
TEST(BarePeople, TwoWarriorsOfTwoTeamsFight) {
  BarePeople b(96, 64);
  b.floor(40);
  const NpcRef red = BarePeople::record("warrior", TEAM_RED, 20, 35, 1);
  const NpcRef blue = BarePeople::record("warrior", TEAM_BLUE, 28, 35, 2);
  b.p._replace_people({red, blue});
  b.tick(100);
  EXPECT_TRUE(b.heard("npc_hit"));
  EXPECT_GT(b.sparks, 0);
  EXPECT_LT(std::min(red->hp, blue->hp), 100.0f);
}

// The controlled step is the people's own: told to walk right, the controlled warrior heads
// right and jumps from the floor; told to act beside an enemy it strikes once (15 hp, then the
// cooldown), and nothing moves while nobody is controlled.
TEST(BarePeople, TheControlledStepWalksJumpsAndActsAsAsked) {
  BarePeople b(96, 64);
  b.floor(40);
  const NpcRef hero = BarePeople::record("warrior", TEAM_RED, 20, 35, 1);
  const NpcRef foe = BarePeople::record("warrior", TEAM_BLUE, 26, 35, 2);
  b.p._replace_people({hero, foe});
  b.p._update_zombie_presence();
  b.p._update_npc_spatial_hash();

  b.p._step_controlled_npc({1, true, false, true}, 1.0 / 60);
  EXPECT_EQ(hero->vx, 0.0f);  // nobody is controlled
  EXPECT_EQ(foe->hp, 100.0f);

  b.p._set_controlled_npc(hero);
  b.p._step_controlled_npc({1, true, false, true}, 1.0 / 60);
  EXPECT_FLOAT_EQ(hero->vx, 2.1f * 0.5f);  // half-way to the walking speed on the ground
  EXPECT_EQ(hero->dir, 1);
  EXPECT_EQ(hero->vy, -5.5f);
  EXPECT_TRUE(b.heard("ui_click"));
  EXPECT_FLOAT_EQ(foe->hp, 85.0f);
  EXPECT_FLOAT_EQ(hero->attack_cooldown, 0.6f);
  b.p._step_controlled_npc({0, false, false, true}, 1.0 / 60);
  EXPECT_FLOAT_EQ(foe->hp, 85.0f);  // still cooling down
  EXPECT_EQ(hero->dir, 0);
}

// A stored world's records land as its cells do: moved by the offsets with the columns and rows
// they remember, their per-place timers cleared, and a record that falls off the grid dropped.
TEST(BarePeople, StoredRecordsArePlacedAtTheOffsetsOfTheirWorld) {
  BarePeople b(96, 64);
  b.p._replace_people({BarePeople::record("miner", TEAM_RED, 50, 50, 9)});
  NpcRef kept = BarePeople::record("warrior", TEAM_BLUE, 10, 20, 1);
  kept->spawn_y = 18;
  kept->last_render_x = 11;
  kept->social_timer = 3.0f;
  kept->stuck_timer = 2.0f;
  const NpcRef lost = BarePeople::record("archer", TEAM_RED, 3, 20, 2);
  b.p._place_stored_people({npc_to_variant(*kept), npc_to_variant(*lost)}, 5, -4);
  ASSERT_EQ(b.p._npcs().size(), 1u);  // the archer's column 3 - 5 is off the grid; the miner is gone
  const NpcRecord& n = *b.p._npcs()[0];
  EXPECT_EQ(n.id, 1);
  EXPECT_EQ(n.pos_x, 5);
  EXPECT_EQ(n.pos_y, 24);
  EXPECT_EQ(n.last_pos_x, 5);
  EXPECT_EQ(n.last_render_x, 6);
  EXPECT_EQ(n.spawn_y, 22);
  EXPECT_EQ(n.social_timer, 0.0f);
  EXPECT_EQ(n.stuck_timer, 0.0f);
}
