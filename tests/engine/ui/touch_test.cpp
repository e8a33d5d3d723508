// Touch targets beyond a control's drawn rect, and the system's text input following the focus.
#include <gtest/gtest.h>

#include "engine/platform/platform.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widgets.h"

using namespace engine;
using namespace engine::ui;

namespace {
// A panel holding two small buttons 20 apart, a popup that may cover them, and the world beside.
struct TouchFixture : ::testing::Test {
  UiRoot ui;
  Panel* panel = nullptr;
  Button* a = nullptr;
  Button* b = nullptr;
  int a_presses = 0, b_presses = 0;
  void SetUp() override {
    ui.set_viewport_size({1080, 1920});
    panel = ui.root().add<Panel>("Panel");
    panel->set_offsets(0, 1000, 1080, 1920);
    a = panel->add<Button>("A", "a");
    a->set_offsets(100, 100, 150, 150);  // 50 x 50 at (100, 1100)
    b = panel->add<Button>("B", "b");
    b->set_offsets(170, 100, 220, 150);
    a->pressed.connect([this] { ++a_presses; });
    b->pressed.connect([this] { ++b_presses; });
    set_touch_target(110);
  }
  void TearDown() override { set_touch_target(0); }
};
}  // namespace

TEST_F(TouchFixture, AFingerBesideASmallButtonPressesTheNearestOne) {
  struct Case {
    Vec2 at;
    int a, b;
    const char* what;
  };
  const Case cases[] = {
      {{125, 1125}, 1, 0, "on a"},
      {{75, 1125}, 1, 0, "left of a, within its 110-pixel square"},
      {{125, 1075}, 1, 0, "above a, still on the panel"},
      {{158, 1125}, 1, 0, "in the gap, nearer a"},
      {{163, 1125}, 0, 1, "in the gap, nearer b"},
      {{175, 1125}, 0, 1, "on b, inside a's square too: the drawn rect wins"},
      {{125, 1200}, 0, 0, "below a, beyond its square"},
      {{125, 990}, 0, 0, "above the panel: the world's, however near"},
  };
  for (const Case& c : cases) {
    a_presses = b_presses = 0;
    ui.tap_at(c.at);
    EXPECT_EQ(a_presses, c.a) << c.what;
    EXPECT_EQ(b_presses, c.b) << c.what;
  }
  // Off (a mouse), only the drawn rect counts.
  set_touch_target(0);
  a_presses = 0;
  ui.tap_at({75, 1125});
  EXPECT_EQ(a_presses, 0);
}

TEST_F(TouchFixture, AButtonBigEnoughAlreadyAndOneUnderAPopupDoNotGrow) {
  a->set_offsets(100, 100, 300, 300);  // 200 x 200: no growth
  ui.tap_at({95, 1150});
  EXPECT_EQ(a_presses, 0);
  auto* popup = ui.root().add<Panel>("Popup");
  popup->set_offsets(0, 1150, 1080, 1920);
  a->set_offsets(100, 100, 150, 150);
  ui.tap_at({125, 1160});  // inside a's square, but on the popup
  EXPECT_EQ(a_presses, 0);
  EXPECT_EQ(ui.control_at({125, 1160}), popup);
}

TEST_F(TouchFixture, TheTextInputOpensWithAFieldsFocusAndClosesWithIt) {
  auto* field = panel->add<TextField>("Name");
  field->set_offsets(100, 400, 600, 450);
  field->text = "Lava";
  ui.layout();
  EXPECT_FALSE(platform::text_input_on());
  ui.tap(field);
  EXPECT_TRUE(field->has_focus());
  EXPECT_TRUE(platform::text_input_on());
  ui.tap_at({900, 1800});  // the panel's background
  EXPECT_FALSE(field->has_focus());
  EXPECT_FALSE(platform::text_input_on());
  // A focused field taken away with its panel closes it too.
  ui.tap(field);
  EXPECT_TRUE(platform::text_input_on());
  panel->queue_free();
  ui.process(0.016);
  EXPECT_FALSE(platform::text_input_on());
}

TEST(TouchRoot, ARootGoneWithAFocusedFieldClosesTheTextInput) {
  {
    UiRoot ui;
    ui.set_viewport_size({1080, 1920});
    auto* field = ui.root().add<TextField>("Name");
    field->set_offsets(0, 0, 500, 60);
    ui.tap(field);
    EXPECT_TRUE(platform::text_input_on());
  }
  EXPECT_FALSE(platform::text_input_on());
}
