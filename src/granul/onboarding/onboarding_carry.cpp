// The welcome and the tour are never lost to a new layout: an interface rebuild or a resize
// draws them again where the controls now are, and a turn of the phone, which rebuilds the whole
// scene, hands the tour's place to the next world through the app's carry.
#include "granul/granul_grid.h"
#include "granul/hud/hud.h"

using namespace engine::ui;

void GranulGrid::_restore_onboarding_layout() {
  if (!control_alive(hud.ui_root())) return;
  if (Control* welcome = hud.ui_root()->find("WelcomeOverlay"); welcome && welcome->parent() == hud.ui_root())
    _build_welcome_overlay();
  if (control_alive(main_tutorial_overlay) && hud.ui_tree() && hud.ui_tree()->root().is_ancestor_of(main_tutorial_overlay))
    _show_main_tutorial_step();
}

void GranulGrid::_carry_onboarding_over_reload() {
  if (!_onboarding_carry) return;
  const bool touring =
      control_alive(main_tutorial_overlay) && main_tutorial_step >= 0 && main_tutorial_step < MAIN_TUTORIAL_STEPS;
  _onboarding_carry->tour_step = touring ? main_tutorial_step : _main_tour_resume_step;
  _onboarding_carry->tour_pending = _onboarding_carry->tour_step < 0 && _main_tour_pending;
}

bool GranulGrid::_resume_carried_onboarding() {
  if (!_onboarding_carry) return false;
  const OnboardingCarry carried = *_onboarding_carry;
  *_onboarding_carry = OnboardingCarry{};
  if (carried.tour_step >= 0) {
    main_tutorial_step = carried.tour_step;
    _main_tour_resume_step = carried.tour_step;
    _show_when_pointer_idle([this] {
      _main_tour_resume_step = -1;
      _show_main_tutorial_step();
    });
    return true;
  }
  if (carried.tour_pending) {
    _main_tour_pending = true;
    _show_when_pointer_idle([this] { _start_interactive_tutorial(); });
    return true;
  }
  return false;
}
