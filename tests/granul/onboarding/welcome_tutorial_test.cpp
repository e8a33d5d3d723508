// The welcome message, the tour of the HUD and the reminders of each panel.
#include <filesystem>

#include "engine/core/app.h"
#include "engine/io/files.h"
#include "granul/hud/hud.h"
#include "granul/onboarding/onboarding.h"
#include "granul/onboarding/pulsing_border.h"
#include "granul/render/render_rig.h"
#include "onboarding/onboarding_fixture.h"

using engine::Rect;

// The marker is written by the close button, not by showing the message. Each build(135, 240)
// starts another game over the same data folder, so the second start still finds no marker and the
// third one does.
TEST_F(OnboardingFixture, TheWelcomeShowsUntilThePlayerClosesItAndIsMarkedThen) {
  g->onboarding._show_welcome_message();
  ASSERT_NE(overlay("WelcomeOverlay"), nullptr);
  EXPECT_FALSE(engine::io::data_file_exists("welcome_shown.save")) << "not before the player has closed it";
  EXPECT_EQ(text_of("WelcomeTitle"), g->hud._tr("welcome_title"));
  // The search is for a backslash followed by the letter n, the two characters a translation file
  // holds, not for a real line break.
  EXPECT_EQ(text_of("WelcomeText").find("\\n"), std::string::npos) << "written line breaks become real ones";
  // A game closed on the message shows it again at the next start, in the same data folder.
  build(135, 240);
  g->onboarding._show_welcome_message();
  ASSERT_NE(overlay("WelcomeOverlay"), nullptr);
  tap("WelcomeCloseBtn");
  EXPECT_EQ(engine::io::read_data_file("welcome_shown.save").value_or(""), "shown");
  // Closed once, it never comes back, nor does the tour it led to.
  build(135, 240);
  g->onboarding._show_welcome_message();
  EXPECT_EQ(overlay("WelcomeOverlay"), nullptr);
  EXPECT_EQ(overlay("MainTutorialOverlay"), nullptr);
}

// The tap goes to the place of the tools button while the overlay lies in front. The panel staying
// hidden shows that the HUD got nothing, and the zero count of id 1 that no sand was poured into
// the world behind.
TEST_F(OnboardingFixture, TheWelcomeOverlayKeepsThePointerFromTheWorldAndTheHud) {
  g->onboarding._show_welcome_message();
  tap("ToolsBtn");
  EXPECT_FALSE(g->hud.tools_panel()->visible);
  EXPECT_EQ(count_id(*g, 1), 0);
}

TEST_F(OnboardingFixture, ClosingTheWelcomePoursSandLaunchesFireworksAndStartsTheTour) {
  g->onboarding._show_welcome_message();
  auto* close = find("WelcomeCloseBtn");
  // Taken before the tap, because closing the message removes the button along with its overlay.
  const engine::Vec2 c = centre_of(close);
  // Bare worlds run their waits at once: the fireworks and the tour follow the press.
  tap("WelcomeCloseBtn");
  flush();
  EXPECT_EQ(overlay("WelcomeOverlay"), nullptr);
  // A screen position becomes a cell by dividing by grid_scale and dropping the fraction: at a
  // scale of 4, x = 270 gives column 67.
  const int gx = static_cast<int>(c.x / g->grid_scale), gy = static_cast<int>(c.y / g->grid_scale);
  // A button below the last dynamic row has no cell to look at, so the sand is checked only when
  // the row lies inside the grid.
  if (gy < g->dynamic_grid_height) {
    EXPECT_EQ(cell_id(g->cells[cell_index(*g, gx, gy)]), 1) << "a disc of sand under the button";
  }
  EXPECT_EQ(RenderRig::state(g->render).active_fireworks.size(), 18u) << "three volleys of three pairs";
  ASSERT_NE(overlay("MainTutorialOverlay"), nullptr);
  // The step counts from 0 and the counter on the card from 1, so step 0 reads "1/8".
  EXPECT_EQ(g->onboarding.main_tutorial_step(), 0);
  EXPECT_EQ(text_of("TutorialCounter"), "1/8");
  // The tour is marked as it starts, not when it ends, so a player who leaves halfway does not get
  // it again.
  EXPECT_TRUE(engine::io::data_file_exists("main_tutorial_shown.save"));
}

// Only the welcome's marker is written here. The tour hangs on closing the welcome, so a missing
// tour marker alone does not start it.
TEST_F(OnboardingFixture, AWelcomeSeenWithoutTheTourNeverStartsIt) {
  engine::io::write_data_file("welcome_shown.save", "shown");
  g->onboarding._show_welcome_message();
  EXPECT_EQ(overlay("WelcomeOverlay"), nullptr);
  EXPECT_EQ(overlay("MainTutorialOverlay"), nullptr);
  EXPECT_FALSE(engine::io::data_file_exists("main_tutorial_shown.save"));
}

