// Fighting, healing, the zombies' hunt, projectiles and miners.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "granul/npc/people_rig.h"
#include "granul/progress/progress.h"
#include "npc_fixture.h"

namespace {
// Scans the whole grid, so it finds stray cells wherever they ended up.
int count_cells(const GranulGrid& g, int id) {
  int n = 0;
  for (auto w : g.cells) n += cell_id(w) == id;
  return n;
}
}  // namespace

// Seven hits for 100 health means over 14 a hit on average, against 9 for the controlled NPC. The
// limit of 20 keeps the loop from running on if hits stopped doing damage.
TEST(NpcCombat, SevenHitsFellAHundredAndTheControlledTakeLess) {
  NpcWorld w;
  w.floor(40);
  auto a = w.add("warrior", 20, 35, TEAM_RED);
  auto v = w.add("warrior", 24, 35, TEAM_BLUE);
  int hits = 0;
  while (v->alive() && hits < 20) {
    // The attacker is put back before each hit, so nothing that moved it can change the distance
    // for the next one.
    a->pos_x = 20;
    a->pos_y = 35;
    w.g.people._attack_npc(*a, *v);
    ++hits;
  }
  EXPECT_EQ(hits, 7);
  EXPECT_EQ(v->hit_type, "normal");
  // Hits on the dead do nothing.
  const float hp = v->hp;
  w.g.people._attack_npc(*a, *v);
  EXPECT_EQ(v->hp, hp);

  auto c = w.add("warrior", 60, 35, TEAM_BLUE);
  w.g.people._set_controlled_npc(c);
  w.g.people._attack_npc(*a, *c);
  EXPECT_FLOAT_EQ(c->hp, 91.0f);
}

TEST(NpcCombat, AHitOnAnArcherThrowsTheAttackerBack) {
  NpcWorld w;
  w.floor(40);
  auto a = w.add("warrior", 20, 35, TEAM_RED);
  auto v = w.add("archer", 30, 35, TEAM_BLUE);
  w.rebuild();
  w.g.people._attack_npc(*a, *v);
  EXPECT_LT(a->vy, 0.0f);
  // The archer stands to the right, so the attacker is thrown to the left and up, while the archer
  // itself is not pushed sideways.
  EXPECT_FLOAT_EQ(a->vx, -3.5f);
  EXPECT_EQ(v->vx, 0.0f);
}

TEST(NpcZombies, AKillingBiteConvertsAtOnceAndAFifthRiseAsTanks) {
  NpcWorld w(96, 64, 5);
  w.floor(40);
  auto z = w.add("zombie", 20, 35);
  auto v = w.add("warrior", 23, 35, TEAM_BLUE);
  // With 10 health left a single bite is enough to kill. The victim then never counts as dead: the
  // same record changes its kind and team and gets full health.
  v->hp = 10.0f;
  w.g.people._attack_npc(*z, *v);
  EXPECT_TRUE(People::_is_zombie(*v));
  EXPECT_EQ(v->team, TEAM_ZOMBIES);
  EXPECT_EQ(v->hp, v->max_hp);
  EXPECT_FALSE(w.g.progress._requested_unlocks().empty());
  EXPECT_EQ(w.g.progress._requested_unlocks().front(), "patient-zero");

  int tanks = 0;
  // For a chance of 0.2 over 2000 conversions the standard deviation is about 0.009, so the
  // tolerance of 0.03 is more than three of them wide.
  const int n = 2000;
  for (int i = 0; i < n; ++i) {
    // Every conversion needs a new record, as one that was converted before would already be a
    // zombie.
    NpcRecord r;
    w.g.people._convert_to_zombie(r);
    tanks += npc_kind(r) == NpcKind::ZombieTank;
    if (npc_kind(r) == NpcKind::ZombieTank) {
      EXPECT_GE(r.max_hp, 280.0f);
      EXPECT_LE(r.max_hp, 320.0f);
    }
  }
  EXPECT_NEAR(tanks / double(n), 0.2, 0.03);
}

