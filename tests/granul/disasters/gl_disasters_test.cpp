// The disasters through the real GL backend (offscreen): the tornado's own shader builds and
// draws its funnel. The pictures in docs/ are made by the disabled tests below:
//   SDL_VIDEODRIVER=offscreen granul_tests --gtest_also_run_disabled_tests --gtest_filter='GlDisasterShots*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/core/app.h"
#include "engine/gfx/image.h"
#include "engine/io/temp_data_dir.h"
#include "engine/jobs/worker_pool.h"
#include "granul/game/demo_scene.h"
#include "granul/game/granul_main.h"
#include "granul/sim/material_ids.h"

namespace {

struct GlWorld {
  TempDataDir data;
  std::unique_ptr<engine::App> app;
  engine::WorkerPool pool{2};
  GranulGrid* g = nullptr;

  bool start(int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::AppOptions ao;
    ao.window_width = width;
    ao.window_height = height;
    app = std::make_unique<engine::App>(ao);
    if (!app->start()) return false;
    SceneOptions so;
    so.pool = &pool;
    so.seeded = true;
    so.seed = 5;
    app->set_scene_factory([so](engine::App& a) { return build_main_scene(a, so); });
    app->run(30);
    GranulWorldNode* node = find_world_node(app->scene());
    if (!node || !node->grid().is_grid_ready) return false;
    g = &node->grid();
    return true;
  }
  engine::Image shot() {
    engine::Image img;
    app->request_screenshot([&](const engine::Image& i) { img = i; });
    app->run(1);
    return img;
  }
};

}  // namespace

TEST(GlDisasters, TornadoFunnelIsDrawnThroughItsShader) {
  GlWorld w;
  ASSERT_TRUE(w.start(540, 960)) << "no OpenGL 3.3 context under SDL_VIDEODRIVER=offscreen";
  GranulGrid& g = *w.g;
  ASSERT_NE(g.tornado_material.shader(), nullptr) << "the tornado shader did not build";
  g.is_paused = true;
  const engine::Image before = w.shot();
  g._start_tornado(2);
  g.tornado_x = g.tornado_target_x = 67;
  g.tornado_ground_y = static_cast<float>(g.dynamic_grid_height - 2);
  g.tornado_element = TORNADO_FIRE;
  g.tornado_element_timer = 100.0;
  g._process_tornado(1.0 / 60);
  ASSERT_TRUE(g.tornado_visual_visible);
  const engine::Image after = w.shot();
  ASSERT_EQ(after.width, before.width);
  // Rows 20-60 of the sky, where no cell lies: the funnel's colours are there only with the shader.
  const float k = static_cast<float>(after.width) / (g.grid_width * g.grid_scale);
  int changed = 0, reddish = 0, total = 0;
  for (int py = static_cast<int>(20 * 8 * k); py < static_cast<int>(60 * 8 * k); ++py)
    for (int px = static_cast<int>(60 * 8 * k); px < static_cast<int>(74 * 8 * k); ++px) {
      const std::uint8_t* a = before.at(px, py);
      const std::uint8_t* b = after.at(px, py);
      ++total;
      changed += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 12;
      reddish += b[0] > b[2] + 20;
    }
  EXPECT_GT(changed, total / 2);
  EXPECT_GT(reddish, total / 3) << "a fire tornado is drawn in fire colours";
}

// ---- pictures for the docs ----

namespace {
std::string docs(const std::string& name) {
  return (std::filesystem::path(GRANUL_ASSET_DIR).parent_path() / "docs" / name).string();
}

void picture(const std::string& file, const std::function<void(GlWorld&)>& stage) {
  GlWorld w;
  if (!w.start(540, 960)) GTEST_SKIP() << "no GL context here";
  paint_demo_scene(*w.g);
  w.app->run(20);
  stage(w);
  EXPECT_TRUE(engine::save_png(w.shot(), docs(file))) << file;
}
}  // namespace

TEST(GlDisasterShots, DISABLED_StormWithLightning) {
  picture("disaster_storm.png", [](GlWorld& w) {
    w.g->current_weather = 3;
    w.app->run(240);
    w.g->_strike_lightning();
    w.g->_strike_lightning();
  });
}

TEST(GlDisasterShots, DISABLED_FireTornado) {
  picture("disaster_fire_tornado.png", [](GlWorld& w) {
    w.g->_apply_disaster_level("tornado", 3);
    w.g->tornado_x = w.g->tornado_target_x = 60;
    w.app->run(100);
    w.g->tornado_element = TORNADO_FIRE;
    w.g->tornado_element_timer = 6.0;
    w.app->run(50);
  });
}

TEST(GlDisasterShots, DISABLED_Tsunami) {
  picture("disaster_tsunami.png", [](GlWorld& w) {
    GranulGrid& g = *w.g;
    const int floor_y = g.dynamic_grid_height - 6;
    for (int y = floor_y - 40; y < floor_y; ++y)
      for (int x = 0; x < g.grid_width; ++x)
        if (g._get_cell(x, y) == 0) g._set_cell(x, y, mat::WATER);
    w.app->run(60);
    g._apply_disaster_level("tsunami", 3);
    w.app->run(36);
  });
}

TEST(GlDisasterShots, DISABLED_Bomber) {
  picture("disaster_bomber.png", [](GlWorld& w) {
    w.g->bombardero_intensity = 3;
    w.g->_start_bombardero();
    w.g->bombardero_dir = 1.0f;
    w.g->bombardero_x = -40.0f;
    w.g->bombardero_pending_checks.clear();
    for (int i = 0; i < 12; ++i) w.g->bombardero_pending_checks.push_back(15.0f + 105.0f * (i + 0.5f) / 12);
    w.g->bombardero_drop_prob = 1.0f;
    w.app->run(180);
  });
}

TEST(GlDisasterShots, DISABLED_PanelWithAStormAndATornado) {
  picture("disaster_panel.png", [](GlWorld& w) {
    GranulGrid& g = *w.g;
    g._apply_disaster_level("weather", 3);
    g._apply_disaster_level("tornado", 2);
    w.app->run(90);
    g.ui_tree->layout();
    engine::Rect r = g.ui_tree->find("DisasterBtn")->global_rect();
    engine::Vec2 p{r.x + r.w / 2, r.y + r.h / 2};
    w.app->input().move(p);
    w.app->input().press(p);
    w.app->run(1);
    w.app->input().release(p);
    w.app->run(10);
    ASSERT_TRUE(g.disaster_panel->visible);
  });
}
