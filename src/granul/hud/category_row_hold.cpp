// The game takes the category row while a toast flies from the trophy button at its end: the
// row scrolls there, and once the toast has left the button it scrolls back to where the
// player had it. Meanwhile the tabs slide under the finger, so a press that begins on the row
// while the game holds it is nobody's tab press.
#include "granul/hud/hud.h"

using namespace engine::ui;

namespace {
constexpr double ROW_RETURN_SECONDS = 1.0;
}

bool Hud::_category_row_held() const {
  return _row_holds() > 0 || (_row_return_tween() && _row_return_tween()->is_running());
}

void Hud::_hold_category_row() {
  if (_row_holds()++ > 0) return;
  // Caught on its way back, the row keeps the place it was going back to.
  if (_row_return_tween() && _row_return_tween()->is_running())
    _row_return_tween()->kill();
  else
    _row_home_scroll() = control_alive(action_scroll()) ? action_scroll()->scroll.x : 0.0f;
  _row_return_tween().reset();
}

void Hud::_release_category_row() {
  if (_row_holds() <= 0 || --_row_holds() > 0 || !ui_tree()) return;
  const float from = control_alive(action_scroll()) ? action_scroll()->scroll.x : _row_home_scroll();
  auto tween = ui_tree()->create_tween();
  // The row is looked up at every step: a HUD rebuild meanwhile gives a new one.
  tween
      ->tween_method(
          [this](double v) {
            if (!control_alive(action_scroll())) return;
            action_scroll()->set_scroll({static_cast<float>(v), action_scroll()->scroll.y});
          },
          from, _row_home_scroll(), ROW_RETURN_SECONDS)
      .set_trans(Trans::QUINT)
      .set_ease(Ease::OUT);
  _row_return_tween() = tween;
}

bool Hud::_press_lands_on_held_row(engine::Vec2 p) const {
  if (!_category_row_held() || !control_alive(action_scroll()) || !ui_tree()) return false;
  ui_tree()->layout();
  return action_scroll()->is_visible_in_tree() && action_scroll()->has_point(p);
}
