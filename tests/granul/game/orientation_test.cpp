#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "granul/persistence/saves.h"
#include "engine/core/app.h"
#include "engine/io/files.h"
#include "engine/io/temp_data_dir.h"
#include "granul/game/granul_main.h"
#include "world_fixture.h"

namespace {

struct OrientationFlip : ::testing::Test {
  TempDataDir dir;
  std::unique_ptr<HeadlessWorld> w;

  void SetUp() override {
    WorldOptions o;
    o.full_startup = true;
    o.screen_width = 1080;
    o.screen_height = 1920;
    w = std::make_unique<HeadlessWorld>(o);
  }
  GranulGrid& g() { return w->grid(); }
  int covers() {
    int n = 0;
    if (g().world_node)
      for (const auto& c : g().world_node->children()) n += c->name() == "OrientationCover";
    return n;
  }
  // A world is told apart from the next by its lifetime, not by its address: a new scene is
  // often built where the old one was freed.
  std::weak_ptr<int> current_world() { return g()._alive_token; }
  // Frames until the world of the current scene is ready again; counts the scenes built meanwhile.
  int run_until_ready(int max_frames = 120) {
    std::weak_ptr<int> world = current_world();
    int reloads = 0;
    for (int i = 0; i < max_frames; ++i) {
      w->step(1);
      if (world.expired()) {
        world = current_world();
        ++reloads;
      }
      if (reloads > 0 && g().is_grid_ready) break;
    }
    return reloads;
  }
};

}  // namespace

TEST_F(OrientationFlip, APortraitWorldComesBackBottomAlignedAndCentredInLandscape) {
  ASSERT_EQ(g().grid_width, 135);
  ASSERT_EQ(g().grid_height, 240);
  g().cells[cell_index(g(), 0, 239)] = make_cell(2, 0);
  g().cells[cell_index(g(), 134, 239)] = make_cell(3, 1);
  g().cells[cell_index(g(), 10, 0)] = make_cell(2, 0);  // above what the landscape grid keeps
  g()._set_paused(true);

  w->app()->resize_headless(1920, 1080);
  w->step(1);  // the notice arrives at the end of this frame
  EXPECT_EQ(covers(), 1);
  EXPECT_EQ(run_until_ready(), 1);

  GranulGrid& l = g();
  ASSERT_EQ(l.grid_width, 240);
  ASSERT_EQ(l.grid_height, 135);
  // dy = 240 - 135 = 105, dx = (135 - 240) / 2 = -52.
  EXPECT_EQ(l.cells[cell_index(l, 52, 134)], make_cell(2, 0));
  EXPECT_EQ(l.cells[cell_index(l, 186, 134)], make_cell(3, 1));
  EXPECT_EQ(count_id(l, 2) + count_id(l, 3), 2);
  EXPECT_FALSE(l.is_paused);
  EXPECT_TRUE(l.current_is_landscape);
  EXPECT_FALSE(std::filesystem::exists(dir.file(ROTATION_CACHE_FILE)));
  EXPECT_EQ(covers(), 0);
  // The new scene's loading curtain is there and fades out.
  EXPECT_NE(w->app()->scene()->find("LoadCurtainLayer"), nullptr);
  w->step(40);
  EXPECT_EQ(w->app()->scene()->find("LoadCurtainLayer"), nullptr);

  // Back to portrait: what was kept returns to its first columns and bottom rows.
  w->app()->resize_headless(1080, 1920);
  w->step(1);
  EXPECT_EQ(run_until_ready(), 1);
  GranulGrid& p = g();
  ASSERT_EQ(p.grid_width, 135);
  EXPECT_EQ(p.cells[cell_index(p, 0, 239)], make_cell(2, 0));
  EXPECT_EQ(p.cells[cell_index(p, 134, 239)], make_cell(3, 1));
  EXPECT_EQ(p.cells[cell_index(p, 10, 0)], 0);
}

TEST_F(OrientationFlip, AResizeThatKeepsTheOrientationChangesNothing) {
  g().cells[cell_index(g(), 5, 239)] = make_cell(2, 0);
  const std::weak_ptr<int> world = current_world();
  w->app()->resize_headless(1300, 2400);
  w->step(5);
  EXPECT_FALSE(world.expired());
  EXPECT_EQ(g().grid_width, 135);
  EXPECT_EQ(covers(), 0);
  EXPECT_EQ(g().cells[cell_index(g(), 5, 239)], make_cell(2, 0));
}

TEST_F(OrientationFlip, SeveralNoticesDuringOneFlipReloadOnce) {
  w->app()->resize_headless(1920, 1080);
  for (int i = 0; i < 3; ++i) g()._on_window_resized();  // and the app's own notice follows
  EXPECT_EQ(covers(), 1);
  EXPECT_EQ(run_until_ready(), 1);
  EXPECT_EQ(g().grid_height, 135);
}

TEST_F(OrientationFlip, TheToolsPanelsLandscapeChoiceTurnsADesktopWindow) {
  g()._apply_orientation_choice(2);
  w->step(1);
  EXPECT_EQ(run_until_ready(), 1);
  EXPECT_TRUE(g().current_is_landscape);
  EXPECT_GT(g().grid_width, g().grid_height);
  // Choosing landscape again, or automatic, leaves the window as it is.
  const std::weak_ptr<int> world = current_world();
  g()._apply_orientation_choice(2);
  g()._apply_orientation_choice(0);
  w->step(3);
  EXPECT_FALSE(world.expired());
}

TEST(OrientationChoice, ADesktopStartWithLandscapeChosenOpensLandscape) {
  TempDataDir dir;
  ASSERT_TRUE(engine::io::write_data_file("orientation.save", "2"));
  WorldOptions o;
  o.full_startup = true;
  o.screen_width = 1080;
  o.screen_height = 1920;
  HeadlessWorld w(o);
  EXPECT_TRUE(w.grid().current_is_landscape);
  EXPECT_EQ(w.grid().grid_width, 240);
  EXPECT_EQ(w.grid().grid_height, 135);
}
