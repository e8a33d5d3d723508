// Onboarding alone: this binary links onboarding's library and the engine, nothing else of the
// game, so a step of the welcome, the tour or a prompt that reached past its view and hooks into
// the game would not link. The frame clock, the HUD's controls and the pointer are fakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/headless_canvas.h"
#include "engine/io/files.h"
#include "engine/io/temp_data_dir.h"
#include "engine/ui/containers.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widgets.h"
#include "granul/onboarding/onboarding.h"

using engine::ui::Control;

namespace {
constexpr const char* TOUR_KEYS[] = {"material_scroll", "tools_btn", "lab_btn",   "disaster_btn",
                                     "npc_btn",         "paint_btn", "music_btn", "quick_actions_grid"};

// The game around onboarding: an interface layer with the HUD's controls the tour lights, a
// frame clock with its timers and deferred calls, a pointer, and what the hooks were asked.
struct FakeGame {
  engine::ui::UiRoot tree;
  Control* ui = nullptr;
  std::map<std::string, Control*> targets;
  engine::HeadlessCanvas canvas;
  std::mt19937_64 rng{7};
  bool pointer_down = false;

  double now = 0.0;
  std::vector<std::pair<double, std::function<void()>>> timers;
  std::vector<std::function<void()>> deferred;
  std::vector<engine::Vec2> sand;
  std::vector<std::pair<int, int>> fireworks;

  FakeGame() {
    tree.set_viewport_size({540, 960});
    ui = tree.root().add<Control>("UI");
    ui->set_anchors_and_offsets_preset(engine::ui::AnchorPreset::FULL_RECT);
    // The HUD: a row of eight controls along the bottom, one per step of the tour.
    for (int i = 0; i < 8; ++i) {
      auto* c = ui->add<engine::ui::Panel>(std::string("Target") + std::to_string(i));
      c->set_anchors_preset(engine::ui::AnchorPreset::TOP_LEFT);
      c->set_offsets(10 + 65.0f * i, 880, 70 + 65.0f * i, 940);
      targets[TOUR_KEYS[i]] = c;
    }
    tree.layout();
  }

  // One frame: the deferred calls made before it, then the timers that came due.
  void frame(Onboarding& o, double dt = 1.0 / 60) {
    std::vector<std::function<void()>> calls;
    calls.swap(deferred);
    for (auto& c : calls) c();
    now += dt;
    o._process(dt);
    for (bool ran = true; ran;) {
      ran = false;
      for (std::size_t i = 0; i < timers.size(); ++i)
        if (timers[i].first <= now + 1e-9) {
          auto fn = std::move(timers[i].second);
          timers.erase(timers.begin() + static_cast<std::ptrdiff_t>(i));
          fn();
          ran = true;
          break;
        }
    }
    tree.layout();
  }
  void run(Onboarding& o, double seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) frame(o);
  }

  Control* shown(const std::string& name) {
    tree.layout();
    Control* c = ui->find(name);
    return c && engine::ui::control_alive(c) && tree.root().is_ancestor_of(c) ? c : nullptr;
  }
  std::string text_of(const std::string& name) {
    auto* l = dynamic_cast<engine::ui::Label*>(ui->find(name));
    return l ? l->text : "<none>";
  }
  void tap(Onboarding& o, const std::string& name) {
    Control* c = ui->find(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_TRUE(tree.tap(c)) << name;
    engine::ui::flush_freed_controls();
    // A step the device does not show is passed over on the frame after.
    frame(o);
    frame(o);
  }
};

class FakeView final : public OnboardingView {
 public:
  explicit FakeView(FakeGame& g) : g_(g) {}
  Control* ui_root() const override { return g_.ui; }
  engine::ui::UiRoot* ui_tree() const override { return &g_.tree; }
  Control* tour_target(const std::string& key) const override {
    auto it = g_.targets.find(key);
    return it == g_.targets.end() ? nullptr : it->second;
  }
  double ui_scale() const override { return 1.0; }
  engine::Vec2 viewport_size() const override { return {540, 960}; }
  std::shared_ptr<engine::Font> font() override { return nullptr; }
  std::string tr(std::string_view key) override { return "[" + std::string(key) + "]"; }
  engine::StyleBox flat_style(engine::Rgba bg, engine::Rgba, float, float) const override {
    engine::StyleBox s;
    s.bg = bg;
    return s;
  }
  std::string language() const override { return "en"; }
  bool pointer_held() const override { return g_.pointer_down; }
  bool has_frame_loop() const override { return true; }
  engine::Canvas& canvas() override { return g_.canvas; }
  std::mt19937_64& rng() override { return g_.rng; }
  int grid_width() const override { return 200; }
  int playfield_height() const override { return 300; }