TEST(NpcMedic, HealsItsWoundedAllyOncePerSecondUpToItsMaximum) {
  NpcWorld w;
  w.floor(40);
  auto medic = w.add("medic", 20, 35, TEAM_GREEN);
  auto ally = w.add("warrior", 30, 35, TEAM_GREEN);
  ally->hp = 40.0f;
  int heals = 0;
  float last = ally->hp;
  for (int tick = 0; tick < 60; ++tick) {
    // Both are put back to ten cells apart before every tick, so walking cannot take the ally out
    // of the medic's reach.
    medic->pos_x = 20;
    ally->pos_x = 30;
    w.tick();
    // Counts rises in health rather than calls. From 40 it goes to 65, 90 and then 100, where the
    // last heal is cut from 25 to 10.
    if (ally->hp > last) ++heals;
    last = ally->hp;
  }
  // Twenty ticks a second: three heals in sixty ticks, 25 each, stopping at 100.
  EXPECT_EQ(heals, 3);
  EXPECT_FLOAT_EQ(ally->hp, 100.0f);
}

// Speed grows with the distance between two limits. 70 cells give 105, which is 1.5 for each cell,
// while 10 cells are raised to 90 and 200 cells are cut to 150. To the left the same holds with
// the sign turned.
TEST(NpcProjectiles, AnArrowStartsBesideTheArcherWithItsSpeedClamped) {
  NpcWorld w(400, 64);
  auto archer = w.add("archer", 100, 30, TEAM_RED);
  struct Case {
    int target_x;
    float vx;
  } cases[] = {{110, 90.0f}, {170, 105.0f}, {300, 150.0f}, {40, -90.0f}};
  for (const Case& c : cases) {
    // Emptied for every case, so that index 0 is the arrow just shot.
    PeopleRig::projectiles(w.g.people).clear();
    auto target = std::make_shared<NpcRecord>();
    target->pos_x = c.target_x;
    target->pos_y = 30;
    w.g.people._shoot_arrow(*archer, *target);
    ASSERT_EQ(w.g.people._projectiles().size(), 1u);
    const ProjectileRecord& p = w.g.people._projectiles()[0];
    EXPECT_EQ(p.type, "arrow");
    EXPECT_FLOAT_EQ(p.vx, c.vx) << c.target_x;
    // The arrow starts two columns to the side it flies to and one row below the archer's
    // position. A later test relies on this to block an arrow at birth.
    EXPECT_FLOAT_EQ(p.x, 100.0f + (c.vx > 0 ? 2.0f : -2.0f));
    EXPECT_FLOAT_EQ(p.y, 31.0f);
    EXPECT_GE(p.vy, -280.0f);
    EXPECT_LE(p.vy, 40.0f);
  }
  // A dead archer shoots nothing, whatever the target.
  archer->hp = 0.0f;
  PeopleRig::projectiles(w.g.people).clear();
  w.g.people._shoot_arrow(*archer, *archer);
  EXPECT_TRUE(w.g.people._projectiles().empty());
}

TEST(NpcProjectiles, ABombFliesByItsDroppersRuleAndWithoutOneIsDropped) {
  NpcWorld w(120, 64);
  ProjectileRecord bomb;
  bomb.type = ProjectileKind::BomberBomb;
  bomb.x = 60.0f;
  bomb.y = 10.0f;
  bomb.life = 5.0f;
  int frames = 0;
  // The rule moves the bomb itself and returns true once the bomb is spent, which takes it off the
  // list. It captures a local counter by reference, so it must not be called after this test has
  // ended.
  w.g.people.bomb_flight = [&frames](ProjectileRecord& b, double) {
    b.y += 1.0f;
    return ++frames == 3;  // spent on its third frame
  };
  w.g.people._launch_projectile(bomb);
  for (int i = 0; i < 2; ++i) w.g.people._process_projectiles(1.0 / 60);
  ASSERT_EQ(w.g.people._projectiles().size(), 1u);
  EXPECT_FLOAT_EQ(w.g.people._projectiles()[0].y, 12.0f);
  w.g.people._process_projectiles(1.0 / 60);
  EXPECT_TRUE(w.g.people._projectiles().empty());
  EXPECT_EQ(frames, 3);

  // Without a rule the bomb cannot fly, and the next pass removes it instead of leaving it in the
  // list for good.
  w.g.people.bomb_flight = nullptr;
  w.g.people._launch_projectile(bomb);
  w.g.people._process_projectiles(1.0 / 60);
  EXPECT_TRUE(w.g.people._projectiles().empty());
}

