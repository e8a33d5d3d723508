// Pop-ups that come on a timer wait for the stroke: they show once no finger or button is down,
// never over a drag in progress (which they would cut off and whose release they would take).
#include "granul/onboarding/onboarding.h"

bool Onboarding::_pointer_is_held() const { return view_->pointer_held(); }

void Onboarding::_show_when_pointer_idle(std::function<void()> show) {
  if (!show) return;
  // A world without an app has no frame loop to look again, and runs its waits at once too.
  if (!view_->has_frame_loop()) {
    show();
    return;
  }
  state_._popups_waiting_for_idle.push_back(std::move(show));
  _show_idle_popups();
}

void Onboarding::_show_idle_popups() {
  if (state_._popups_waiting_for_idle.empty() || _pointer_is_held()) return;
  std::vector<std::function<void()>> ready;
  ready.swap(state_._popups_waiting_for_idle);
  for (auto& show : ready) show();
}
