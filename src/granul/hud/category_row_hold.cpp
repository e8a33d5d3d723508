// The game takes the category row while a toast flies from the trophy button at its end: the
// row scrolls there, and once the toast has left the button it scrolls back to where the
// player had it. Meanwhile the tabs slide under the finger, so a press that begins on the row
// while the game holds it is nobody's tab press.
#include "granul/granul_grid.h"
#include "granul/hud/hud.h"

using namespace engine::ui;

namespace {
constexpr double ROW_RETURN_SECONDS = 1.0;
}

bool GranulGrid::_category_row_held() const {
  return hud._row_holds() > 0 || (hud._row_return_tween() && hud._row_return_tween()->is_running());
}

void GranulGrid::_hold_category_row() {
  if (hud._row_holds()++ > 0) return;
  // Caught on its way back, the row keeps the place it was going back to.
  if (hud._row_return_tween() && hud._row_return_tween()->is_running())
    hud._row_return_tween()->kill();
  else
    hud._row_home_scroll() = control_alive(hud.action_scroll()) ? hud.action_scroll()->scroll.x : 0.0f;
  hud._row_return_tween().reset();
}

void GranulGrid::_release_category_row() {
  if (hud._row_holds() <= 0 || --hud._row_holds() > 0 || !hud.ui_tree()) return;
  const float from = control_alive(hud.action_scroll()) ? hud.action_scroll()->scroll.x : hud._row_home_scroll();
  auto tween = hud.ui_tree()->create_tween();
  // The row is looked up at every step: a HUD rebuild meanwhile gives a new one.
  tween
      ->tween_method(
          [this](double v) {
            if (!control_alive(hud.action_scroll())) return;
            hud.action_scroll()->set_scroll({static_cast<float>(v), hud.action_scroll()->scroll.y});
          },
          from, hud._row_home_scroll(), ROW_RETURN_SECONDS)
      .set_trans(Trans::QUINT)
      .set_ease(Ease::OUT);
  hud._row_return_tween() = tween;
}

bool GranulGrid::_press_lands_on_held_row(engine::Vec2 p) const {
  if (!_category_row_held() || !control_alive(hud.action_scroll()) || !hud.ui_tree()) return false;
  hud.ui_tree()->layout();
  return hud.action_scroll()->is_visible_in_tree() && hud.action_scroll()->has_point(p);
}