TEST(NpcProjectiles, NoArrowCellOutlivesItsArrow) {
  // Ends of every kind: a hit, a wall, the world's edge, a wall at birth, and running out of life.
  NpcWorld w(200, 80);
  w.floor(70);
  w.fill(150, 0, 152, 69, mat::STONE);
  auto archer = w.add("archer", 40, 60, TEAM_RED);
  auto enemy = w.add("warrior", 120, 65, TEAM_BLUE);
  w.rebuild();
  w.g.people._shoot_arrow(*archer, *enemy);  // toward the enemy
  // This target is a bare record that was never added to the world. It only gives the arrow a
  // direction, here to column 400 in a world 200 wide, so the wall comes first.
  auto far = std::make_shared<NpcRecord>();
  far->pos_x = 400;
  far->pos_y = 10;
  w.g.people._shoot_arrow(*archer, *far);  // toward the wall and beyond
  auto back = std::make_shared<NpcRecord>();
  back->pos_x = -300;
  back->pos_y = 0;
  w.g.people._shoot_arrow(*archer, *back);  // out of the world
  // The archer is at 40, 60, so a shot to the right starts at 42, 61, exactly where this stone
  // goes. It is set only now, because the two shots to the right before it needed the cell free.
  w.g._set_cell(42, 61, mat::STONE);
  w.g.people._shoot_arrow(*archer, *enemy);  // blocked where it starts
  // The limit of 400 frames is more than six seconds. An arrow that never ended would fail the
  // check below rather than hang the test.
  for (int f = 0; f < 400 && !w.g.people._projectiles().empty(); ++f) {
    w.rebuild();
    w.g.people._lift_projectiles();
    w.world->step();
    w.g.people._process_projectiles(1.0 / 60);
  }
  EXPECT_TRUE(w.g.people._projectiles().empty());
  EXPECT_EQ(count_cells(w.g, ARROW_ID), 0);
}

// An arrow remembers the cells it was drawn in, but by the next frame something else may be there.
// Clearing such a cell without looking at its content would delete the water.
TEST(NpcProjectiles, ALiftLeavesWhatMovedIntoTheArrowsCell) {
  NpcWorld w(200, 80);
  auto archer = w.add("archer", 40, 60, TEAM_RED);
  auto far = std::make_shared<NpcRecord>();
  far->pos_x = 160;
  far->pos_y = 60;
  w.g.people._shoot_arrow(*archer, *far);
  w.g.people._process_projectiles(1.0 / 60);
  ASSERT_EQ(w.g.people._projectiles().size(), 1u);
  const ProjectileRecord& p = w.g.people._projectiles()[0];
  ASSERT_EQ(p.drawn_count, 1);
  const int idx = p.drawn_cells[0];
  // Water flows into the arrow's cell before the next frame.
  w.g._set_cell(idx % w.g.grid_width, idx / w.g.grid_width, mat::WATER);
  w.g.people._process_projectiles(1.0 / 60);
  EXPECT_EQ(cell_id(w.g.cells[static_cast<std::size_t>(idx)]), mat::WATER);
}

TEST(NpcProjectiles, RedArrowsPassBlueNpcsWhileZombiesWalk) {
  NpcWorld w(200, 80);
  w.floor(70);
  auto archer = w.add("archer", 20, 60, TEAM_RED);
  auto blue = w.add("warrior", 60, 65, TEAM_BLUE);
  auto zombie = w.add("zombie", 100, 65);
  w.rebuild();
  // The whole test rests on this: the blue NPC is spared because zombies are about, so their
  // presence is checked before the shot.
  ASSERT_TRUE(w.g.people._has_active_zombies());
  ProjectileRecord a;
  a.type = "arrow";
  // The shot starts five columns before the blue NPC and flies two cells a frame. It reaches the
  // zombie at column 100 after some 23 frames, well within the 60 allowed.
  a.x = 55.0f;
  a.y = 67.0f;
  a.vx = 120.0f;
  a.team = TEAM_RED;
  a.life = 2.5f;
  PeopleRig::projectiles(w.g.people).push_back(a);
  for (int f = 0; f < 60 && !w.g.people._projectiles().empty(); ++f) {
    // Reset before each frame to cancel the fall. Row 67 runs through the middle of both bodies,
    // which stand in rows 65 to 69, so the arrow has to cross the blue one to reach the zombie.
    PeopleRig::projectiles(w.g.people)[0].vy = 0.0f;  // a flat shot along row 67
    w.rebuild();
    w.g.people._process_projectiles(1.0 / 60);
  }
  EXPECT_EQ(blue->hp, 100.0f);
  EXPECT_FLOAT_EQ(zombie->hp, 60.0f);
}

