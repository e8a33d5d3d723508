// The lab tutorial can always be left: the lab button stays lit and pressable through the dim,
// Escape (a phone's back) acts as it, and every step says what it wants and that the button leaves.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/platform.h"
#include "granul/hud/hud.h"
#include "granul/lab/lab.h"
#include "hud/hud_fixture.h"

using namespace engine::ui;

namespace {
struct LabTutorialExit : HudFixture {
  std::vector<Control*> dims() const {
    std::vector<Control*> v;
    for (Control* c : g->tutorial_rects)
      if (control_alive(c) && c->name.rfind("LabTutorialDim", 0) == 0) v.push_back(c);
    return v;
  }
  bool dimmed_at(engine::Vec2 p) const {
    for (Control* d : dims())
      if (d->global_rect().contains(p)) return true;
    return false;
  }
  engine::Rect rect_of(Control* c) {
    g->hud.ui_tree()->layout();
    return c->global_rect();
  }
  std::string hint(const std::string& name) {
    auto* l = dynamic_cast<Label*>(find(name));
    return l ? l->text : "<none>";
  }
  // The tutorial at a step, as the player reaches it: the lab open (closed for the last step).
  void at_step(int step) {
    build(135, 240);
    tap("LabBtn");
    g->lab.lab_custom_data()[0].c1 = {1, 0, 0, 1};
    g->_update_lab_inspector();
    if (step == 6) g->hud.lab_panel()->visible = false;
    g->_set_lab_tutorial_step(step);
    flush_freed_controls();
  }
  void escape() { g->_input().tap_key(engine::key::ESCAPE); }
};
}  // namespace

