// The lab tutorial walked through as a new player would, and its ways back.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/io/files.h"
#include "granul/hud/hud.h"
#include "granul/lab/lab.h"
#include "granul/progress/progress.h"
#include "hud/hud_fixture.h"

using namespace engine::ui;

namespace {
using M = GranulMaterial;

struct LabTutorial : HudFixture {
  // The dim pieces around the step's control and the lab button (in bands between their edges).
  static constexpr int DIMS = 7;
  int dims() const {
    return static_cast<int>(std::count_if(g->tutorial_rects.begin(), g->tutorial_rects.end(), [](Control* c) {
      return control_alive(c) && c->name.rfind("LabTutorialDim", 0) == 0;
    }));
  }
  bool pencil() const {
    return std::any_of(g->tutorial_rects.begin(), g->tutorial_rects.end(),
                       [](Control* c) { return control_alive(c) && c->name == "LabTutorialPencil"; });
  }
  // The cutout is the one part of the screen the dim pieces leave open.
  bool open_at(Control* c) {
    g->hud.ui_tree()->layout();
    const engine::Rect r = c->global_rect();
    const engine::Vec2 p{r.x + r.w / 2, r.y + r.h / 2};
    for (Control* d : g->tutorial_rects)
      if (control_alive(d) && d->name.rfind("LabTutorialDim", 0) == 0 && d->global_rect().contains(p)) return false;
    return true;
  }
  void pick_colour() {
    tap("LabPicker1");
    auto* picker = dynamic_cast<ColorPicker*>(find("ColorPopupPicker"));
    ASSERT_NE(picker, nullptr);
    picker->color_changed.emit({0.9f, 0.3f, 0.1f, 1.0f});
    tap("ColorPopupOk");
  }
};
}  // namespace

TEST_F(LabTutorial, SixStepsFromANameToTheMenuUnlockMadScientistOnce) {
  tap("LabBtn");
  ASSERT_EQ(g->lab.lab_tutorial_step(), 1);
  // The first opening clears slot 0's gravity and state: nothing is lit, nothing registered.
  EXPECT_EQ(g->lab.lab_custom_data()[0].grav, -1);
  EXPECT_EQ(g->lab.lab_custom_data()[0].state, -1);
  for (int j = 0; j < 4; ++j) {
    EXPECT_FALSE(dynamic_cast<Button*>(g->_ui_list_item("lab_grav_buttons", j))->button_pressed);
    EXPECT_FALSE(dynamic_cast<Button*>(g->_ui_list_item("lab_est_buttons", j))->button_pressed);
  }
  EXPECT_EQ(g->material_tags_raw[900] & (M::SOLID | M::GRAV_NORMAL), 0);
  EXPECT_EQ(dims(), DIMS);
  EXPECT_TRUE(pencil());
  Control* field = g->_ui_list_item("lab_name_edits", 0);
  EXPECT_TRUE(open_at(field));
  EXPECT_FALSE(open_at(find("ToolsBtn"))) << "the rest of the screen is dimmed";
  EXPECT_TRUE(open_at(find("LabBtn"))) << "but for the way out";

  // 1: name it.
  tap_at(centre_of(field));
  g->hud.ui_tree()->text_input("Boom");
  g->hud.ui_tree()->key_down(KEY_ENTER);
  ASSERT_EQ(g->lab.lab_tutorial_step(), 2);
  EXPECT_FALSE(pencil());
  EXPECT_TRUE(open_at(g->hud._ui("lab_col_color")));

  // 2: a colour, once its pop-up closes.
  pick_colour();
  ASSERT_EQ(g->lab.lab_tutorial_step(), 3);
  EXPECT_TRUE(open_at(g->hud._ui("lab_col_grav")));

  // 3 and 4: gravity and state.
  tap("GRAV_STATIC");
  ASSERT_EQ(g->lab.lab_tutorial_step(), 4);
  tap("STATE_SOLID");
  ASSERT_EQ(g->lab.lab_tutorial_step(), 5);
  EXPECT_TRUE(M::has_tag(g->material_tags_raw[900], M::SOLID | M::GRAV_STATIC));

  // 5: any flag hides the panel and points at the new menu entry; the tools panel opens too.
  tap("LabFlag_FLAMMABLE");
  ASSERT_EQ(g->lab.lab_tutorial_step(), 6);
  EXPECT_FALSE(shown(g->hud.lab_panel()));
  EXPECT_TRUE(shown(g->hud.tools_panel()));
  Control* entry = find("Mat_custom_0");
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(open_at(entry));

  // 6: picking it from the menu.
  tap_at(centre_of(entry));
  EXPECT_EQ(g->lab.lab_tutorial_step(), 0);
  EXPECT_TRUE(g->lab.is_lab_tutorial_done());
  EXPECT_EQ(g->tools.selected_material(), 900);
  EXPECT_EQ(
      std::count(g->progress._requested_unlocks().begin(), g->progress._requested_unlocks().end(), "mad_scientist"), 1);
  EXPECT_EQ(dims(), 0);
  EXPECT_FALSE(shown(g->hud.tools_panel()));
  auto saved = engine::io::read_json("lab_state.json");
  ASSERT_TRUE(saved);
  EXPECT_EQ((*saved)["tutorial_done"], true);
  EXPECT_EQ((*saved)["data"][0]["name"], "Boom");

  // It never starts again, and a second pick unlocks nothing more.
  tap("LabBtn");
  EXPECT_EQ(g->lab.lab_tutorial_step(), 0);
  EXPECT_EQ(dims(), 0);
  tap_at(centre_of(find("Mat_custom_0")));
  EXPECT_EQ(
      std::count(g->progress._requested_unlocks().begin(), g->progress._requested_unlocks().end(), "mad_scientist"), 1);
}

