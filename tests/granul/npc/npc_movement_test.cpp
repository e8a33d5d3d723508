// Falling, landing, walking, climbing, jumping and turning.
#include <limits>

#include "granul/npc/people_rig.h"
#include "npc_fixture.h"

namespace {
// Falls on foot until it stands; returns the hit points lost.
float fall_on_foot(NpcWorld& w, const NpcRef& n) {
  const float before = n->hp;
  for (int i = 0; i < 100 && n->fall_depth >= 0; ++i) {
    const int y = n->pos_y;
    w.move(n);
    if (n->pos_y == y) break;
  }
  return before - n->hp;
}
}  // namespace

TEST(NpcMovement, FallOnFootHurtsFromTwelveRows) {
  struct Case {
    int rows;
    float loss;
  };
  for (const Case c : {Case{11, 0.0f}, Case{12, 3.0f}, Case{20, 15.0f}}) {
    NpcWorld w;
    w.floor(40);
    NpcRef n = w.add("warrior", 20, 35 - c.rows);
    EXPECT_FLOAT_EQ(fall_on_foot(w, n), c.loss) << c.rows;
    EXPECT_EQ(n->pos_y, 35);
    EXPECT_EQ(n->fall_depth, 0);
  }
}

TEST(NpcMovement, PhysicsLandingHurtsFastOrLongFalls) {
  struct Case {
    float vy;
    int fall_depth;
    bool controlled;
    float loss;
  };
  const Case cases[] = {{6.9f, 14, false, 0.0f},  {7.0f, 0, false, 5.0f},  {3.0f, 15, false, 7.5f},
                        {8.0f, 30, false, 30.0f}, {3.0f, 15, true, 3.75f}, {0.5f, 2, false, 0.0f}};
  for (const Case& c : cases) {
    NpcWorld w;
    w.floor(40);
    NpcRef n = w.add("warrior", 20, 35);
    n->vy = c.vy;
    n->fall_depth = c.fall_depth;
    if (c.controlled) w.g.people._set_controlled_npc(n);
    w.move(n, nullptr, c.controlled);
    EXPECT_FLOAT_EQ(100.0f - n->hp, c.loss) << c.vy << " " << c.fall_depth;
    EXPECT_EQ(n->hit_flash, c.loss > 0 ? 5 : 0);
    EXPECT_FLOAT_EQ(n->vy, 0.0f);
    EXPECT_EQ(n->fall_depth, 0);
  }
}

TEST(NpcMovement, ALandingThatStopsAFallMidStepEndsTheFall) {
  NpcWorld w;
  w.floor(40);
  NpcRef n = w.add("warrior", 20, 33);  // two rows above the ground
  n->vy = 8.0f;
  n->fall_depth = 60;
  w.move(n);
  EXPECT_EQ(n->pos_y, 35);
  EXPECT_EQ(n->fall_depth, 0);
  EXPECT_LT(n->hp, 100.0f);  // that landing hurts
  const float after_landing = n->hp;
  // A small hop afterwards costs nothing.
  n->vy = -2.0f;
  for (int i = 0; i < 10; ++i) w.move(n);
  EXPECT_EQ(n->pos_y, 35);
  EXPECT_FLOAT_EQ(n->hp, after_landing);
}

TEST(NpcMovement, AMinerOnTheGroundEndsItsFall) {
  NpcWorld w;
  w.floor(40);
  NpcRef n = w.add("miner", 20, 30);
  fall_on_foot(w, n);
  EXPECT_EQ(n->pos_y, 35);
  EXPECT_FLOAT_EQ(n->hp, 100.0f);  // a miner takes no landing damage on foot
  EXPECT_EQ(n->fall_depth, 0);
  n->vy = -2.0f;
  for (int i = 0; i < 10; ++i) w.move(n);
  EXPECT_FLOAT_EQ(n->hp, 100.0f);
}

TEST(NpcMovement, VelocitiesAreCappedSoOneStepStaysShort) {
  NpcWorld w(96, 96);
  NpcRef n = w.add("warrior", 40, 50);
  n->vx = 30.0f;
  n->vy = -30.0f;
  w.move(n);
  EXPECT_EQ(n->pos_x, 48);
  EXPECT_EQ(n->pos_y, 42);
  // A velocity that is not a number (a damaged save) stops the body instead of moving it.
  n->vx = std::numeric_limits<float>::quiet_NaN();
  n->vy = std::numeric_limits<float>::infinity();
  w.move(n);
  EXPECT_EQ(n->pos_x, 48);
  EXPECT_EQ(n->pos_y, 42);
  EXPECT_FLOAT_EQ(n->vx, 0.0f);
  EXPECT_FLOAT_EQ(n->vy, 1.0f);  // gravity takes over
}

TEST(NpcMovement, ControlledNpcFallsWhenItsFloorVanishes) {
  NpcWorld w;
  w.floor(40);
  NpcRef n = w.add("warrior", 20, 35);
  w.g.people._set_controlled_npc(n);
  w.move(n, nullptr, true);
  EXPECT_EQ(n->pos_y, 35);
  w.fill(0, 40, w.g.grid_width - 1, 45, mat::EMPTY);
  for (int i = 0; i < 4; ++i) w.move(n, nullptr, true);
  EXPECT_GT(n->pos_y, 35);
}

