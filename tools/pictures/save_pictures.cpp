// Pictures of the save panel with filled slots, and of a world before and after an orientation
// flip, drawn by the real GL backend (offscreen). Made with
//   SDL_VIDEODRIVER=offscreen build/tools/granul_pictures --gtest_filter='SaveScreenshots*'
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/app.h"
#include "engine/gfx/image.h"
#include "engine/io/temp_data_dir.h"
#include "engine/jobs/worker_pool.h"
#include "gl_main_scene.h"
#include "granul/game/demo_scene.h"
#include "granul/game/granul_main.h"
#include "granul/persistence/saves.h"

namespace {

std::string docs(const std::string& name) {
  return (std::filesystem::path(GRANUL_ASSET_DIR).parent_path() / "docs" / name).string();
}

// Holds the app and what it needs for one test. start() must return true before grid() or shoot()
// is used, since app is null until then and the scene is loaded last. Members are destroyed in
// reverse order, so data outlives the app.
struct RealApp {
  TempDataDir data;
  engine::AppOptions ao;
  std::unique_ptr<engine::App> app;
  engine::WorkerPool pool{0};

  bool start(int width, int height) {
    ao.window_width = width;
    ao.window_height = height;
    app = std::make_unique<engine::App>(ao);
    if (!app->start()) return false;
    run_main_scene(*app, pool, 7);
    return true;
  }
  GranulGrid& grid() { return find_world_node(app->scene())->grid(); }
  bool shoot(const std::string& file) {
    // Stays false if the callback does not fire during the one frame below, so that case is
    // reported like a failed save.
    bool written = false;
    app->request_screenshot([&](const engine::Image& img) { written = engine::save_png(img, file); });
    app->run(1);
    return written;
  }
};

}  // namespace

TEST(SaveScreenshots, ThePanelWithThreeFilledSlots) {
  RealApp r;
  if (!r.start(540, 960)) GTEST_SKIP() << "no GL context here";
  GranulGrid& g = r.grid();
  paint_demo_scene(g);
  r.app->run(60);
  // Slots 1, 2 and 4 are filled, which leaves slot 3 as a gap between them.
  g._save_to_slot(1, "Beach fire");
  g._clear_all();
  // Column x is 1 + x % 23 cells high: 1 at x = 0, 23 at x = 22, then 1 again at x = 23. The
  // material changes every 20 columns, so its bands drift against the slopes.
  for (int x = 0; x < g.grid_width; ++x)
    for (int y = g.dynamic_grid_height - 1 - (x % 23); y < g.dynamic_grid_height; ++y)
      g._set_cell(x, y, x % 40 < 20 ? 1 : 7);
  r.app->run(30);
  g._save_to_slot(2, "Dunes");
  g._clear_all();
  g._draw_circle(g.grid_width / 2, g.dynamic_grid_height / 2, 20, 2);
  r.app->run(10);
  g._save_to_slot(4, "Pond");
  g.saves._wait_for_writer();
  r.app->run(2);
  g._setup_save_ui();
  r.app->run(5);
  EXPECT_TRUE(r.shoot(docs("save_panel.png")));
}

TEST(SaveScreenshots, AWorldBeforeAndAfterTheFlip) {
  RealApp r;
  if (!r.start(540, 960)) GTEST_SKIP() << "no GL context here";
  paint_demo_scene(r.grid());
  r.app->run(90);
  EXPECT_TRUE(r.shoot(docs("flip_before.png")));
  r.app->set_window_landscape(true);
  r.app->run(60);
  // If the flip did not happen the test stops here, and flip_after.png is not overwritten with an
  // unflipped world.
  ASSERT_TRUE(r.grid().current_is_landscape);
  EXPECT_TRUE(r.shoot(docs("flip_after.png")));
}