TEST_F(OnboardingFixture, TheTourRunsOncePerInstallation) {
  g->onboarding._start_interactive_tutorial();
  ASSERT_NE(overlay("MainTutorialOverlay"), nullptr);
  build(135, 240);
  g->onboarding._start_interactive_tutorial();
  EXPECT_EQ(overlay("MainTutorialOverlay"), nullptr);
}

// Mend: a marker that is not a readable file counts as absent, with a line in the log.
TEST_F(OnboardingFixture, AMarkerThatIsNoFileIsLoggedAndTreatedAsAbsent) {
  // A folder with the marker's name makes the path exist without being a file that can be read.
  std::filesystem::create_directories(data.file("welcome_shown.save"));
  g->onboarding._show_welcome_message();
  EXPECT_NE(overlay("WelcomeOverlay"), nullptr);
  EXPECT_TRUE(log.has("welcome_shown.save is not a regular file"));
}

TEST_F(OnboardingFixture, OkWalksTheStepsSkippingHiddenTargetsAndTheCounterKeepsItsPlace) {
  find("LabBtn")->visible = false;  // a button this device does not show
  g->onboarding._start_interactive_tutorial();
  std::vector<std::string> counters;
  // Eight steps need at most eight presses. The guard of ten ends the loop if the overlay never
  // goes, so the test fails on the list of counters instead of hanging.
  for (int guard = 0; guard < 10 && overlay("MainTutorialOverlay"); ++guard) {
    counters.push_back(text_of("TutorialCounter"));
    tap("TutorialOkBtn");
    flush();
  }
  // The lab button is the target of step 3, so the counter goes from "2/8" straight to "4/8". The
  // total stays 8 and seven presses finish the tour.
  EXPECT_EQ(counters, (std::vector<std::string>{"1/8", "2/8", "4/8", "5/8", "6/8", "7/8", "8/8"}));
  EXPECT_EQ(overlay("MainTutorialOverlay"), nullptr) << "passing step 8 removes the overlay";
  EXPECT_GE(g->onboarding.main_tutorial_step(), 8);
}

TEST_F(OnboardingFixture, SkipEndsTheTour) {
  g->onboarding._start_interactive_tutorial();
  tap("TutorialOkBtn");
  flush();
  tap("TutorialSkipBtn");
  flush();
  EXPECT_EQ(overlay("MainTutorialOverlay"), nullptr);
  // Skipping at step 2 jumps to 8, one past the last index, which is 7; that value stands for a
  // finished tour.
  EXPECT_EQ(g->onboarding.main_tutorial_step(), 8);
}

TEST_F(OnboardingFixture, TheSpotlightShowsOnlyTheTargetAndTakesItsTouches) {
  g->onboarding._start_interactive_tutorial();
  tap("TutorialOkBtn");  // step 2: the tools button
  flush();
  ASSERT_EQ(text_of("TutorialCounter"), "2/8");
  const float s = static_cast<float>(g->hud._get_ui_scale());
  const Rect t = g->hud._ui("tools_btn")->global_rect();
  const Rect cut = find("SpotlightBorder")->global_rect();
  // The cut-out is the target grown by 5 scaled units a side, cut off at the screen edge: with s =
  // 1 and t.x = 3, the left edge would be -2 and becomes 0.
  EXPECT_NEAR(cut.x, std::max(0.0f, t.x - 5 * s), 0.5f);
  EXPECT_NEAR(cut.y, t.y - 5 * s, 0.5f);
  EXPECT_NEAR(cut.y + cut.h, std::min(g->_viewport_size().y, t.y + t.h + 5 * s), 0.5f);
  // The four shades meet the cut-out on every side and cover the rest of the screen.
  const Rect top = find("ShadeTop")->global_rect(), bottom = find("ShadeBottom")->global_rect();
  const Rect left = find("ShadeLeft")->global_rect(), right = find("ShadeRight")->global_rect();
  EXPECT_NEAR(top.y + top.h, cut.y, 0.5f);
  EXPECT_NEAR(bottom.y, cut.y + cut.h, 0.5f);
  EXPECT_NEAR(left.x + left.w, cut.x, 0.5f);
  EXPECT_NEAR(right.x, cut.x + cut.w, 0.5f);
  // With the shared edges checked above, five areas that add up to the screen mean that no strip
  // is left unshaded and none is shaded twice.
  const float area = top.w * top.h + bottom.w * bottom.h + left.w * left.h + right.w * right.h + cut.w * cut.h;
  const engine::Vec2 v = g->_viewport_size();
  // The tolerance is the area of two pixel rows, room for rounding along the edges.
  EXPECT_NEAR(area, v.x * v.y, v.x * 2);
  // The tap is aimed at a position, not at a named control, so it goes to whatever lies on top
  // there.
  tap_at({t.x + t.w / 2, t.y + t.h / 2});
  EXPECT_FALSE(g->hud.tools_panel()->visible) << "a touch on the spotlight does not reach the button";
}