TEST(NpcProjectiles, ARockImpactClearsADiscButLeavesSandAndHurtsByDistance) {
  NpcWorld w(96, 64);
  // Sand lies directly on the stone, and the impact is placed on the topmost stone row. The disc
  // therefore covers both materials and only their treatment differs.
  w.fill(30, 30, 50, 40, mat::SAND);
  w.fill(30, 41, 50, 50, mat::STONE);
  auto near = w.add("warrior", 40, 36, TEAM_BLUE);
  auto far = w.add("warrior", 80, 36, TEAM_BLUE);
  w.rebuild();
  ProjectileRecord rock;
  rock.type = "thrown_rock";
  rock.team = TEAM_ZOMBIES;
  rock.atk_dmg = 1.5f;
  rock.block_material = mat::STONE;
  w.g.people._trigger_rock_impact(40, 41, rock);
  EXPECT_EQ(w.g._get_cell(40, 41), mat::EMPTY);
  EXPECT_EQ(w.g._get_cell(43, 41), mat::EMPTY);  // 3 away: inside the disc
  EXPECT_EQ(w.g._get_cell(43, 43), mat::STONE);  // 3, 2 away: outside
  EXPECT_EQ(w.g._get_cell(40, 40), mat::SAND);   // sand stands
  // 5 cells away: 50 x (1 - 5/18) x 1.5.
  EXPECT_NEAR(near->hp, 100.0f - 50.0f * (1.0f - 5.0f / 18.0f) * 1.5f, 1e-3);
  EXPECT_EQ(near->hit_type, "explosive");
  EXPECT_EQ(far->hp, 100.0f);
}

TEST(NpcProjectiles, ASandRockShedsNoGrainsOnItsWay) {
  NpcWorld w(200, 80);
  w.floor(76);
  ProjectileRecord rock;
  rock.type = "thrown_rock";
  rock.x = 20.0f;
  rock.y = 20.0f;
  rock.vx = 60.0f;
  rock.vy = -40.0f;
  rock.team = TEAM_ZOMBIES;
  rock.life = 3.0f;
  rock.block_material = mat::SAND;
  // Put straight into the list, so the rock starts with exactly these values and no thrower is
  // needed.
  PeopleRig::projectiles(w.g.people).push_back(rock);
  // The frame's order: lift, step, then the projectiles move and draw again.
  for (int f = 0; f < 200 && !w.g.people._projectiles().empty(); ++f) {
    w.g.people._lift_projectiles();
    w.world->step();
    w.g.people._process_projectiles(1.0 / 60);
    // The count is taken only while the rock is in flight. More than 4 sand cells would mean that
    // grains it was drawn with had stayed behind, and after the landing the rule no longer
    // applies.
    if (!w.g.people._projectiles().empty()) {
      EXPECT_LE(count_cells(w.g, mat::SAND), 4) << f;
    }
  }
  EXPECT_TRUE(w.g.people._projectiles().empty());
}

TEST(NpcZombies, ATankThrowsABlockItTearsOut) {
  NpcWorld w(200, 80, 3);
  w.floor(60);
  auto tank = w.add("zombie_tank", 40, 54);
  auto target = w.add("warrior", 100, 55, TEAM_BLUE);
  w.rebuild();
  // The throw works on a turn, which is normally prepared by the tick. Here it is built by hand
  // and given its target, so the throw runs alone and nothing else changes the counts.
  NpcTurn t(tank, npc_profile(*tank));
  t.target = target;
  const int stone_before = count_cells(w.g, mat::STONE);
  w.g.people._zombie_tank_throw(t, *target);
  ASSERT_EQ(w.g.people._projectiles().size(), 1u);
  const ProjectileRecord& rock = w.g.people._projectiles()[0];
  EXPECT_EQ(rock.type, "thrown_rock");
  EXPECT_EQ(rock.block_material, mat::STONE);
  // The block comes out of the ground: the floor has exactly one stone cell less, and the rock
  // carries that material with it.
  EXPECT_EQ(count_cells(w.g, mat::STONE), stone_before - 1);
  EXPECT_FLOAT_EQ(rock.x, 43.0f);
  EXPECT_FLOAT_EQ(rock.atk_dmg, 1.5f);
  EXPECT_FLOAT_EQ(tank->attack_cooldown, 2.5f);
}