TEST_F(LabTutorialExit, EveryStepLightsTheLabButtonAndSaysWhatToDo) {
  for (int step = 1; step <= 6; ++step) {
    SCOPED_TRACE(step);
    at_step(step);
    ASSERT_EQ(g->lab.lab_tutorial_step(), step);
    Control* target = g->_lab_tutorial_target();
    ASSERT_NE(target, nullptr);
    const engine::Rect lab = rect_of(find("LabBtn")), t = rect_of(target);
    EXPECT_FALSE(dimmed_at({lab.x + lab.w / 2, lab.y + lab.h / 2}));
    EXPECT_FALSE(dimmed_at({t.x + t.w / 2, t.y + t.h / 2}));
    // Everything else is dimmed (the menu step draws its highlight twice over, as it always has).
    const engine::Vec2 view = g->_viewport_size();
    const engine::Rect exit = g->_lab_tutorial_exit_rect();
    for (float y = 5; y < view.y; y += 37)
      for (float x = 5; x < view.x; x += 41) {
        const engine::Vec2 p{x, y};
        int covering = 0;
        for (Control* d : dims()) covering += d->global_rect().contains(p);
        const bool lit = exit.contains(p) || (t.x - 9 <= x && x <= t.x + t.w + 9 && t.y - 9 <= y && y <= t.y + t.h + 9);
        if (!lit) {
          EXPECT_GE(covering, 1) << x << "," << y;
        }
        if (exit.contains(p)) {
          EXPECT_EQ(covering, 0) << x << "," << y;
        }
      }
    // The card: what to do, and the way out, clear of both lit places.
    EXPECT_EQ(hint("LabTutorialHintText"), g->hud._tr("LAB_TUT_HINT_" + std::to_string(step)));
    EXPECT_EQ(hint("LabTutorialHintLeave"), g->hud._tr("LAB_TUT_LEAVE"));
    const engine::Rect card = rect_of(find("LabTutorialHint"));
    auto overlaps = [](engine::Rect a, engine::Rect b) {
      return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    EXPECT_FALSE(overlaps(card, exit));
    EXPECT_FALSE(overlaps(card, t));
    EXPECT_GE(card.y, 0);
    EXPECT_LE(card.y + card.h, view.y - g->hud.cached_hud_height());
  }
}

TEST_F(LabTutorialExit, TheLabButtonLeavesFromEveryStep) {
  // Pressed through the dim: the panel closes and the tutorial ends (the flags step moves on
  // to the menu, as closing the lab there always did; from the menu step it ends).
  const int after[] = {0, 0, 0, 0, 0, 6, 0};
  for (int step = 1; step <= 6; ++step) {
    SCOPED_TRACE(step);
    at_step(step);
    const bool tools_open = shown(g->hud.tools_panel());
    tap("LabBtn");
    EXPECT_EQ(g->lab.lab_tutorial_step(), after[step]);
    EXPECT_FALSE(shown(g->hud.lab_panel()));
    if (step == 6) {
      EXPECT_TRUE(tools_open) << "the menu step opened the tools";
      EXPECT_FALSE(shown(g->hud.tools_panel())) << "and leaving closes them again";
      EXPECT_TRUE(g->tutorial_rects.empty());
    }
    EXPECT_FALSE(g->lab.is_lab_tutorial_done()) << "left, not finished";
  }
}

TEST_F(LabTutorialExit, EscapeActsAsTheLabButtonEvenWhileTheNameIsTyped) {
  at_step(1);
  Control* field = g->_ui_list_item("lab_name_edits", 0);
  tap_at(centre_of(field));
  ASSERT_EQ(g->hud.ui_tree()->focused(), field);
  escape();
  EXPECT_EQ(g->lab.lab_tutorial_step(), 0);
  EXPECT_FALSE(shown(g->hud.lab_panel()));
  EXPECT_EQ(g->hud.ui_tree()->focused(), nullptr);
  EXPECT_TRUE(g->_input().keys_this_frame().empty()) << "the key was the tutorial's";
  at_step(5);
  escape();
  EXPECT_EQ(g->lab.lab_tutorial_step(), 6);
  escape();
  EXPECT_EQ(g->lab.lab_tutorial_step(), 0);
  // Without a tutorial running, Escape is the game's as before.
  escape();
  EXPECT_FALSE(shown(g->hud.lab_panel()));
  ASSERT_EQ(g->_input().keys_this_frame().size(), 1u);
  EXPECT_EQ(g->_input().keys_this_frame()[0].code, engine::key::ESCAPE);
}

TEST_F(LabTutorialExit, BackPressesAreWantedExactlyWhileTheTutorialRuns) {
  // The browser's page keeps a history entry for them only then: back is the player's otherwise.
  build(135, 240);
  engine::platform::set_back_wanted(false);
  tap("LabBtn");
  ASSERT_EQ(g->lab.lab_tutorial_step(), 1);
  EXPECT_TRUE(engine::platform::back_wanted());
  escape();
  EXPECT_FALSE(engine::platform::back_wanted()) << "left by back";
  at_step(5);
  escape();
  ASSERT_EQ(g->lab.lab_tutorial_step(), 6);
  EXPECT_TRUE(engine::platform::back_wanted()) << "the menu step still runs";
  tap("LabBtn");
  EXPECT_FALSE(engine::platform::back_wanted()) << "left by the lab button";
  at_step(6);
  g->_complete_lab_tutorial();
  EXPECT_FALSE(engine::platform::back_wanted()) << "finished";
  build(135, 240);
  g->lab._set_lab_tutorial_done(true);
  tap("LabBtn");
  EXPECT_TRUE(shown(g->hud.lab_panel()));
  EXPECT_FALSE(engine::platform::back_wanted()) << "a finished tutorial does not start again";
}

TEST_F(LabTutorialExit, EscapeClosesTheColourPopupBeforeItLeavesTheTutorial) {
  // A back press over the pop-up closes the pop-up, as its button would, with the colour chosen;
  // the tutorial stays where it was and the next press leaves it.
  at_step(2);
  tap("LabPicker1");
  auto* picker = dynamic_cast<ColorPicker*>(find("ColorPopupPicker"));
  ASSERT_NE(picker, nullptr);
  picker->color_changed.emit({0.9f, 0.3f, 0.1f, 1.0f});
  const int step = g->lab.lab_tutorial_step();
  escape();
  flush_freed_controls();
  EXPECT_EQ(find("ColorPopup"), nullptr);
  EXPECT_EQ(lab_color_to_hex(g->lab.lab_custom_data()[0].c1), "e64d1aff");
  EXPECT_GE(g->lab.lab_tutorial_step(), step) << "closing the pop-up does not leave the tutorial";
  EXPECT_TRUE(shown(g->hud.lab_panel()));
  EXPECT_TRUE(g->_input().keys_this_frame().empty()) << "the key was the pop-up's";
  escape();
  EXPECT_EQ(g->lab.lab_tutorial_step(), 0);
  // Outside the tutorial too: the paint panel's pop-up closes and the key goes no further.
  tap("PaintBtn");
  tap("PaintColorPicker");
  ASSERT_NE(find("ColorPopup"), nullptr);
  escape();
  flush_freed_controls();
  EXPECT_EQ(find("ColorPopup"), nullptr);
  EXPECT_TRUE(g->_input().keys_this_frame().empty());
}