 private:
  FakeGame& g_;
};

std::unique_ptr<Onboarding> make_onboarding(FakeGame& g) {
  auto o = std::make_unique<Onboarding>();
  OnboardingHooks hooks;
  hooks.click = [] {};
  hooks.call_deferred = [&g](std::function<void()> fn) { g.deferred.push_back(std::move(fn)); };
  hooks.run_after = [&g](double s, std::function<void()> fn) { g.timers.emplace_back(g.now + s, std::move(fn)); };
  hooks.set_paused = [](bool) {};
  hooks.pour_sand_at = [&g](engine::Vec2 p) { g.sand.push_back(p); };
  hooks.launch_firework = [&g](int x, int y) { g.fireworks.emplace_back(x, y); };
  o->_connect(std::make_unique<FakeView>(g), std::move(hooks));
  return o;
}

struct OnboardingAlone : ::testing::Test {
  TempDataDir data;  // a first run
  FakeGame game;
  std::unique_ptr<Onboarding> onboarding = make_onboarding(game);
};
}  // namespace

TEST_F(OnboardingAlone, TheWelcomeLeadsThroughSandAndThreeVolleysToTheTourWhichSkipsWhatIsNotShown) {
  game.targets.erase("lab_btn");  // a button this device does not show
  onboarding->_show_welcome_message();
  ASSERT_NE(game.shown("WelcomeOverlay"), nullptr);
  EXPECT_EQ(game.text_of("WelcomeTitle"), "[welcome_title]");
  const engine::Rect close = game.ui->find("WelcomeCloseBtn")->global_rect();
  game.tap(*onboarding, "WelcomeCloseBtn");
  EXPECT_EQ(game.shown("WelcomeOverlay"), nullptr);
  EXPECT_EQ(engine::io::read_data_file("welcome_shown.save").value_or(""), "shown");
  ASSERT_EQ(game.sand.size(), 1u) << "a disc of sand under the close button";
  EXPECT_FLOAT_EQ(game.sand[0].x, close.x + close.w / 2);

  game.run(*onboarding, 1.9);
  EXPECT_TRUE(game.fireworks.empty()) << "two seconds first";
  game.run(*onboarding, 0.2);
  EXPECT_EQ(game.fireworks.size(), 2u) << "then a pair, one from each side";
  game.run(*onboarding, 5.0);
  EXPECT_EQ(game.shown("MainTutorialOverlay"), nullptr) << "three volleys take 5.7 s";
  game.run(*onboarding, 1.0);
  ASSERT_EQ(game.fireworks.size(), 18u);
  for (std::size_t i = 0; i < game.fireworks.size(); ++i) {
    const int centre = i % 2 == 0 ? 50 : 150;  // a quarter and three quarters of 200 columns
    EXPECT_LE(std::abs(game.fireworks[i].first - centre), 20);
    EXPECT_LE(std::abs(game.fireworks[i].second - 240), 10);  // 0.8 of the playfield's 300 rows
  }

  std::vector<std::string> counters;
  for (int guard = 0; guard < 10 && game.shown("MainTutorialOverlay"); ++guard) {
    counters.push_back(game.text_of("TutorialCounter"));
    game.tap(*onboarding, "TutorialOkBtn");
  }
  EXPECT_EQ(counters, (std::vector<std::string>{"1/8", "2/8", "4/8", "5/8", "6/8", "7/8", "8/8"}));
  EXPECT_EQ(onboarding->main_tutorial_step(), MAIN_TUTORIAL_STEPS);
  EXPECT_TRUE(engine::io::data_file_exists("main_tutorial_shown.save"));

  // Once through, neither comes back to a later run in the same data folder.
  auto later = make_onboarding(game);
  later->_show_welcome_message();
  later->_start_interactive_tutorial();
  EXPECT_EQ(game.shown("WelcomeOverlay"), nullptr);
  EXPECT_EQ(game.shown("MainTutorialOverlay"), nullptr);
}

