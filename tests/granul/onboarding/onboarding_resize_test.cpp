// A resize or a turn of the phone never loses the welcome or the tour: through the scene reload
// of a turn, a resize that keeps the orientation and a rebuild of the interface, each is shown
// again at the same step in the new layout, and the welcome is marked only once it is closed.
#include <memory>

#include "engine/core/app.h"
#include "engine/io/files.h"
#include "engine/io/temp_data_dir.h"
#include "engine/ui/widgets.h"
#include "granul/hud/hud.h"
#include "world_fixture.h"

namespace {
struct OnboardingResize : ::testing::Test {
  TempDataDir dir;  // a first run: no marker files
  std::unique_ptr<HeadlessWorld> w;

  void SetUp() override {
    WorldOptions o;
    o.full_startup = true;
    o.screen_width = 1080;
    o.screen_height = 1920;
    o.threads = 2;
    w = std::make_unique<HeadlessWorld>(o);
  }
  GranulGrid& g() { return w->grid(); }
  // Turns the pretend screen and runs frames until the new scene's world is ready.
  void turn(int width, int height) {
    std::weak_ptr<int> before = g()._alive_token;
    w->app()->resize_headless(width, height);
    for (int i = 0; i < 120; ++i) {
      w->step(1);
      if (before.expired() && g().is_grid_ready) break;
    }
    ASSERT_TRUE(before.expired()) << "the turn rebuilt the scene";
    w->step(3);
  }
  engine::ui::Control* shown(const std::string& name) {
    if (!g().hud.ui_tree()) return nullptr;
    g().hud.ui_tree()->layout();
    engine::ui::Control* c = g().hud.ui_tree()->find(name);
    return c && c->is_visible_in_tree() ? c : nullptr;
  }
  void tap(const std::string& name) {
    engine::ui::Control* c = shown(name);
    ASSERT_NE(c, nullptr) << name;
    const engine::Rect r = c->global_rect();
    const engine::Vec2 p{r.x + r.w / 2, r.y + r.h / 2};
    auto& in = w->app()->input();
    in.move(p);
    in.press(p);
    w->step(1);
    in.release(p);
    w->step(2);
  }
  std::string counter() {
    auto* l = dynamic_cast<engine::ui::Label*>(shown("TutorialCounter"));
    return l ? l->text : "<no tour>";
  }
  // The spotlight is where the step's target now is.
  void expect_spotlight_on(const std::string& target) {
    engine::ui::Control* border = shown("SpotlightBorder");
    engine::ui::Control* t = shown(target);
    ASSERT_TRUE(border && t) << target;
    const engine::Rect b = border->global_rect(), r = t->global_rect();
    EXPECT_LE(b.x, r.x + 0.5f);
    EXPECT_LE(b.y, r.y + 0.5f);
    EXPECT_GE(b.x + b.w, r.x + r.w - 0.5f);
    EXPECT_GE(b.y + b.h, r.y + r.h - 0.5f);
  }
};
}  // namespace

TEST_F(OnboardingResize, TheWelcomeAndTheTourCrossEveryTurnAtTheirStep) {
  ASSERT_NE(shown("WelcomeOverlay"), nullptr);
  EXPECT_FALSE(engine::io::data_file_exists("welcome_shown.save"));
  // Turned while the welcome shows: it is there again, still unmarked.
  turn(1920, 1080);
  ASSERT_TRUE(g().current_is_landscape);
  ASSERT_NE(shown("WelcomeOverlay"), nullptr);
  EXPECT_FALSE(engine::io::data_file_exists("welcome_shown.save"));
  tap("WelcomeCloseBtn");
  EXPECT_EQ(shown("WelcomeOverlay"), nullptr);
  EXPECT_TRUE(engine::io::data_file_exists("welcome_shown.save"));
  // Turned during the fireworks, before the tour began: it begins in the new scene.
  w->step(30);
  ASSERT_EQ(shown("MainTutorialOverlay"), nullptr);
  turn(1080, 1920);
  ASSERT_NE(shown("MainTutorialOverlay"), nullptr);
  EXPECT_EQ(counter(), "1/8");
  tap("TutorialOkBtn");
  tap("TutorialOkBtn");
  ASSERT_EQ(counter(), "3/8");
  // Turned in the middle of the tour: the same step, pointing at the control where it now is.
  turn(1920, 1080);
  EXPECT_EQ(counter(), "3/8");
  expect_spotlight_on("LabBtn");
  // A resize that keeps the orientation measures the step again.
  w->app()->resize_headless(2400, 1080);
  w->step(3);
  EXPECT_EQ(counter(), "3/8");
  expect_spotlight_on("LabBtn");
  tap("TutorialOkBtn");
  EXPECT_EQ(counter(), "4/8");
  expect_spotlight_on("DisasterBtn");
}

TEST_F(OnboardingResize, AnInterfaceRebuildRedrawsTheWelcomeAndTheTourInTheNewLanguage) {
  ASSERT_NE(shown("WelcomeOverlay"), nullptr);
  g()._change_language("de");
  w->step(2);
  auto* title = dynamic_cast<engine::ui::Label*>(shown("WelcomeTitle"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text, g().hud._tr("welcome_title"));
  EXPECT_FALSE(engine::io::data_file_exists("welcome_shown.save"));
  tap("WelcomeCloseBtn");
  w->step(8 * 60);
  tap("TutorialOkBtn");
  ASSERT_EQ(counter(), "2/8");
  g()._change_language("fr");
  w->step(2);
  EXPECT_EQ(counter(), "2/8");
  auto* text = dynamic_cast<engine::ui::Label*>(shown("TutorialText"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, g().hud._tr("TUTORIAL_STEP_2"));
  expect_spotlight_on("ToolsBtn");
  int overlays = 0;
  for (const auto& c : g().hud.ui_root()->children()) overlays += c->name == "MainTutorialOverlay";
  EXPECT_EQ(overlays, 1);
}

TEST_F(OnboardingResize, ATourStepWaitingForTheFingerCrossesASecondTurn) {
  tap("WelcomeCloseBtn");
  w->step(8 * 60);
  tap("TutorialOkBtn");
  ASSERT_EQ(counter(), "2/8");
  // Turned twice with a finger on the world: the step waits for it, across both turns.
  auto& in = w->app()->input();
  in.press({500, 200});
  turn(1920, 1080);
  EXPECT_EQ(shown("MainTutorialOverlay"), nullptr);
  turn(1080, 1920);
  EXPECT_EQ(shown("MainTutorialOverlay"), nullptr);
  in.release();
  w->step(2);
  EXPECT_EQ(counter(), "2/8");
}