TEST_F(LabTutorial, LeavingTheNameFieldWithTwoCharactersAlsoMovesOn) {
  tap("LabBtn");
  Control* field = g->_ui_list_item("lab_name_edits", 0);
  tap_at(centre_of(field));
  g->hud.ui_tree()->text_input("\xC3\xA9");  // é: two bytes, one character
  g->hud.ui_tree()->set_focus(nullptr);
  EXPECT_EQ(g->lab.lab_tutorial_step(), 1) << "one character is not a name yet";
  g->hud.ui_tree()->set_focus(field);
  g->hud.ui_tree()->text_input("b");
  g->hud.ui_tree()->set_focus(nullptr);
  EXPECT_EQ(g->lab.lab_tutorial_step(), 2);
}

TEST_F(LabTutorial, TrashingTheLastColourGoesBackToTheColourStep) {
  tap("LabBtn");
  tap_at(centre_of(g->_ui_list_item("lab_name_edits", 0)));
  g->hud.ui_tree()->text_input("Ok");
  g->hud.ui_tree()->key_down(KEY_ENTER);
  pick_colour();
  tap("GRAV_SLOW");
  ASSERT_EQ(g->lab.lab_tutorial_step(), 4);
  g->_on_lab_trash(1);
  EXPECT_EQ(g->lab.lab_tutorial_step(), 2);
  EXPECT_TRUE(open_at(g->hud._ui("lab_col_color")));
}

TEST_F(LabTutorial, ClosingThePanelEndsTheTutorialExceptAtTheFlags) {
  struct Case {
    int step, after;
  } cases[] = {{1, 0}, {3, 0}, {5, 6}};
  for (const Case& c : cases) {
    build(135, 240);
    tap("LabBtn");
    g->lab.lab_custom_data()[0].c1 = {1, 0, 0, 1};
    g->_update_lab_inspector();
    g->_set_lab_tutorial_step(c.step);
    g->_on_lab_btn_pressed();  // the lab button, as the player would press it
    EXPECT_FALSE(shown(g->hud.lab_panel())) << c.step;
    EXPECT_EQ(g->lab.lab_tutorial_step(), c.after) << c.step;
    EXPECT_EQ(dims() > 0, c.after != 0) << c.step;
  }
}

TEST_F(LabTutorial, ARebuiltHudMovesTheHighlightToTheNewControls) {
  tap("LabBtn");
  ASSERT_EQ(g->lab.lab_tutorial_step(), 1);
  g->lab._set_lab_selected_slot(2);  // as a restored slot might leave it
  g->_setup_main_ui_containers();
  EXPECT_EQ(g->lab.lab_tutorial_step(), 1);
  EXPECT_EQ(dims(), DIMS);
  EXPECT_TRUE(open_at(g->_ui_list_item("lab_name_edits", 2)));
  EXPECT_FALSE(open_at(g->_ui_list_item("lab_name_edits", 0)));
}

TEST_F(LabTutorial, ANewWindowSizeMeasuresTheHighlightAgain) {
  tap("LabBtn");
  ASSERT_EQ(dims(), DIMS);
  const std::vector<Control*> before = g->tutorial_rects;
  g->_update_lab_tutorial_pulse();
  EXPECT_EQ(g->tutorial_rects, before) << "the same window keeps its pieces";
  g->_lab_highlight_w = 1;  // as if measured in another window
  g->_update_lab_tutorial_pulse();
  EXPECT_EQ(dims(), DIMS);
  EXPECT_NE(g->tutorial_rects, before);
  EXPECT_EQ(g->_lab_highlight_w, g->_viewport_size().x);
}