TEST_F(OnboardingAlone, TheRatingPromptComesOnceAfter270SecondsAndWaitsForTheFingerToLift) {
  game.run(*onboarding, RATING_PROMPT_SECONDS - 1.0);
  EXPECT_FALSE(onboarding->rating_popup_shown());
  EXPECT_EQ(game.shown("RatingPopupOverlay"), nullptr);
  game.pointer_down = true;
  game.run(*onboarding, 2.0);
  EXPECT_TRUE(onboarding->rating_popup_shown()) << "the time has come";
  EXPECT_EQ(game.shown("RatingPopupOverlay"), nullptr) << "but a finger is down";
  game.pointer_down = false;
  game.frame(*onboarding);
  ASSERT_NE(game.shown("RatingPopupOverlay"), nullptr);
  game.tap(*onboarding, "RatingLaterBtn");
  EXPECT_EQ(game.shown("RatingPopupOverlay"), nullptr);
  EXPECT_EQ(engine::io::read_data_file("rating_popup_shown.save").value_or(""), "shown");
  game.run(*onboarding, RATING_PROMPT_SECONDS + 1.0);
  EXPECT_EQ(game.shown("RatingPopupOverlay"), nullptr) << "once per run";

  // The answer is kept: the next run never counts toward it.
  auto next_run = make_onboarding(game);
  next_run->_load_rating_answer();
  EXPECT_TRUE(next_run->rating_popup_shown());
  game.run(*next_run, 1.0);
  EXPECT_DOUBLE_EQ(next_run->play_time_for_rating(), 0.0);
}

TEST_F(OnboardingAlone, ATurnOfThePhoneCarriesTheToursPlaceOrItsPendingStartToTheNextWorld) {
  struct Case {
    const char* what;
    int steps_taken;  // -1: the welcome was closed and the tour had not begun
    std::string counter_after;
  };
  for (const Case& c : {Case{"mid-tour", 3, "4/8"}, Case{"pending", -1, "1/8"}}) {
    SCOPED_TRACE(c.what);
    TempDataDir fresh;
    FakeGame g;
    auto carry = std::make_shared<OnboardingCarry>();
    auto before = make_onboarding(g);
    before->_set_onboarding_carry(carry);
    before->_show_welcome_message();
    g.tap(*before, "WelcomeCloseBtn");
    if (c.steps_taken >= 0) {
      g.run(*before, 8.0);
      for (int i = 0; i < c.steps_taken; ++i) g.tap(*before, "TutorialOkBtn");
      ASSERT_EQ(g.text_of("TutorialCounter"), c.counter_after);
    }
    before->_carry_onboarding_over_reload();
    before.reset();  // the scene goes: its waits must not run

    FakeGame after_game;
    auto after = make_onboarding(after_game);
    after->_set_onboarding_carry(carry);
    after->_show_welcome_message();
    after_game.frame(*after);
    EXPECT_EQ(after_game.shown("WelcomeOverlay"), nullptr) << "closed before the turn";
    ASSERT_NE(after_game.shown("MainTutorialOverlay"), nullptr);
    EXPECT_EQ(after_game.text_of("TutorialCounter"), c.counter_after);
    EXPECT_EQ(carry->tour_step, -1) << "taken once";
    EXPECT_FALSE(carry->tour_pending);
  }
}