TEST_F(OnboardingFixture, TheCardStandsAboveATargetInTheLowerHalfAndInsideTheScreen) {
  g->onboarding._start_interactive_tutorial();
  const float s = static_cast<float>(g->hud._get_ui_scale());
  const engine::Vec2 v = g->_viewport_size();
  for (int step = 0; step < 8 && overlay("MainTutorialOverlay"); ++step) {
    const Rect card = find("TutorialCard")->global_rect();
    const Rect cut = find("SpotlightBorder")->global_rect();
    SCOPED_TRACE(text_of("TutorialCounter"));
    EXPECT_LE(card.y + card.h, cut.y) << "the HUD lies in the lower half: the card is above";
    // The card keeps 20 scaled units from the top and bottom of the screen and 10 from its sides,
    // with half a pixel allowed for rounding.
    EXPECT_GE(card.y, 20 * s - 0.5f);
    EXPECT_LE(card.y + card.h, v.y - 20 * s + 0.5f);
    EXPECT_GE(card.x, 10 * s - 0.5f);
    EXPECT_LE(card.x + card.w, v.x - 10 * s + 0.5f);
    tap("TutorialOkBtn");
    flush();
  }
}

// One leg lasts 0.6 s and covers 0.8 of alpha: halfway, at 0.3 s, it has gone from 1.0 to 0.6, at
// 0.6 s it is at 0.2, and at 1.2 s it is full again.
TEST(PulsingBorder, SwingsFromFullToAFifthAndBackEveryLeg) {
  PulsingBorder b;
  b.process(0.0);
  EXPECT_FLOAT_EQ(b.modulate.a, 1.0f);
  b.process(0.3);
  EXPECT_NEAR(b.modulate.a, 0.6f, 1e-4);
  b.process(0.3);
  EXPECT_NEAR(b.modulate.a, 0.2f, 1e-4);
  b.process(0.6);
  EXPECT_NEAR(b.modulate.a, 1.0f, 1e-4);
  // A thousand steps of 0.017 s make 17 s, about 28 legs. The step does not divide 0.6 s evenly,
  // so many steps run across a turning point, where alpha must not overshoot either end.
  for (int i = 0; i < 1000; ++i) {
    b.process(0.017);
    ASSERT_GE(b.modulate.a, 0.2f - 1e-4);
    ASSERT_LE(b.modulate.a, 1.0f + 1e-4);
  }
}

TEST_F(OnboardingFixture, APanelsReminderShowsOnceUnderItsTitleUntilGotIt) {
  tap("ToolsBtn");
  auto* column = find("ToolsPanelColumn");
  ASSERT_NE(column, nullptr);
  ASSERT_GE(column->child_count(), 2);
  // Child 0 is the title, so index 1 is the place right below it.
  EXPECT_EQ(column->child(1)->name, "MenuReminder");
  EXPECT_EQ(text_of("ReminderText"), g->hud._tr("TUTORIAL_STEP_2"));
  // The first tap closes the panel and the second opens it again, with the reminder still
  // unanswered.
  tap("ToolsBtn");
  tap("ToolsBtn");  // opened again before "got it"
  int reminders = 0;
  for (const auto& c : column->children()) reminders += c->name == "MenuReminder";
  EXPECT_EQ(reminders, 1);
  tap("ReminderGotItBtn");
  flush();
  EXPECT_EQ(engine::io::read_data_file("reminder_seen_tools.save").value_or(""), "seen");
  EXPECT_EQ(find("MenuReminder"), nullptr);
  tap("ToolsBtn");
  tap("ToolsBtn");
  EXPECT_EQ(find("MenuReminder"), nullptr);
}

