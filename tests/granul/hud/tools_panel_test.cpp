// The tools panel's rows, looks and world controls.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

#include "engine/io/files.h"
#include "hud/hud_fixture.h"

using namespace engine::ui;
using engine::Rgba;

namespace {
// Checks the tools panel and the HUD's quick actions through the live controls of HudFixture: the
// order of the rows, the style values of the buttons, and what taps change in the game and on
// disk. Buttons are tapped by control name but inspected through registered_button() by key, and
// the two spellings differ. Expected colours go through rgb(), which splits 0xRRGGBB into channels
// from 0 to 1 and dims them by k while alpha stays 1, and expect_near() compares them channel by
// channel.
Rgba rgb(unsigned v, float k = 1.0f) {
  return {((v >> 16) & 0xFF) / 255.0f * k, ((v >> 8) & 0xFF) / 255.0f * k, (v & 0xFF) / 255.0f * k, 1.0f};
}
// Dividing by 255 and scaling rarely gives exact floats, so each channel, alpha included, may
// differ by 1e-5.
void expect_near(Rgba a, Rgba b, const std::string& what) {
  EXPECT_NEAR(a.r, b.r, 1e-5) << what;
  EXPECT_NEAR(a.g, b.g, 1e-5) << what;
  EXPECT_NEAR(a.b, b.b, 1e-5) << what;
  EXPECT_NEAR(a.a, b.a, 1e-5) << what;
}
}  // namespace

TEST_F(HudFixture, TheToolsPanelListsItsRowsTopToBottom) {
  Control* rows = find("ToolsVBox");
  ASSERT_NE(rows, nullptr);
  std::vector<std::string> names;
  // Direct children only; what sits inside a row is not listed.
  for (const auto& c : rows->children()) names.push_back(c->name);
  const std::vector<std::string> expected = {"Lbl",
                                             "lang_row",
                                             "Lbl",
                                             "orient_row",
                                             "Lbl",
                                             "brush_row",
                                             "Lbl",
                                             "FuncGrid",
                                             "SupportBtn",
                                             "PauseBtnMargin",
                                             "ResetBtnMargin",
                                             "Lbl",
                                             "VolumeRow",
                                             "AutosaveBtn",
                                             "Header_coming_soon",
                                             "Lbl",
                                             "speed_row",
                                             "Lbl",
                                             "shapes_row",
                                             "VersionLbl"};
  // Compares length and order as well as names, so a row added, dropped or moved in the panel
  // needs the same change here.
  EXPECT_EQ(names, expected);
  // The footer shows the project's one version number.
  EXPECT_EQ(dynamic_cast<Label*>(find("VersionLbl"))->text, std::string("Granul ") + GRANUL_VERSION);
  EXPECT_EQ(dynamic_cast<Label*>(rows->child(0))->text, "Language:");
  // Several labels share the name Lbl, so they are reached by position. Index 6 is the label just
  // before FuncGrid and 11 the one before VolumeRow; moving a row shifts these numbers.
  EXPECT_EQ(dynamic_cast<Label*>(rows->child(6))->text, "Actions");
  EXPECT_EQ(dynamic_cast<Label*>(rows->child(11))->text, "Volume");
  EXPECT_FLOAT_EQ(dynamic_cast<ScrollArea*>(find("ToolsScroll"))->scroll_deadzone, 25);
}

