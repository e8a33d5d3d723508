#pragma once
// One pointer (the primary mouse button or the first touch, which arrive as the same pointer),
// the keyboard and the wheel. The game polls the state each frame; the interface sees each
// event first through the hooks and may keep a press, a key or the wheel from the game.
#include <functional>
#include <string>
#include <vector>

#include "engine/gfx/canvas.h"

namespace engine {

enum class PointerAction { Press, Release, Motion, Wheel };

struct PointerEvent {
  PointerAction action = PointerAction::Motion;
  Vec2 position{};     // logical screen pixels
  float wheel = 0.0f;  // wheel steps, positive away from the player (Wheel only)
};

// Key codes: printable keys are their lower-case character; the rest are named here.
namespace key {
constexpr int BACKSPACE = 8;
constexpr int TAB = 9;
constexpr int RETURN = 13;
constexpr int ESCAPE = 27;
constexpr int SPACE = 32;
constexpr int DELETE = 127;
constexpr int LEFT = 1000, RIGHT = 1001, UP = 1002, DOWN = 1003;
constexpr int HOME = 1004, END = 1005;
constexpr int F1 = 1100;  // F1 .. F12 follow
}  // namespace key

struct KeyEvent {
  int code = 0;
  bool pressed = true;
  bool ctrl = false, shift = false, alt = false;
  bool repeat = false;
};

class Input {
 public:
  // What the interface layer sees first. A hook that answers true keeps the event: a kept press
  // marks the whole press as the interface's until its release.
  using PointerHook = std::function<bool(const PointerEvent&)>;
  using KeyHook = std::function<bool(const KeyEvent&)>;
  using TextHook = std::function<void(const std::string&)>;
  // The game hears each pointer event after the hook, with the hook's answer, as it arrives: a
  // press only when it begins the press, a release only when it ends it; motion always.
  using PointerListener = std::function<void(const PointerEvent&, bool kept)>;
  void set_pointer_hook(PointerHook hook) { pointer_hook_ = std::move(hook); }
  // One listener at a time; the owner tag lets a listener that was replaced leave the new one be.
  void set_pointer_listener(const void* owner, PointerListener listener) {
    listener_owner_ = owner;
    pointer_listener_ = std::move(listener);
  }
  void clear_pointer_listener(const void* owner) {
    if (listener_owner_ != owner) return;
    listener_owner_ = nullptr;
    pointer_listener_ = nullptr;
  }
  void set_key_hook(KeyHook hook) { key_hook_ = std::move(hook); }
  void set_text_hook(TextHook hook) { text_hook_ = std::move(hook); }

  // Fed by the window backend, or by a script on the headless backend.
  void pointer_event(const PointerEvent& e);
  void key_event(const KeyEvent& e);
  void text_event(const std::string& text);

  // Script helpers: the same path as real events.
  void press(Vec2 pos) { pointer_event({PointerAction::Press, pos, 0.0f}); }
  void move(Vec2 pos) { pointer_event({PointerAction::Motion, pos, 0.0f}); }
  void release(Vec2 pos) { pointer_event({PointerAction::Release, pos, 0.0f}); }
  void release() { release(pointer_); }
  void wheel(float steps) { pointer_event({PointerAction::Wheel, pointer_, steps}); }
  void tap_key(int code, bool ctrl = false, bool shift = false);

  // Polled state.
  bool pointer_down() const { return down_ || tap_pending_; }
  Vec2 pointer_position() const { return pointer_; }
  // The current press was kept by the interface.
  bool pointer_captured() const { return captured_; }
  // Wheel steps and key presses the interface let through since the last end_frame().
  float wheel_this_frame() const { return wheel_; }
  const std::vector<KeyEvent>& keys_this_frame() const { return keys_; }
  bool key_down(int code) const;

  // Called by the frame loop once the frame's update ran.
  void end_frame();

 private:
  PointerHook pointer_hook_;
  KeyHook key_hook_;
  TextHook text_hook_;
  PointerListener pointer_listener_;
  const void* listener_owner_ = nullptr;
  bool down_ = false;
  bool captured_ = false;
  bool pressed_this_frame_ = false;
  bool tap_pending_ = false;
  Vec2 pointer_{};
  float wheel_ = 0.0f;
  std::vector<KeyEvent> keys_;
  std::vector<int> held_;
};

}  // namespace engine