TEST_F(OnboardingFixture, EachMenuKeepsItsOwnReminderMarker) {
  for (const char* id : {"lab", "disaster", "npc", "paint", "music"}) {
    SCOPED_TRACE(id);
    // A bare column with a title and a body stands in for each panel, so the reminder has to slip
    // in between the two.
    auto* column = g->hud.ui_root()->add<engine::ui::VBox>(std::string("Column_") + id);
    column->add<engine::ui::Label>("Title", "title");
    column->add<engine::ui::Label>("Body", "body");
    g->onboarding._show_menu_reminder(id, column, "TUTORIAL_STEP_3");
    ASSERT_EQ(column->child(1)->name, "MenuReminder");
    auto* got_it = dynamic_cast<engine::ui::Button*>(column->find("ReminderGotItBtn"));
    ASSERT_NE(got_it, nullptr);
    got_it->press();
    flush();
    EXPECT_TRUE(engine::io::data_file_exists(std::string("reminder_seen_") + id + ".save"));
    g->onboarding._show_menu_reminder(id, column, "TUTORIAL_STEP_3");
    EXPECT_EQ(column->find("MenuReminder"), nullptr);
  }
  // "tools" is not among the ids above, so its marker would exist only if the menus shared one.
  EXPECT_FALSE(engine::io::data_file_exists("reminder_seen_tools.save"));
}

TEST_F(OnboardingFixture, ACardForATargetInTheUpperHalfStandsBelowIt) {
  const float s = static_cast<float>(g->hud._get_ui_scale());
  auto* high = g->hud.ui_root()->add<engine::ui::Panel>("HighTarget");
  high->set_anchors_preset(engine::ui::AnchorPreset::TOP_LEFT);
  // Anchored to the top left, the offsets are plain edges: left 100, top 200, right 300, bottom
  // 260.
  high->set_offsets(100, 200, 300, 260);
  g->hud._register_ui("tools_btn", high);  // step 2 now points at a control near the top
  g->onboarding._start_interactive_tutorial();
  tap("TutorialOkBtn");
  flush();
  ASSERT_EQ(text_of("TutorialCounter"), "2/8");
  const Rect card = find("TutorialCard")->global_rect();
  // The card starts 40 scaled units below the target's bottom edge at 260, which leaves 35 between
  // it and the cut-out.
  EXPECT_NEAR(card.y, 260 + 40 * s, 0.5f);
}

TEST(WelcomeTiming, TheTourFollowsTwoSecondsAndThreeVolleysWhileTheWorldRuns) {
  TempDataDir data;  // a first run
  WorldOptions o;
  o.full_startup = true;
  o.screen_width = 1080;
  o.screen_height = 1528;
  o.threads = 2;
  HeadlessWorld world(o);
  GranulGrid& g = world.grid();
  ASSERT_NE(g.hud.ui_root()->find("WelcomeOverlay"), nullptr);
  // No frame has run yet, so the layout is done by hand before the button's rectangle is read.
  g.hud.ui_tree()->layout();
  const Rect r = g.hud.ui_root()->find("WelcomeCloseBtn")->global_rect();
  const engine::Vec2 p{r.x + r.w / 2, r.y + r.h / 2};
  engine::Input& in = world.app()->input();
  in.move(p);
  in.press(p);
  // The press and the release each get a frame of their own, so the game sees them one after the
  // other.
  world.step(1);
  in.release(p);
  world.step(1);
  ASSERT_EQ(g.hud.ui_root()->find("WelcomeOverlay"), nullptr);
  const auto updates = g._frame_count;
  world.step(110);  // 1.83 s: nothing launched yet
  EXPECT_TRUE(RenderRig::state(g.render).active_fireworks.empty());
  // 125 frames since the close are 2.08 s, just past the two-second wait.
  world.step(15);
  EXPECT_FALSE(RenderRig::state(g.render).active_fireworks.empty()) << "the first pair after two seconds";
  // Three volleys: 3 x (3 x 0.3 s + 1.0 s) = 5.7 s more.
  world.step(5 * 60);
  EXPECT_EQ(g.hud.ui_root()->find("MainTutorialOverlay"), nullptr);
  // The tour is due after 2 + 5.7 = 7.7 s, or 462 frames. The check above stands at 425 frames and
  // the one below at 485, one on each side.
  world.step(60);
  EXPECT_NE(g.hud.ui_root()->find("MainTutorialOverlay"), nullptr);
  // 485 frames were stepped since the count was taken; asking for more than 400 leaves some slack.
  EXPECT_GT(g._frame_count, updates + 400) << "the game ran on throughout";
}

TEST_F(OnboardingFixture, ThePeoplePanelShowsItsReminderWhenItOpens) {
  tap("NPCBtn");
  auto* column = find("NPCPanelColumn");
  ASSERT_NE(column, nullptr);
  ASSERT_GE(column->child_count(), 2);
  EXPECT_EQ(column->child(1)->name, "MenuReminder");
  // As with the tools panel and step 2, the reminder uses the text of a tour step.
  EXPECT_EQ(text_of("ReminderText"), g->hud._tr("TUTORIAL_STEP_5"));
}
