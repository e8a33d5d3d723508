// The paint panel: layers, swatches, the free colour, recent colours, eraser and brush size.
#include <gtest/gtest.h>

#include "engine/io/files.h"
#include "granul/hud/hud.h"
#include "granul/paint/paint.h"
#include "hud/hud_fixture.h"

using namespace engine::ui;

namespace {
struct PaintPanel : HudFixture {
  // A failed ASSERT leaves only this helper, not the test that called it, so the test's own checks
  // still run after it.
  void open() {
    tap("PaintBtn");
    ASSERT_TRUE(shown(g->hud.paint_panel()));
  }
  Button* recent(int i) { return dynamic_cast<Button*>(find("PaintRecent" + std::to_string(i))); }
  // The ring is the button's border. A button that was not found counts as not ringed, so a check
  // that expects no ring does not prove that the button exists.
  bool ringed(Button* b) { return b && b->style_normal.border_left > 0; }
};
}  // namespace

TEST_F(PaintPanel, OpeningItPaintsAndDeselectsEveryMaterial) {
  open();
  EXPECT_TRUE(g->paint.is_paint_tool_active());
  // -1 means that no material is selected, so a touch paints and does not pour.
  EXPECT_EQ(g->tools.selected_material(), -1);
  EXPECT_FALSE(find("Mat_sand")->find("Overlay")->visible);
  // The swatches are numbered from 0, so 23 is the last of 24.
  EXPECT_NE(find("PaintSwatch23"), nullptr);
  EXPECT_EQ(find("PaintSwatch24"), nullptr);
  // Five recent colours and the eraser; white, the brush colour, is ringed.
  EXPECT_NE(recent(4), nullptr);
  // The panel shows five recent colours, while the list behind it holds six.
  EXPECT_EQ(recent(5), nullptr);
  EXPECT_NE(find("PaintEraser"), nullptr);
  EXPECT_TRUE(ringed(recent(0)));
  EXPECT_FALSE(ringed(recent(1)));
}

TEST_F(PaintPanel, TheModeButtonsChooseTheLayer) {
  open();
  tap("PaintModeBackground");
  EXPECT_EQ(g->paint.paint_mode(), 1);
  EXPECT_TRUE(dynamic_cast<Button*>(find("PaintModeBackground"))->button_pressed);
  EXPECT_FALSE(dynamic_cast<Button*>(find("PaintModeElements"))->button_pressed);
  tap("PaintModeBackground");
  EXPECT_EQ(g->paint.paint_mode(), 1) << "pressing the chosen mode again keeps it";
  EXPECT_TRUE(dynamic_cast<Button*>(find("PaintModeBackground"))->button_pressed);
  tap("PaintModeElements");
  EXPECT_EQ(g->paint.paint_mode(), 0);
}

TEST_F(PaintPanel, RecentColoursMoveToTheFrontAndStopAtSix) {
  open();
  tap("PaintSwatch3");  // red, already fourth in the list
  EXPECT_EQ(g->paint.selected_paint_color(), Color::hex(0xFF0000));
  // Red was in the list already, so it moves to the front without making the list longer, and
  // white slips to second place.
  ASSERT_EQ(g->paint.recent_paint_colors().size(), 6u);
  EXPECT_EQ(g->paint.recent_paint_colors()[0], Color::hex(0xFF0000));
  EXPECT_EQ(g->paint.recent_paint_colors()[1], (Color{1, 1, 1, 1}));
  EXPECT_TRUE(ringed(recent(0)));
  // A new colour pushes the oldest out.
  const Color last = g->paint.recent_paint_colors()[5];
  tap("PaintSwatch6");
  EXPECT_EQ(g->paint.recent_paint_colors().size(), 6u);
  EXPECT_EQ(g->paint.recent_paint_colors()[0], Color::hex(0xFFE900));
  EXPECT_EQ(std::count(g->paint.recent_paint_colors().begin(), g->paint.recent_paint_colors().end(), last), 0);
  // A recent colour chosen again becomes the brush colour.
  tap("PaintRecent2");
  EXPECT_EQ(g->paint.selected_paint_color(), (Color{1, 1, 1, 1}));
  EXPECT_TRUE(ringed(recent(2)));
}

TEST_F(PaintPanel, TheEraserAndTheFreeColour) {
  open();
  tap("PaintEraser");
  // The eraser is a brush colour like the others: fully transparent black.
  EXPECT_EQ(g->paint.selected_paint_color(), (Color{0, 0, 0, 0}));
  EXPECT_TRUE(ringed(dynamic_cast<Button*>(find("PaintEraser"))));
  EXPECT_FALSE(ringed(recent(0)));
  tap("PaintColorPicker");
  auto* picker = dynamic_cast<ColorPicker*>(find("ColorPopupPicker"));
  ASSERT_NE(picker, nullptr);
  // Emitting the signal stands in for a drag in the picker. The brush takes the colour at once,
  // while the recent list waits for OK.
  picker->color_changed.emit({0.2f, 0.4f, 0.6f, 1.0f});
  EXPECT_EQ(g->paint.selected_paint_color(), (Color{0.2f, 0.4f, 0.6f, 1.0f}));
  EXPECT_NE(g->paint.recent_paint_colors()[0], g->paint.selected_paint_color()) << "added only when the pop-up closes";
  tap("ColorPopupOk");
  EXPECT_EQ(g->paint.recent_paint_colors()[0], (Color{0.2f, 0.4f, 0.6f, 1.0f}));
}

TEST_F(PaintPanel, TheBrushSliderShowsTheDiameterAndIsSaved) {
  open();
  // The slider holds an index, not a size: index 4 reads as a diameter of 15, and the index is
  // what the settings file stores.
  dynamic_cast<Slider*>(g->hud._ui("paint_brush_slider"))->set_value(4);
  EXPECT_EQ(g->paint.paint_brush_radius_idx(), 4);
  EXPECT_EQ(dynamic_cast<Label*>(find("PaintBrushLabel"))->text, g->hud._tr("brush") + ": 15");
  auto saved = engine::io::read_json("tools_settings.json");
  ASSERT_TRUE(saved);
  EXPECT_EQ((*saved)["paint_brush_radius_idx"], 4);
}
