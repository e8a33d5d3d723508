// Pictures of the HUD with the tools panel open, drawn by the real GL backend (offscreen).
// Made with
//   SDL_VIDEODRIVER=offscreen build/tools/granul_pictures --gtest_filter='HudScreenshots*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/app.h"
#include "engine/gfx/image.h"
#include "engine/io/files.h"
#include "engine/io/temp_data_dir.h"
#include "engine/jobs/worker_pool.h"
#include "gl_main_scene.h"
#include "granul/game/demo_scene.h"
#include "granul/game/granul_main.h"
#include "granul/hud/hud.h"

namespace {
// Starts the game at the given size, opens the tools panel by pressing its button as a player
// would, and writes the next frame to file. A failed ASSERT returns before the screenshot is asked
// for, so no picture is written then.
void picture(int width, int height, const std::string& file) {
  TempDataDir data;
  // A returning player: no welcome over the HUD.
  engine::io::write_data_file("welcome_shown.save", "shown");
  engine::io::write_data_file("main_tutorial_shown.save", "shown");
  engine::AppOptions ao;
  ao.window_width = width;
  ao.window_height = height;
  engine::App app(ao);
  if (!app.start()) GTEST_SKIP() << "no GL context here";
  engine::WorkerPool pool(0);
  run_main_scene(app, pool, 7);
  GranulWorldNode* node = find_world_node(app.scene());
  ASSERT_NE(node, nullptr);
  GranulGrid& g = node->grid();
  ASSERT_TRUE(g.is_grid_ready);
  paint_demo_scene(g);
  app.run(20);
  g.hud.ui_tree()->layout();
  engine::Rect r = g.hud.ui_tree()->find("ToolsBtn")->global_rect();
  // The centre of the button: one at x 100 with width 40 is pressed at x 120.
  engine::Vec2 p{r.x + r.w / 2, r.y + r.h / 2};
  app.input().move(p);
  app.input().press(p);
  // A frame runs between press and release, so the two do not reach the game in the same one.
  app.run(1);
  app.input().release(p);
  app.run(10);
  ASSERT_TRUE(g.hud.tools_panel()->visible);
  bool written = false;
  // The callback sets a local by reference, so the frame that delivers the image must run before
  // this function returns. If it is not called, written stays false and the check below fails.
  app.request_screenshot([&](const engine::Image& img) { written = engine::save_png(img, file); });
  app.run(1);
  EXPECT_TRUE(written) << file;
}

std::string docs(const std::string& name) {
  return (std::filesystem::path(GRANUL_ASSET_DIR).parent_path() / "docs" / name).string();
}
}  // namespace

TEST(HudScreenshots, PortraitWithTheToolsPanelOpen) { picture(540, 960, docs("hud_portrait.png")); }

TEST(HudScreenshots, LandscapeWithTheToolsPanelOpen) { picture(960, 540, docs("hud_landscape.png")); }
