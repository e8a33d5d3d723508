// The HUD inside a whole headless app: built by start-up, fed by the app's input, drawn by the
// app's interface layer.
#include <gtest/gtest.h>

#include <functional>

#include "granul/history/history.h"
#include "engine/core/app.h"
#include "engine/io/temp_data_dir.h"
#include "granul/hud/hud.h"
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
  g.hud.ui_tree()->layout();
  engine::Rect r = g.hud.ui_tree()->find(name)->global_rect();
  return {r.x + r.w / 2, r.y + r.h / 2};
}
}  // namespace

TEST(HudStartup, StartUpBuildsTheHudAndTheAppsInputReachesIt) {
  TempDataDir data;
  auto w = started_world();
  GranulGrid& g = w->grid();
  ASSERT_TRUE(g.is_grid_ready);
  ASSERT_NE(g.hud.ui_tree(), nullptr);
  EXPECT_EQ(g.dynamic_grid_height, g.grid_height - 49);
  EXPECT_FALSE(g.hud.tools_panel()->visible);
  EXPECT_TRUE(g.hud.ui_tree()->find("Mat_sand")->find("Overlay")->visible);

  tap(*w, centre(g, "ToolsBtn"));
  EXPECT_TRUE(g.hud.tools_panel()->visible);
  // A tap above the panel closes it and paints sand, and its release records an undo step.
  const std::size_t steps = g.history.history_buffer().size();
  tap(*w, {100, 100});
  EXPECT_FALSE(g.hud.tools_panel()->visible);
  EXPECT_GT(count_id(g, 1), 0);
  EXPECT_EQ(g.history.history_buffer().size(), steps + 1);
}

TEST(HudStartup, ALanguageChosenInThePanelRebuildsTheHudAtTheEndOfTheFrame) {
  TempDataDir data;
  auto w = started_world();
  GranulGrid& g = w->grid();
  tap(*w, centre(g, "ToolsBtn"));
  g.hud.ui_tree()->root().find_as<engine::ui::ScrollArea>("ToolsScroll")->set_scroll({0, 0});
  tap(*w, centre(g, "lang_4"));  // Deutsch
  EXPECT_EQ(g.current_language, "de");
  EXPECT_EQ(g.hud.ui_tree()->find("ToolsBtn")->find_as<engine::ui::Label>("Caption")->text, "Werkzeuge");
  EXPECT_TRUE(g.hud.tools_panel()->visible);
}

TEST(HudStartup, AShorterWindowRefitsTheOpenPanel) {
  TempDataDir data;
  auto w = started_world();
  GranulGrid& g = w->grid();
  tap(*w, centre(g, "ToolsBtn"));
  ASSERT_TRUE(g.hud.tools_panel()->visible);
  // Same orientation, much less room above the strip.
  w->app()->resize_headless(1080, 1300);
  w->step(3);
  if (!engine::ui::control_alive(g.hud.tools_panel())) GTEST_SKIP() << "the resize rebuilt the scene";
  g.hud.ui_tree()->layout();
  engine::Rect r = g.hud.tools_panel()->global_rect();
  const engine::Vec2 view = g._viewport_size();
  EXPECT_GE(r.y, 0.0f);
  EXPECT_NEAR(r.y + r.h, view.y - 392, 1e-3);
}

namespace {
// Every control's rect on screen and whether it shows, in tree order.
std::vector<float> placed(const engine::ui::Control& c) {
  const engine::Rect r = c.global_rect();
  std::vector<float> out{r.x, r.y, r.w, r.h, c.visible ? 1.0f : 0.0f};
  for (const auto& ch : c.children()) {
    const auto more = placed(*ch);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}
}  // namespace

// The interface skips a layout pass when nothing it reads changed; a change that moves the HUD
// is laid out all the same, in the frame that makes it, exactly as a pass run anyway places it.
TEST(HudStartup, AChangeThatMovesTheHudIsLaidOutInItsFrameDespiteTheSkippedPasses) {
  TempDataDir data;
  auto w = started_world();
  const struct {
    const char* what;
    std::function<void(HeadlessWorld&, GranulGrid&)> change;
  } CHANGES[] = {
      {"a caption grows",
       [](HeadlessWorld&, GranulGrid& g) {
         g.hud.ui_tree()->find("ToolsBtn")->find_as<engine::ui::Label>("Caption")->text = "Tools\nand more";
       }},
      {"a panel opens", [](HeadlessWorld& world, GranulGrid& g) { tap(world, centre(g, "ToolsBtn")); }},
      {"a control is hidden", [](HeadlessWorld&, GranulGrid& g) { g.hud.ui_tree()->find("ToolsBtn")->visible = false; }},
      {"the window resizes", [](HeadlessWorld& world, GranulGrid&) { world.app()->resize_headless(1080, 1300); }},
  };
  w->step(5);
  for (const auto& c : CHANGES) {
    GranulGrid& now = w->grid();
    w->step(30);  // settled: the passes of these frames were skipped
    const std::vector<float> before = placed(now.hud.ui_tree()->root());
    c.change(*w, now);
    w->step(1);
    GranulGrid& after = w->grid();
    const std::vector<float> drawn = placed(after.hud.ui_tree()->root());
    EXPECT_NE(drawn, before) << c.what << ": the change moves something";
    after.hud.ui_tree()->set_skip_unchanged_layouts(false);
    after.hud.ui_tree()->layout();
    after.hud.ui_tree()->set_skip_unchanged_layouts(true);
    EXPECT_EQ(placed(after.hud.ui_tree()->root()), drawn) << c.what;
  }
}
