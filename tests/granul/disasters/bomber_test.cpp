// The bomber: its flight, its drop points and its bombs.
#include "disaster_fixture.h"
#include "granul/disasters/bomber_sprite.h"
#include "granul/disasters/disasters_rig.h"
#include "granul/npc/people_rig.h"
#include "granul/sim/material_ids.h"

namespace {

void start_bomber(GranulGrid& g, int level, bool right) {
  force_next_rand(g, right ? 0.25f : 0.75f);
  g.disasters._start_bombardero(level);
}

TEST(Bomber, FliesAtAQuarterOfTheWidthAlongRowTwelve) {
  auto w = make_world(135, 191);
  GranulGrid& g = w->grid();
  start_bomber(g, 1, true);
  EXPECT_EQ(g.disasters.bombardero_dir(), 1.0f);
  EXPECT_FLOAT_EQ(g.disasters.bombardero_speed(), 33.75f);
  EXPECT_EQ(g.disasters.bombardero_y(), 12.0f);
  EXPECT_EQ(g.disasters.bombardero_x(), -40.0f);
  EXPECT_EQ(g.disasters.bombardero_pending_checks(), (std::vector<float>{28.125f, 54.375f, 80.625f, 106.875f}));
  g.disasters._process_bombardero(1.0);
  EXPECT_FLOAT_EQ(g.disasters.bombardero_x(), -40.0f + 33.75f);

  start_bomber(g, 1, false);
  EXPECT_EQ(g.disasters.bombardero_dir(), -1.0f);
  EXPECT_EQ(g.disasters.bombardero_x(), 175.0f);
  EXPECT_EQ(g.disasters.bombardero_pending_checks(), (std::vector<float>{106.875f, 80.625f, 54.375f, 28.125f}));
}

TEST(Bomber, DropPointsPerLevel) {
  for (int level : {1, 2, 3}) {
    auto w = make_world(135, 191);
    GranulGrid& g = w->grid();
    start_bomber(g, level, true);
    const std::size_t n = level == 1 ? 4 : level == 2 ? 8 : 12;
    ASSERT_EQ(g.disasters.bombardero_pending_checks().size(), n);
    EXPECT_TRUE(
        std::is_sorted(g.disasters.bombardero_pending_checks().begin(), g.disasters.bombardero_pending_checks().end()));
    EXPECT_FLOAT_EQ(g.disasters.bombardero_pending_checks().front(), 15.0f + 105.0f * 0.5f / n);
    EXPECT_FLOAT_EQ(g.disasters.bombardero_drop_prob(), level == 1 ? 0.3f : level == 2 ? 0.55f : 0.8f);
  }
}

// A crossing takes a little over 4 s, drops at most one bomb per point, and ends the level.
TEST(Bomber, DropsAboutItsChanceTimesItsPointsPerCrossing) {
  struct Case {
    int level;
    double mean;
  };
  for (const Case c : {Case{1, 1.2}, Case{3, 9.6}}) {
    auto w = make_world(135, 191, -1, 21);
    GranulGrid& g = w->grid();
    const int crossings = 1500;
    std::size_t bombs = 0;
    for (int k = 0; k < crossings; ++k) {
      scramble_lut_cursor(g);
      g.disasters._start_bombardero(c.level);
      int frames = 0;
      while (g.disasters.bombardero_intensity() > 0 && frames < 1000) {
        g.disasters._process_bombardero(1.0 / 60);
        ++frames;
      }
      EXPECT_NEAR(frames, (135 + 80) / 33.75 * 60, 2);
      EXPECT_TRUE(g.disasters.bombardero_pending_checks().empty());
      bombs += g.people._projectiles().size();
      PeopleRig::projectiles(g.people).clear();
    }
    EXPECT_NEAR(static_cast<double>(bombs) / crossings, c.mean, 0.08 * c.mean);
  }
}

TEST(Bomber, ABombLeavesThePlaneFallingForwards) {
  const int radii[] = {6, 12, 20};
  for (int level : {1, 2, 3}) {
    auto w = make_world(135, 191);
    GranulGrid& g = w->grid();
    start_bomber(g, level, false);
    DisastersRig::bomber(g.disasters).bombardero_x = 80.0f;
    g.disasters._spawn_bomber_bomb(g.disasters.bombardero_x(), g.disasters.bombardero_y());
    ASSERT_EQ(g.people._projectiles().size(), 1u);
    const ProjectileRecord& b = g.people._projectiles()[0];
    EXPECT_EQ(b.type, "bomber_bomb");
    EXPECT_EQ(b.x, 80.0f);
    EXPECT_EQ(b.y, 12.0f);
    EXPECT_EQ(b.vx, -15.0f);
    EXPECT_EQ(b.vy, 50.0f);
    EXPECT_EQ(b.team, -1);
    EXPECT_EQ(b.life, 8.0f);
    EXPECT_EQ(b.explosion_radius, radii[level - 1]);
  }
}

// Released over a sand floor, a bomb falls under gravity and bursts on the first sand it touches.
TEST(Bomber, ABombBurstsWhereItLands) {
  auto w = make_world(135, 191);
  GranulGrid& g = w->grid();
  fill_rect(g, 0, 150, 134, 190, mat::SAND);
  start_bomber(g, 2, true);
  g.disasters._spawn_bomber_bomb(40.0, 12.0);
  const int sand = count_id(g, mat::SAND);
  float last_x = 0.0f, last_y = 0.0f;
  int frames = 0;
  while (!g.people._projectiles().empty() && frames < 600) {
    last_x = g.people._projectiles()[0].x;
    last_y = g.people._projectiles()[0].y;
    g.people._process_projectiles(1.0 / 60);
    ++frames;
  }
  EXPECT_TRUE(g.people._projectiles().empty());
  EXPECT_GE(last_y, 145.0f);
  // A crater: its core is cleared, the ring around it thrown.
  EXPECT_LT(count_id(g, mat::SAND), sand - 20);
  for (int dx = -3; dx <= 3; ++dx) EXPECT_EQ(id_at(g, static_cast<int>(last_x) + dx, 152), mat::EMPTY) << dx;
  // 138 rows from 50 cells/s with 200 cells/s²: about 0.95 s.
  EXPECT_NEAR(frames, 57, 4);
}

// Cells outside the playfield are not ground: a bomb just under the top edge keeps falling,
// and one that falls out of the bottom vanishes without a blast.
TEST(Bomber, TheEdgesOfThePlayfieldAreNotGround) {
  auto w = make_world(40, 60, 50);
  GranulGrid& g = w->grid();
  DisastersRig::bomber(g.disasters).bombardero_intensity = 1;
  g.disasters._spawn_bomber_bomb(20.0, 0.1);
  PeopleRig::projectiles(g.people)[0].vy = 0.0f;
  g.people._process_projectiles(1.0 / 60);
  ASSERT_EQ(g.people._projectiles().size(), 1u);
  while (!g.people._projectiles().empty()) g.people._process_projectiles(1.0 / 60);
  EXPECT_EQ(g.explosions_this_frame, 0);
  for (auto word : g.cells) EXPECT_EQ(word, 0);
}

// Bombs hit any NPC that is not a zombie; zombies are only hit through the cells they stand in.
TEST(Bomber, ABombBurstsOnAnNpcButPassesAZombie) {
  for (int team : {0, -1}) {
    auto w = make_world(80, 120);
    GranulGrid& g = w->grid();
    auto npc = add_npc(g, 39, 60, team, team == -1 ? "zombie" : "warrior");
    DisastersRig::bomber(g.disasters).bombardero_intensity = 1;
    g.disasters._spawn_bomber_bomb(40.0, 40.0);
    PeopleRig::projectiles(g.people)[0].vx = 0.0f;
    int frames = 0;
    while (!g.people._projectiles().empty() && frames < 300) {
      g.people._process_projectiles(1.0 / 60);
      ++frames;
    }
    if (team == -1) {
      EXPECT_EQ(npc->hp, 100.0f);
    } else {
      EXPECT_LT(npc->hp, 100.0f);
      EXPECT_EQ(npc->hit_type, "explosive");
    }
  }
}

TEST(Bomber, StopsAtTheFarEdgeAndStopOnlyEndsThePlane) {
  auto w = make_world(135, 191);
  GranulGrid& g = w->grid();
  start_bomber(g, 3, true);
  g.disasters._spawn_bomber_bomb(30.0, 12.0);
  g.disasters._stop_bombardero();
  EXPECT_EQ(g.disasters.bombardero_intensity(), 0);
  EXPECT_TRUE(g.disasters.bombardero_pending_checks().empty());
  EXPECT_EQ(g.people._projectiles().size(), 1u);  // bombs already falling go on falling
  const float x = g.disasters.bombardero_x();
  g.disasters._process_bombardero(1.0);
  EXPECT_EQ(g.disasters.bombardero_x(), x);
}

// The plane's picture: a body in the middle, transparent corners, nose to the right.
TEST(Bomber, SpriteIsAPlaneFacingRight) {
  const engine::Image img = draw_bomber_sprite(64);
  ASSERT_EQ(img.width, 64);
  auto alpha = [&](int x, int y) { return img.at(x, y)[3]; };
  EXPECT_EQ(alpha(0, 0), 0);
  EXPECT_EQ(alpha(63, 63), 0);
  EXPECT_EQ(alpha(32, 33), 255);
  int opaque = 0, left_half = 0, right_half = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (alpha(x, y) == 255) {
        ++opaque;
        (x < 32 ? left_half : right_half) += 1;
      }
  EXPECT_GT(opaque, 400);
  EXPECT_LT(opaque, 64 * 64 / 2);
  // The tail fin rises at the back (left); the nose is round and low.
  int fin_top = 64;
  for (int y = 0; y < 64; ++y)
    if (alpha(10, y) == 255) {
      fin_top = y;
      break;
    }
  EXPECT_LT(fin_top, 24);
}

}  // namespace
