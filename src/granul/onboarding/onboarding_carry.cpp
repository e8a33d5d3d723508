// The welcome and the tour are never lost to a new layout: an interface rebuild or a resize
// draws them again where the controls now are, and a turn of the phone, which rebuilds the whole
// scene, hands the tour's place to the next world through the app's carry.
#include "engine/ui/ui_root.h"
#include "granul/onboarding/onboarding.h"

using namespace engine::ui;

void Onboarding::_restore_onboarding_layout() {
  if (!control_alive(view_->ui_root())) return;
  if (Control* welcome = view_->ui_root()->find("WelcomeOverlay"); welcome && welcome->parent() == view_->ui_root())
    _build_welcome_overlay();
  if (control_alive(state_.main_tutorial_overlay) && view_->ui_tree() &&
      view_->ui_tree()->root().is_ancestor_of(state_.main_tutorial_overlay))
    _show_main_tutorial_step();
}

void Onboarding::_carry_onboarding_over_reload() {
  if (!state_._onboarding_carry) return;
  const bool touring = control_alive(state_.main_tutorial_overlay) && state_.main_tutorial_step >= 0 &&
                       state_.main_tutorial_step < MAIN_TUTORIAL_STEPS;
  state_._onboarding_carry->tour_step = touring ? state_.main_tutorial_step : state_._main_tour_resume_step;
  state_._onboarding_carry->tour_pending = state_._onboarding_carry->tour_step < 0 && state_._main_tour_pending;
}

bool Onboarding::_resume_carried_onboarding() {
  if (!state_._onboarding_carry) return false;
  const OnboardingCarry carried = *state_._onboarding_carry;
  *state_._onboarding_carry = OnboardingCarry{};
  if (carried.tour_step >= 0) {
    state_.main_tutorial_step = carried.tour_step;
    state_._main_tour_resume_step = carried.tour_step;
    _show_when_pointer_idle([this] {
      state_._main_tour_resume_step = -1;
      _show_main_tutorial_step();
    });
    return true;
  }
  if (carried.tour_pending) {
    state_._main_tour_pending = true;
    _show_when_pointer_idle([this] { _start_interactive_tutorial(); });
    return true;
  }
  return false;
}
