// The bare headless world steps the simulation side of a frame, as the game's frame does.
#include <gtest/gtest.h>

#include "granul/render/render_rig.h"
#include "granul/sim/material_ids.h"
#include "world_fixture.h"

namespace {
int at(const GranulGrid& g, int x, int y) { return cell_id(g.cells[cell_index(g, x, y)]); }
}  // namespace

TEST(HeadlessWorld, AQueuedBlastGoesOffOnTheNextBareStepEvenWhilePaused) {
  auto w = make_world(48, 48, -1, 1, 1);
  GranulGrid& g = w->grid();
  g._set_cell(20, 20, mat::STONE);
  g._set_cell(24, 44, mat::SAND);
  g.explosions_this_frame = MAX_EXPLOSIONS_PER_FRAME;  // this frame's budget is spent
  g._explode(20, 22, 4);
  ASSERT_EQ(g._explosion_queue.size(), 1u);
  ASSERT_EQ(at(g, 20, 20), mat::STONE);
  g.is_paused = true;
  w->step();
  EXPECT_TRUE(g._explosion_queue.empty());
  EXPECT_EQ(at(g, 20, 20), mat::EMPTY);
  EXPECT_EQ(at(g, 24, 44), mat::SAND);  // paused: nothing falls
  g.is_paused = false;
  w->step();
  EXPECT_EQ(at(g, 24, 45), mat::SAND);
}

TEST(HeadlessWorld, SparksAndRocketsLiveOnBareSteps) {
  auto w = make_world(48, 96, -1, 1, 1);
  GranulGrid& g = w->grid();
  auto longest_life = [&] {
    float life = 0.0f;
    for (float l : RenderRig::state(g.render).vs_life) life = std::max(life, l);
    return life;
  };
  g.render._add_spark(10, 10, 0, 0, Color{1, 0, 0, 1}, 0.1f);
  ASSERT_GT(longest_life(), 0.0f);
  w->step(7);
  EXPECT_LE(longest_life(), 0.0f);  // a 0.1 s spark is gone after 7 frames
  g.render._launch_firework(24, 90);
  ASSERT_EQ(RenderRig::state(g.render).active_fireworks.size(), 1u);
  const float y0 = RenderRig::state(g.render).active_fireworks[0].y;
  w->step(3);
  ASSERT_FALSE(RenderRig::state(g.render).active_fireworks.empty());
  EXPECT_LT(RenderRig::state(g.render).active_fireworks[0].y, y0);  // it climbs
}
