// Pop-ups that come on a timer wait for the stroke: they show once no finger or button is down,
// never over a drag in progress (which they would cut off and whose release they would take).
#include "granul/granul_grid.h"
#include "granul/hud/hud.h"

bool GranulGrid::_pointer_is_held() {
  if (_input().pointer_down()) return true;
  return hud.ui_tree() && hud.ui_tree()->pointer_is_down();
}

void GranulGrid::_show_when_pointer_idle(std::function<void()> show) {
  if (!show) return;
  // A world without an app has no frame loop to look again, and runs its waits at once too.
  if (!app) {
    show();
    return;
  }
  _popups_waiting_for_idle.push_back(std::move(show));
  _show_idle_popups();
}

void GranulGrid::_show_idle_popups() {
  if (_popups_waiting_for_idle.empty() || _pointer_is_held()) return;
  std::vector<std::function<void()>> ready;
  ready.swap(_popups_waiting_for_idle);
  for (auto& show : ready) show();
}
