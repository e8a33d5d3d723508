// Pictures of the first-run screens and the thank-you popup for the docs, drawn by the real GL
// backend (offscreen):
//   SDL_VIDEODRIVER=offscreen build/tools/granul_pictures --gtest_filter='GlOnboardingPictures*'
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/app.h"
#include "engine/gfx/image.h"
#include "engine/io/files.h"
#include "engine/io/temp_data_dir.h"
#include "engine/jobs/worker_pool.h"
#include "engine/ui/widgets.h"
#include "granul/game/demo_scene.h"
#include "granul/game/granul_main.h"

namespace {
// A windowed game on an offscreen GL context, 540 x 960 window pixels (1080 x 1920 logical).
struct GlGame {
  TempDataDir data;
  engine::WorkerPool pool{2};
  std::unique_ptr<engine::App> app;
  GranulGrid* g = nullptr;

  bool start(bool first_run) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!first_run) engine::io::write_data_file("welcome_shown.save", "shown");
    engine::AppOptions ao;
    ao.window_width = 540;
    ao.window_height = 960;
    app = std::make_unique<engine::App>(ao);
    if (!app->start()) return false;
    SceneOptions so;
    so.pool = &pool;
    so.seeded = true;
    so.seed = 7;
    app->set_scene_factory([so](engine::App& a) { return build_main_scene(a, so); });
    app->run(30);
    GranulWorldNode* node = find_world_node(app->scene());
    if (!node || !node->grid().is_grid_ready) return false;
    g = &node->grid();
    return true;
  }
  void tap(const std::string& name) {
    g->ui_tree->layout();
    engine::ui::Control* c = g->ui_tree->find(name);
    ASSERT_NE(c, nullptr) << name;
    const engine::Rect r = c->global_rect();
    const engine::Vec2 p{r.x + r.w / 2, r.y + r.h / 2};
    app->input().move(p);
    app->input().press(p);
    app->run(1);
    app->input().release(p);
    app->run(2);
  }
  engine::Image picture() {
    engine::Image img;
    app->request_screenshot([&](const engine::Image& i) { img = i; });
    app->run(1);
    return img;
  }
  ~GlGame() {
    app.reset();  // the world and its GL textures go while the data folder is still there
  }
};

std::string docs(const std::string& name) {
  return (std::filesystem::path(GRANUL_ASSET_DIR).parent_path() / "docs" / name).string();
}
}  // namespace

TEST(GlOnboardingPictures, WelcomeTourAndThankYou) {
  GlGame game;
  if (!game.start(true)) GTEST_SKIP() << "no GL context here";
  GranulGrid& g = *game.g;
  paint_demo_scene(g);
  game.app->run(40);
  ASSERT_NE(g.ui_root->find("WelcomeOverlay"), nullptr);
  EXPECT_TRUE(engine::save_png(game.picture(), docs("onboarding_welcome.png")));
  game.tap("WelcomeCloseBtn");
  game.app->run(8 * 60);  // two seconds and three volleys of fireworks
  ASSERT_NE(g.ui_root->find("MainTutorialOverlay"), nullptr);
  game.tap("TutorialOkBtn");
  game.app->run(20);
  EXPECT_TRUE(engine::save_png(game.picture(), docs("onboarding_tour_step.png")));
  game.tap("TutorialSkipBtn");
  engine::io::write_data_file("creator_support.cfg",
                              "[creator_support]\nremaining_images=[2]\nremaining_messages=[0]\n");
  g._show_thank_you_popup(false);
  game.app->run(30);
  EXPECT_TRUE(engine::save_png(game.picture(), docs("onboarding_thank_you.png")));
}
