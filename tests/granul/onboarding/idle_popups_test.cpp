// Pop-ups that come on a timer wait for the stroke: none appears while a finger or button is
// down, on the world or on the interface, and each shows once it is lifted.
#include "engine/io/files.h"
#include "game/game_fixture.h"
#include "granul/hud/hud.h"
#include "granul/onboarding/onboarding.h"

namespace {
bool on_screen(GranulGrid& g, const std::string& name) { return g.hud.ui_root() && g.hud.ui_root()->find(name) != nullptr; }

engine::Vec2 centre(GranulGrid& g, const std::string& name) {
  g.hud.ui_tree()->layout();
  engine::ui::Control* c = g.hud.ui_tree()->find(name);
  if (!c) return {-1, -1};
  const engine::Rect r = c->global_rect();
  return {r.x + r.w / 2, r.y + r.h / 2};
}

void tap(HeadlessWorld& w, engine::Vec2 p) {
  auto& in = w.app()->input();
  in.move(p);
  in.press(p);
  w.step(1);
  in.release(p);
  w.step(2);
}
}  // namespace

TEST(TimedPopups, TheRatingPromptWaitsUntilNoFingerIsDown) {
  fresh_user_dir("rating_waits");
  auto w = make_full_world();
  GranulGrid& g = w->grid();
  // A stroke on the world, and a finger resting on the material menu.
  const engine::Vec2 places[] = {cell_point(g, 40, 40), centre(g, "Mat_water")};
  for (const engine::Vec2 at : places) {
    SCOPED_TRACE(at.y);
    g.onboarding._set_rating_popup_shown(false);
    g.onboarding._set_play_time_for_rating(RATING_PROMPT_SECONDS - 0.1);
    auto& in = w->app()->input();
    in.move(at);
    in.press(at);
    w->step(90);
    EXPECT_TRUE(g.onboarding.rating_popup_shown()) << "the timer has run out";
    EXPECT_FALSE(on_screen(g, "RatingPopupOverlay")) << "but the prompt waits for the finger";
    in.release(at);
    w->step(2);
    ASSERT_TRUE(on_screen(g, "RatingPopupOverlay"));
    g.hud.ui_root()->find("RatingPopupOverlay")->queue_free();
    w->step(1);
  }
  EXPECT_GT(count_id(g, 1), 0) << "the stroke poured all along";
}

TEST(TimedPopups, TheWelcomeTheTourAndTheThankYouWaitForTheStrokeToo) {
  fresh_user_dir("tour_waits");
  engine::io::remove_data_file("welcome_shown.save");
  engine::io::remove_data_file("main_tutorial_shown.save");
  // A finger already down as the game starts: the welcome waits for it as well.
  auto w = make_full_world(1080, 1528, false);
  auto& in = w->app()->input();
  in.press({500, 300});
  w->step(40);
  GranulGrid& g = w->grid();
  ASSERT_TRUE(g.is_grid_ready);
  EXPECT_FALSE(on_screen(g, "WelcomeOverlay"));
  in.release();
  w->step(2);
  ASSERT_TRUE(on_screen(g, "WelcomeOverlay"));
  tap(*w, centre(g, "WelcomeCloseBtn"));
  // Two seconds and three volleys of fireworks go by while the player pours.
  in.press(cell_point(g, 30, 30));
  w->step(8 * 60);
  EXPECT_FALSE(on_screen(g, "MainTutorialOverlay"));
  in.release();
  w->step(2);
  ASSERT_TRUE(on_screen(g, "MainTutorialOverlay"));
  tap(*w, centre(g, "TutorialSkipBtn"));
  w->step(2);
  ASSERT_FALSE(on_screen(g, "MainTutorialOverlay"));

  // The desktop's thank-you comes a second after the support button.
  g._on_support_pressed();
  in.press(cell_point(g, 30, 30));
  w->step(120);
  EXPECT_FALSE(on_screen(g, "ThankYouPopupOverlay"));
  in.release();
  w->step(2);
  EXPECT_TRUE(on_screen(g, "ThankYouPopupOverlay"));
}
