// The HUD inside a whole headless app: built by start-up, fed by the app's input, drawn by the
// app's interface layer.
#include <gtest/gtest.h>

#include "engine/core/app.h"
#include "engine/io/temp_data_dir.h"
#include "world_fixture.h"

namespace {
std::unique_ptr<HeadlessWorld> started_world() {
  mark_returning_player();
  WorldOptions o;
  o.full_startup = true;
  o.screen_width = 1080;
  o.screen_height = 1920;
  return std::make_unique<HeadlessWorld>(o);
}

void tap(HeadlessWorld& w, engine::Vec2 p) {
  engine::Input& in = w.app()->input();
  in.move(p);
  in.press(p);
  w.step(1);
  in.release(p);
  w.step(2);
}

engine::Vec2 centre(GranulGrid& g, const std::string& name) {
  g.ui_tree->layout();
  engine::Rect r = g.ui_tree->find(name)->global_rect();
  return {r.x + r.w / 2, r.y + r.h / 2};
}
}  // namespace

TEST(HudStartup, StartUpBuildsTheHudAndTheAppsInputReachesIt) {
  TempDataDir data;
  auto w = started_world();
  GranulGrid& g = w->grid();
  ASSERT_TRUE(g.is_grid_ready);
  ASSERT_NE(g.ui_tree, nullptr);
  EXPECT_EQ(g.dynamic_grid_height, g.grid_height - 49);
  EXPECT_FALSE(g.tools_panel->visible);
  EXPECT_TRUE(g.ui_tree->find("Mat_sand")->find("Overlay")->visible);

  tap(*w, centre(g, "ToolsBtn"));
  EXPECT_TRUE(g.tools_panel->visible);
  // A tap above the panel closes it and paints sand, and its release records an undo step.
  const std::size_t steps = g.history_buffer.size();
  tap(*w, {100, 100});
  EXPECT_FALSE(g.tools_panel->visible);
  EXPECT_GT(count_id(g, 1), 0);
  EXPECT_EQ(g.history_buffer.size(), steps + 1);
}

TEST(HudStartup, ALanguageChosenInThePanelRebuildsTheHudAtTheEndOfTheFrame) {
  TempDataDir data;
  auto w = started_world();
  GranulGrid& g = w->grid();
  tap(*w, centre(g, "ToolsBtn"));
  g.ui_tree->root().find_as<engine::ui::ScrollArea>("ToolsScroll")->set_scroll({0, 0});
  tap(*w, centre(g, "lang_4"));  // Deutsch
  EXPECT_EQ(g.current_language, "de");
  EXPECT_EQ(g.ui_tree->find("ToolsBtn")->find_as<engine::ui::Label>("Caption")->text, "Werkzeuge");
  EXPECT_TRUE(g.tools_panel->visible);
}

TEST(HudStartup, AShorterWindowRefitsTheOpenPanel) {
  TempDataDir data;
  auto w = started_world();
  GranulGrid& g = w->grid();
  tap(*w, centre(g, "ToolsBtn"));
  ASSERT_TRUE(g.tools_panel->visible);
  // Same orientation, much less room above the strip.
  w->app()->resize_headless(1080, 1300);
  w->step(3);
  if (!engine::ui::control_alive(g.tools_panel)) GTEST_SKIP() << "the resize rebuilt the scene";
  g.ui_tree->layout();
  engine::Rect r = g.tools_panel->global_rect();
  const engine::Vec2 view = g._viewport_size();
  EXPECT_GE(r.y, 0.0f);
  EXPECT_NEAR(r.y + r.h, view.y - 392, 1e-3);
}
