// Pictures of the disasters for the README, drawn by the real GL backend (offscreen):
//   SDL_VIDEODRIVER=offscreen build/tools/granul_pictures --gtest_filter='GlDisasterShots*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "disasters/gl_world.h"
#include "engine/core/app.h"
#include "engine/gfx/image.h"
#include "engine/io/temp_data_dir.h"
#include "engine/jobs/worker_pool.h"
#include "granul/disasters/disasters_rig.h"
#include "granul/game/demo_scene.h"
#include "granul/hud/hud.h"
#include "world_fixture.h"
#include "granul/game/granul_main.h"
#include "granul/sim/material_ids.h"

using gl_world::GlWorld;

namespace {}  // namespace

namespace {
// Takes the parent of the asset folder and adds docs, so an asset folder of /a/assets gives
// /a/docs/<name>.
std::string docs(const std::string& name) {
  return (std::filesystem::path(GRANUL_ASSET_DIR).parent_path() / "docs" / name).string();
}

// Runs one shot: starts a 540 x 960 world, paints the demo scene, runs 20 frames, lets stage set
// up its disaster and then saves what the world shows. The skip returns from this helper alone,
// which ends the test because each test does nothing after calling it.
void picture(const std::string& file, const std::function<void(GlWorld&)>& stage) {
  GlWorld w;
  mark_returning_player();  // no welcome over the panels
  if (!w.start(540, 960)) GTEST_SKIP() << "no GL context here";
  paint_demo_scene(*w.g);
  w.app->run(20);
  stage(w);
  EXPECT_TRUE(engine::save_png(w.shot(), docs(file))) << file;
}
}  // namespace

TEST(GlDisasterShots, StormWithLightning) {
  picture("disaster_storm.png", [](GlWorld& w) {
    w.g->disasters._set_weather(3);
    w.app->run(240);
    // Struck after the 240 frames of storm, with no further run in stage, so the bolts are not
    // aged by frames run here.
    w.g->disasters._strike_lightning();
    w.g->disasters._strike_lightning();
  });
}

TEST(GlDisasterShots, FireTornado) {
  picture("disaster_fire_tornado.png", [](GlWorld& w) {
    w.g->hud._apply_disaster_level("tornado", 3);
    TornadoState& t = DisastersRig::tornado(w.g->disasters);
    // Position and target get the same column, which leaves the tornado no distance to travel to
    // its target.
    t.tornado_x = t.tornado_target_x = 60;
    w.app->run(100);
    t.tornado_element = TORNADO_FIRE;
    t.tornado_element_timer = 6.0;
    w.app->run(50);
  });
}

TEST(GlDisasterShots, Tsunami) {
  picture("disaster_tsunami.png", [](GlWorld& w) {
    GranulGrid& g = *w.g;
    const int floor_y = g.dynamic_grid_height - 6;
    // Fills the 40 rows that end just above floor_y, and only where a cell is empty, so the
    // painted scene stays. With a height of 200, floor_y is 194 and the water takes rows 154 to
    // 193.
    for (int y = floor_y - 40; y < floor_y; ++y)
      for (int x = 0; x < g.grid_width; ++x)
        if (g._get_cell(x, y) == 0) g._set_cell(x, y, mat::WATER);
    w.app->run(60);
    g.hud._apply_disaster_level("tsunami", 3);
    w.app->run(36);
  });
}

TEST(GlDisasterShots, Bomber) {
  picture("disaster_bomber.png", [](GlWorld& w) {
    w.g->disasters._start_bombardero(3);
    BomberState& plane = DisastersRig::bomber(w.g->disasters);
    plane.bombardero_dir = 1.0f;
    plane.bombardero_x = -40.0f;
    plane.bombardero_pending_checks.clear();
    // Twelve checks spaced 8.75 apart, from 19.375 to 115.625. They replace the queue cleared
    // above, so this has to come after the bomber is started.
    for (int i = 0; i < 12; ++i) plane.bombardero_pending_checks.push_back(15.0f + 105.0f * (i + 0.5f) / 12);
    plane.bombardero_drop_prob = 1.0f;
    w.app->run(180);
  });
}

TEST(GlDisasterShots, PanelWithAStormAndATornado) {
  picture("disaster_panel.png", [](GlWorld& w) {
    GranulGrid& g = *w.g;
    g.hud._apply_disaster_level("weather", 3);
    g.hud._apply_disaster_level("tornado", 2);
    w.app->run(90);
    // Lays the tree out first, since the press is aimed at the centre of the button's current
    // rectangle.
    g.hud.ui_tree()->layout();
    engine::Rect r = g.hud.ui_tree()->find("DisasterBtn")->global_rect();
    engine::Vec2 p{r.x + r.w / 2, r.y + r.h / 2};
    w.app->input().move(p);
    w.app->input().press(p);
    w.app->run(1);
    w.app->input().release(p);
    w.app->run(10);
    ASSERT_TRUE(g.hud.disaster_panel()->visible);
  });
}