TEST(NpcMovement, SinksThroughFireSmokeSteamPlantsAndOtherNpcs) {
  for (int id : {mat::FIRE, mat::SMOKE, mat::STEAM, mat::GRASS, 1001}) {
    NpcWorld w;
    w.floor(41);
    w.fill(0, 40, w.g.grid_width - 1, 40, id);
    NpcRef n = w.add("warrior", 20, 35);
    w.move(n);
    EXPECT_EQ(n->pos_y, 36) << id;
  }
}

TEST(NpcMovement, ClimbsThreeRowsInOneTickAndJumpsHigherWalls) {
  NpcWorld w;
  w.floor(40);
  w.fill(12, 37, 40, 39, mat::STONE);  // a step of three rows
  NpcRef n = w.add("warrior", 10, 35, TEAM_RED, 1);
  w.move(n);
  EXPECT_EQ(n->pos_x, 11);
  EXPECT_EQ(n->pos_y, 32);

  NpcWorld v;
  v.floor(40);
  v.fill(12, 34, 40, 39, mat::STONE);  // a wall of six rows
  NpcRef j = v.add("warrior", 10, 35, TEAM_RED, 1);
  v.move(j);
  EXPECT_EQ(j->pos_x, 10);
  EXPECT_FLOAT_EQ(j->vy, -5.2f);
  EXPECT_FLOAT_EQ(j->vx, 3.4f);
  for (int i = 0; i < 12; ++i) v.move(j);
  EXPECT_GE(j->pos_x, 12);  // over the wall and on top of it
  EXPECT_LE(j->pos_y, 29);

  NpcWorld u;
  u.floor(40);
  u.fill(12, 0, 40, 39, mat::STONE);  // a cliff face too high to jump: turn back
  NpcRef t = u.add("warrior", 10, 35, TEAM_RED, 1);
  u.move(t);
  EXPECT_EQ(t->dir, -1);
}

TEST(NpcMovement, JumpsShortHazardsAndTurnsBackFromLongOnes) {
  NpcWorld w;
  w.floor(40);
  w.fill(15, 39, 17, 39, mat::ACID);  // acid three columns ahead of the front edge
  NpcRef n = w.add("warrior", 10, 35, TEAM_RED, 1);
  w.move(n);
  EXPECT_FLOAT_EQ(n->vy, -4.8f);
  EXPECT_FLOAT_EQ(n->vx, 3.6f);

  NpcWorld v;
  v.floor(40);
  v.fill(14, 39, 60, 39, mat::ACID);
  NpcRef t = v.add("warrior", 10, 35, TEAM_RED, 1);
  v.move(t);
  EXPECT_EQ(t->dir, -1);
  EXPECT_EQ(t->current_emoji, "😨");
  EXPECT_EQ(t->pos_x, 10);
}

TEST(NpcMovement, CliffsTurnAWandererButNotAChaser) {
  NpcWorld w(96, 80);
  w.fill(0, 40, 11, 79, mat::STONE);  // a ledge ending at column 11, the floor far below
  w.fill(0, 70, 95, 79, mat::STONE);
  NpcRef n = w.add("warrior", 10, 35, TEAM_RED, 1);
  w.move(n);
  EXPECT_EQ(n->dir, -1);
  EXPECT_EQ(n->pos_x, 10);
  NpcRef chaser = w.add("warrior", 10, 35, TEAM_RED, 1);
  NpcRef prey = w.add("warrior", 40, 65, TEAM_BLUE);
  PeopleRig::npcs(w.g.people).erase(w.g.people._npcs().begin());
  w.move(chaser, prey);
  EXPECT_EQ(chaser->pos_x, 11);
}

TEST(NpcMovement, BumpsIntoAnAllyTurnBackFiveTimesThenHopOver) {
  NpcWorld w;
  w.floor(40);
  NpcRef ally = w.add("warrior", 12, 35);
  NpcRef n = w.add("warrior", 10, 35, TEAM_RED, 1);
  int turns = 0;
  for (int bump = 0; bump < 5; ++bump) {
    n->dir = 1;
    n->pos_x = 10;
    // The tested column is one or two ahead at random; both touch the ally.
    w.move(n);
    turns += n->dir == -1;
  }
  EXPECT_EQ(turns, 5);
  EXPECT_EQ(n->bump_counter, 5);
  n->dir = 1;
  w.move(n);
  EXPECT_FLOAT_EQ(n->vy, -4.0f);
  EXPECT_FLOAT_EQ(n->vx, 2.5f);
  EXPECT_EQ(n->bump_counter, 0);
}

TEST(NpcMovement, GravityAirControlAndGroundFriction) {
  NpcWorld w;
  w.floor(40);
  NpcRef n = w.add("warrior", 20, 10, TEAM_RED, 1);
  n->vy = 0.5f;  // in the air, steering toward its walking direction
  w.move(n);
  EXPECT_EQ(n->pos_y, 11);
  EXPECT_FLOAT_EQ(n->vy, 1.5f);
  EXPECT_FLOAT_EQ(n->vx, 3.5f * 0.15f * 0.99f);
  EXPECT_EQ(n->fall_depth, 1);
  NpcRef g = w.add("warrior", 40, 35, TEAM_RED, 0);
  g->vx = 2.0f;  // sliding on the ground
  w.move(g);
  EXPECT_EQ(g->pos_x, 42);
  EXPECT_FLOAT_EQ(g->vx, 1.2f);
  g->vx = 0.3f;
  w.move(g);
  EXPECT_FLOAT_EQ(g->vx, 0.0f);  // 0.18 is below the rest threshold
}