TEST_F(HudFixture, ToolsPanelButtonsWearTheirLooks) {
  // Heights and font sizes in the table are unscaled and multiplied in the loop: 45 * 1.7 = 76.5
  // and 20 * 1.7 = 34. Radii already carry the factor in the table, and border widths are compared
  // without it.
  const float s = 1.7f;
  struct Case {
    const char* key;
    float height, text;
    Rgba bg, border;
    float border_width, radius;
  } cases[] = {
      {"brush_btn_0", 45, 20, {0.12f, 0.12f, 0.15f, 0.8f}, {0.3f, 0.3f, 0.4f, 1}, 1, 10 * s},
      {"orient_btn_1", 45, 20, {0.12f, 0.12f, 0.15f, 0.8f}, {0.3f, 0.3f, 0.4f, 1}, 1, 10 * s},
      {"undo_btn", 60, 21, {0.15f, 0.15f, 0.18f, 0.9f}, rgb(0xff9f43, 0.7f), 2, 12 * s},
      {"redo_btn", 60, 21, {0.15f, 0.15f, 0.18f, 0.9f}, rgb(0x48dbfb, 0.7f), 2, 12 * s},
      {"eraser_tool_btn", 60, 21, {0.15f, 0.15f, 0.18f, 0.9f}, rgb(0xff6b6b, 0.7f), 2, 12 * s},
      {"save_btn_ui_btn", 60, 21, {0.15f, 0.15f, 0.18f, 0.9f}, rgb(0xfeca57, 0.7f), 2, 12 * s},
      {"support_btn", 60, 24, {0.1f, 0.35f, 0.2f, 0.9f}, {0.3f, 0.6f, 0.4f, 1}, 1, 12 * s},
      {"pause_btn", 50, 24, {0.15f, 0.15f, 0.18f, 0.9f}, {0.25f, 0.5f, 0.8f, 1}, 1, 10 * s},
      {"reset_btn", 50, 24, {0.15f, 0.15f, 0.18f, 0.9f}, {0.8f, 0.35f, 0.35f, 1}, 1, 10 * s},
  };
  for (const auto& c : cases) {
    Button* b = registered_button(c.key);
    ASSERT_NE(b, nullptr) << c.key;
    EXPECT_NEAR(b->custom_minimum_size.y, c.height * s, 1e-3) << c.key;
    EXPECT_NEAR(b->font_size, c.text * s, 1e-3) << c.key;
    expect_near(b->style_normal.bg, c.bg, c.key);
    // For the undo button, rgb(0xff9f43, 0.7) expects red 255 / 255 * 0.7 = 0.7 and green 159 /
    // 255 * 0.7 = 0.436.
    expect_near(b->style_normal.border_color, c.border, c.key);
    EXPECT_FLOAT_EQ(b->style_normal.border_top, c.border_width) << c.key;
    EXPECT_NEAR(b->style_normal.radius_tl, c.radius, 1e-3) << c.key;
  }
  // Hovered or pressed, an action button shows its accent.
  Button* undo = registered_button("undo_btn");
  // The same accent appears at three strengths: 0.7 for the resting border, 0.3 for the hover
  // background and full for the pressed border.
  expect_near(undo->style_hover.bg, rgb(0xff9f43, 0.3f), "undo hover");
  expect_near(undo->style_pressed.border_color, rgb(0xff9f43), "undo pressed");
  // The quick actions, row by row.
  Control* quick = g->hud._ui("quick_actions_grid");
  ASSERT_NE(quick, nullptr);
  // At least 150 * 1.7 = 255 wide; the small allowance covers float rounding.
  EXPECT_GE(quick->custom_minimum_size.x, 150 * s - 1e-3);
  std::vector<std::string> captions;
  for (const auto& c : quick->children()) {
    auto* b = dynamic_cast<Button*>(c.get());
    ASSERT_NE(b, nullptr);
    captions.push_back(b->text);
    EXPECT_NEAR(b->font_size, 26 * s, 1e-3);
  }
  // Captions are compared as UTF-8 bytes in child order, so swapping two buttons fails too.
  EXPECT_EQ(captions,
            (std::vector<std::string>{"\xE2\x9C\x8B", "\xF0\x9F\x92\xBE", "\xF0\x9F\x94\x8D-", "\xF0\x9F\x94\x8D+"}));
}

TEST_F(HudFixture, QuickActionsPanAndZoom) {
  // One step in and one step out must cancel exactly. 1.5 and 1.0 have exact binary forms, and
  // EXPECT_DOUBLE_EQ leaves almost no room for drift.
  tap("btn_zoom_in");
  EXPECT_DOUBLE_EQ(g->view_zoom, 1.5);
  tap("btn_zoom_out");
  EXPECT_DOUBLE_EQ(g->view_zoom, 1.0);
  tap("btn_pan");
  EXPECT_TRUE(g->is_panning_mode);
  // The same button switches panning off again, so the mode is a toggle.
  tap("btn_pan");
  EXPECT_FALSE(g->is_panning_mode);
}

TEST_F(HudFixture, OptionRowsSetTheirChoiceSaveItAndLightIt) {
  tap("ToolsBtn");
  // Each check runs after its tap and reads both the live value and the saved file, so a choice
  // that is applied but not stored fails. The number in a brush name is an index and not the
  // radius: brush_5 sets 12.
  struct Case {
    const char* name;
    std::function<bool()> took;
  } cases[] = {
      {"orient_2",
       [&] { return g->current_orientation_setting == 2 && engine::io::read_checked_text("orientation.save", 64) == "2\n"; }},
      {"orient_1",
       [&] { return g->current_orientation_setting == 1 && engine::io::read_checked_text("orientation.save", 64) == "1\n"; }},
      {"brush_5",
       [&] { return g->tools.brush_radius() == 12 && (*engine::io::read_json("tools_settings.json"))["brush_radius"] == 12; }},
      {"brush_0",
       [&] { return g->tools.brush_radius() == 0 && (*engine::io::read_json("tools_settings.json"))["brush_radius"] == 0; }},
  };
  for (const auto& c : cases) {
    tap(c.name);
    EXPECT_TRUE(c.took()) << c.name;
    std::string key = c.name;
    // Turns the control name into the registry key by inserting before the last underscore:
    // brush_5 becomes brush_btn_5.
    key.insert(key.rfind('_'), "_btn");
    EXPECT_TRUE(lit_blue(registered_button(key))) << key;
  }
  // The cases end on orient_1 and brush_0, so the options chosen earlier in the same rows must
  // have gone dark again.
  EXPECT_FALSE(lit_blue(registered_button("orient_btn_2")));
  EXPECT_FALSE(lit_blue(registered_button("brush_btn_5")));
}
