// The one pointer, the interface's hooks and the per-frame keyboard and wheel.
#include <gtest/gtest.h>

#include "engine/input/input.h"

TEST(Input, PressMoveRelease) {
  engine::Input in;
  in.press({10, 20});
  EXPECT_TRUE(in.pointer_down());
  in.end_frame();
  in.move({30, 40});
  EXPECT_EQ(in.pointer_position().x, 30.0f);
  in.release({31, 41});
  EXPECT_FALSE(in.pointer_down());
  EXPECT_EQ(in.pointer_position().y, 41.0f);
}

TEST(Input, ATapWithinOneFrameIsStillSeenDownForThatFrame) {
  engine::Input in;
  in.press({5, 5});
  in.release({5, 5});
  // The release has already arrived, but the press is held until `end_frame`. Code that polls once
  // a frame would otherwise miss a quick tap.
  EXPECT_TRUE(in.pointer_down());
  in.end_frame();
  EXPECT_FALSE(in.pointer_down());
}

TEST(Input, SecondPressWhileDownIsIgnored) {
  engine::Input in;
  int presses = 0;
  // Returns false so the interface claims nothing, and counts presses to show that the hook is
  // called even for a press the pointer state ignores.
  in.set_pointer_hook([&](const engine::PointerEvent& e) {
    presses += e.action == engine::PointerAction::Press;
    return false;
  });
  in.press({1, 1});
  in.end_frame();
  in.press({100, 100});  // a second finger
  // The position stays with the first finger, so a second touch can't make a drag jump across the
  // screen.
  EXPECT_EQ(in.pointer_position().x, 1.0f);
  EXPECT_TRUE(in.pointer_down());
  EXPECT_EQ(presses, 2);  // the interface still sees it
}

TEST(Input, InterfaceKeepsAPressUntilItsRelease) {
  engine::Input in;
  // Stands for an interface that covers the top 100 pixels.
  in.set_pointer_hook([](const engine::PointerEvent& e) { return e.position.y < 100; });
  in.press({50, 50});
  EXPECT_TRUE(in.pointer_captured());
  in.end_frame();
  // The hook answers false at this height, yet the capture holds: it was settled by the press. A
  // drag begun on a button must not start acting on the world.
  in.move({50, 500});  // dragged out onto the world: still the interface's press
  EXPECT_TRUE(in.pointer_captured());
  in.release({50, 500});
  in.end_frame();
  EXPECT_FALSE(in.pointer_captured());
  in.press({50, 500});
  EXPECT_FALSE(in.pointer_captured());
}

TEST(Input, WheelAndKeysLastOneFrameUnlessKept) {
  engine::Input in;
  // Claims 'x', which therefore never reaches this frame's key list; 'z' passes through.
  in.set_key_hook([](const engine::KeyEvent& k) { return k.code == 'x'; });
  in.wheel(1.0f);
  in.wheel(0.5f);
  in.tap_key('z', true);
  in.tap_key('x');
  // Wheel steps within a frame add up: 1.0 + 0.5.
  EXPECT_FLOAT_EQ(in.wheel_this_frame(), 1.5f);
  ASSERT_EQ(in.keys_this_frame().size(), 1u);
  EXPECT_EQ(in.keys_this_frame()[0].code, 'z');
  EXPECT_TRUE(in.keys_this_frame()[0].ctrl);
  // Held keys are tracked apart from the per-frame list, so `end_frame` empties the list and
  // leaves 'q' down.
  in.key_event({'q', true});
  EXPECT_TRUE(in.key_down('q'));
  in.end_frame();
  EXPECT_FLOAT_EQ(in.wheel_this_frame(), 0.0f);
  EXPECT_TRUE(in.keys_this_frame().empty());
  EXPECT_TRUE(in.key_down('q'));  // still held
  // The pointer hook is asked about the wheel too, and a true answer keeps the movement out of the
  // frame's total.
  in.set_pointer_hook([](const engine::PointerEvent&) { return true; });
  in.wheel(2.0f);
  EXPECT_FLOAT_EQ(in.wheel_this_frame(), 0.0f);  // a scroll area took it
}

TEST(Input, TheListenerHearsEachEventAfterTheHookWithItsAnswer) {
  engine::Input in;
  in.set_pointer_hook([](const engine::PointerEvent& e) { return e.position.y < 100; });
  std::vector<std::pair<engine::PointerAction, bool>> heard;
  int owner = 0, other = 0;
  // The address serves as an identity for the later clear calls; the int's value plays no part.
  in.set_pointer_listener(&owner,
                          [&](const engine::PointerEvent& e, bool kept) { heard.emplace_back(e.action, kept); });
  in.press({5, 5});
  in.press({5, 500});  // a second finger: no new press
  in.move({5, 500});
  in.wheel(1.0f);
  in.release({5, 500});
  in.release({5, 500});  // nothing was down
  using A = engine::PointerAction;
  // The flag is the hook's answer to that one event, not the capture state: the motion at y = 500
  // reports false although the press was kept. The second press, the wheel and the repeated
  // release are not reported.
  const std::vector<std::pair<A, bool>> expected = {{A::Press, true}, {A::Motion, false}, {A::Release, false}};
  EXPECT_EQ(heard, expected);
  // Clearing with another owner's address does nothing, so an object going away can't remove a
  // listener that has since been replaced.
  in.clear_pointer_listener(&other);  // not its listener: it stays
  in.press({5, 500});
  EXPECT_EQ(heard.size(), 4u);
  in.clear_pointer_listener(&owner);
  // No longer heard, so the count stays at the four reached by the press above.
  in.release({5, 500});
  EXPECT_EQ(heard.size(), 4u);
}
