// Pictures of the achievements drawn by the real GL backend (offscreen). Made with
//   SDL_VIDEODRIVER=offscreen build/tools/granul_pictures --gtest_filter='AchievementScreenshots*'
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/app.h"
#include "engine/gfx/image.h"
#include "engine/io/temp_data_dir.h"
#include "engine/jobs/worker_pool.h"
#include "gl_main_scene.h"
#include "granul/game/demo_scene.h"
#include "granul/game/granul_main.h"
#include "granul/hud/hud.h"
#include "granul/progress/progress.h"
#include "world_fixture.h"

namespace {
std::string docs(const std::string& name) {
  return (std::filesystem::path(GRANUL_ASSET_DIR).parent_path() / "docs" / name).string();
}

struct Shot {
  TempDataDir data;
  engine::App app;
  engine::WorkerPool pool{0};
  GranulGrid* g = nullptr;
  Shot() : app(options()) {}
  static engine::AppOptions options() {
    engine::AppOptions ao;
    ao.window_width = 540;
    ao.window_height = 960;
    return ao;
  }
  bool start() {
    mark_returning_player();  // no welcome over the button
    if (!app.start()) return false;
    run_main_scene(app, pool, 7);
    g = &find_world_node(app.scene())->grid();
    paint_demo_scene(*g);
    app.run(20);
    return g->is_grid_ready;
  }
  void tap(const std::string& name) {
    g->hud.ui_tree()->layout();
    engine::Rect r = g->hud.ui_tree()->find(name)->global_rect();
    engine::Vec2 p{r.x + r.w / 2, r.y + r.h / 2};
    app.input().move(p);
    app.input().press(p);
    app.run(1);
    app.input().release(p);
    app.run(3);
  }
  void save(const std::string& file) {
    bool written = false;
    app.request_screenshot([&](const engine::Image& img) { written = engine::save_png(img, file); });
    app.run(1);
    EXPECT_TRUE(written) << file;
  }
};
}  // namespace

TEST(AchievementScreenshots, TheToastOfAFirstUnlock) {
  Shot s;
  if (!s.start()) GTEST_SKIP() << "no GL context here";
  s.g->progress._unlock_achievement("boom");
  s.app.run(60 * 5 + 5);  // reveal (2.1 s), a second, the rise and the banner opening
  ASSERT_NE(s.g->hud.ui_tree()->find("ToastMask"), nullptr);
  s.save(docs("achievement_toast.png"));
}

TEST(AchievementScreenshots, TheMenuWithAFewUnlocked) {
  Shot s;
  if (!s.start()) GTEST_SKIP() << "no GL context here";
  for (const char* id : {"boom", "god", "paint", "electrifying"}) s.g->progress._unlock_achievement(id);
  // The toasts hold the category row while they fly: the button takes a press once they are gone.
  for (int i = 0; i < 60 * 40 && s.g->hud._category_row_held(); ++i) s.app.run(1);
  // Then the row is back where it was, the trophy past its end: scrolled to, as a player would.
  s.g->hud.ui_tree()->layout();
  s.g->hud.action_scroll()->set_scroll({1e6f, 0.0f});
  s.app.run(1);
  s.tap("AchievementBtn");
  s.app.run(10);
  ASSERT_TRUE(s.g->hud.achievement_panel() && s.g->hud.achievement_panel()->visible);
  s.save(docs("achievement_menu.png"));
  s.g->hud.ui_tree()->layout();
  s.tap("AchieveItem1");
  s.app.run(5);
  ASSERT_NE(s.g->hud.ui_tree()->find("AchievementDetailPopup"), nullptr);
  s.save(docs("achievement_detail.png"));
}