TEST(NpcMiners, RampThenGalleryAndNeverThroughWiresOrObsidian) {
  NpcWorld w(200, 120, 2);
  w.floor(40, mat::EARTH);
  // Wires and obsidian stand ten columns ahead in the direction the miner faces, a few rows below
  // the surface, where its descent can meet them.
  w.fill(60, 45, 60, 46, mat::ELECTRICITY);
  w.fill(61, 45, 61, 46, mat::OBSIDIAN);
  auto miner = w.add("miner", 50, 35, TEAM_RED, 1);
  std::vector<std::string> states;
  int digs = 0;
  for (int tick = 0; tick < 4000 && miner->alive(); ++tick) {
    const float steps = miner->state_steps;
    const std::string state = miner->mine_state;
    w.tick();
    if (miner->state_steps != steps || miner->mine_state != state) ++digs;
    // A state is noted only when it differs from the last one, so the list holds the order of the
    // phases and not one entry per tick.
    if (states.empty() || states.back() != miner->mine_state) states.push_back(miner->mine_state);
    if (states.size() >= 3) break;
  }
  // The entries are read by index right after this, so the test has to stop if the miner never
  // left its first phase.
  ASSERT_GE(states.size(), 2u);
  EXPECT_EQ(states[0], "ramp");
  EXPECT_EQ(states[1], "gallery");
  // The counts are those of the two filled strips, two cells each. One lower would mean that the
  // miner had dug through a cell it must leave alone.
  EXPECT_EQ(count_cells(w.g, mat::ELECTRICITY), 2);
  EXPECT_EQ(count_cells(w.g, mat::OBSIDIAN), 2);
  EXPECT_GT(count_cells(w.g, mat::WOOD), 0);
}

TEST(NpcMiners, ASaboteurLaysTntAndEndsAfterItsThirdBounce) {
  // The narrow world brings the turning points close together, so three bounces fit into the time
  // allowed.
  NpcWorld w(60, 64, 4);
  w.floor(30, mat::EARTH);
  auto miner = w.add("miner", 28, 25, TEAM_RED, 1);
  miner->mine_state = "saboteur";
  miner->saboteur_bounces = 0;
  int max_bounces = 0;
  for (int tick = 0; tick < 20000 && miner->alive(); ++tick) {
    w.tick();
    // Keeps the highest count seen during the run, so the check does not depend on what the record
    // holds at the end.
    max_bounces = std::max(max_bounces, miner->saboteur_bounces);
  }
  EXPECT_FALSE(miner->alive());
  EXPECT_EQ(max_bounces, 3);
  EXPECT_GT(count_cells(w.g, mat::TNT), 0);
  // Counts the entries instead of looking for one, because the unlock must be requested once and
  // not again on later ticks.
  EXPECT_EQ(
      std::count(w.g.progress._requested_unlocks().begin(), w.g.progress._requested_unlocks().end(), "miner_plan"), 1);
}

TEST(NpcMiners, AStandingMinerDigsTheWayItLastWentAndALyingOneDoesNotDig) {
  for (bool lying : {false, true}) {
    NpcWorld w(120, 80, 6);
    w.floor(40, mat::EARTH);
    // The miner starts with dir 0, so last_dir is the only thing that can tell it which way to
    // dig.
    auto miner = w.add("miner", 60, 35, TEAM_RED, 0);
    miner->last_dir = -1;
    miner->is_lying = lying;
    miner->lying_timer = 9999.0f;
    const int earth = count_cells(w.g, mat::EARTH);
    NpcTurn t(miner, npc_profile(*miner));
    // The rules are run directly, thirty times on the same turn, with no tick in between. Whatever
    // changes in the earth or the direction therefore comes from them.
    for (int i = 0; i < 30; ++i) w.g.people._run_miner_rules(t);
    if (lying) {
      EXPECT_EQ(count_cells(w.g, mat::EARTH), earth) << "a miner on its back digs nothing";
      EXPECT_EQ(miner->dir, 0);
    } else {
      EXPECT_LT(count_cells(w.g, mat::EARTH), earth);
      EXPECT_EQ(miner->dir, -1) << "it heads where it last went";
      // The new column is read from the turn, where the rules keep the position they are working
      // on. It must lie left of the start at 60.
      EXPECT_LT(t.px, 60);
    }
  }
}
