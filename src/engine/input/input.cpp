/*
 * Turns incoming events into the state the game polls. Wheel steps and key presses pile up until
 * end_frame() clears them, so it must run after the update has read them; the pointer position and
 * held keys carry over.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

void Input::pointer_event(const PointerEvent& e) {
  // The hook runs before the checks below, so it also sees presses and releases that are then
  // dropped.
  const bool kept = pointer_hook_ ? pointer_hook_(e) : false;
  switch (e.action) {
    case PointerAction::Press:
      if (down_) return;  // a second button or finger while one is down is not a new press
      down_ = true;
      captured_ = kept;
      pressed_this_frame_ = true;
      pointer_ = e.position;
      break;
    case PointerAction::Release:
      if (!down_) return;
      pointer_ = e.position;
      down_ = false;
      // A tap shorter than a frame still shows as down for the frame it happened in.
      tap_pending_ = pressed_this_frame_;
      // After a tap within one frame the capture mark stays until end_frame(), so polling code can
      // still tell whose press it was.
      if (!tap_pending_) captured_ = false;
      break;
    case PointerAction::Motion: pointer_ = e.position; break;
    case PointerAction::Wheel:
      if (!kept) wheel_ += e.wheel;
      return;
  }
  if (pointer_listener_) pointer_listener_(e, kept);
}

void Input::key_event(const KeyEvent& e) {
  if (e.pressed) {
    // Recorded before the hook and whatever it answers, so key_down() also reports keys the
    // interface kept. Repeats are held once.
    if (std::find(held_.begin(), held_.end(), e.code) == held_.end()) held_.push_back(e.code);
  } else {
    held_.erase(std::remove(held_.begin(), held_.end(), e.code), held_.end());
  }
  const bool kept = key_hook_ ? key_hook_(e) : false;
  if (!kept && e.pressed) keys_.push_back(e);
}

void Input::text_event(const std::string& text) {
  if (text_hook_) text_hook_(text);
}

void Input::tap_key(int code, bool ctrl, bool shift) {
  key_event({code, true, ctrl, shift, false, false});
  key_event({code, false, ctrl, shift, false, false});
}

bool Input::key_down(int code) const { return std::find(held_.begin(), held_.end(), code) != held_.end(); }

void Input::end_frame() {
  if (tap_pending_) captured_ = false;
  tap_pending_ = false;
  pressed_this_frame_ = false;
  wheel_ = 0.0f;
  keys_.clear();
}

}  // namespace engine
