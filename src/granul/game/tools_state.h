#pragma once
#include <memory>

#include "services/admob_manager.h"

// The tools panel's own settings (the language, brush, volume and pause live with the game loop).
struct ToolsState {
  double pre_mute_volume = 1.0;
  bool is_muted = false;
  // A resume through an advertisement is counting down; the pause button is disabled meanwhile.
  bool _resume_countdown_running = false;
  // The advertising service beside the world; null means no advertising at all.
  services::AdMobManager* ad_manager = nullptr;
  int _support_dismiss_slot = 0;  // the one ad_dismissed subscription of the support flow
  int _resume_dismiss_slot = 0;   // the wait of a resume through an interstitial
  // Waits on the app's timers may outlive the world (a scene reload); they check this first.
  std::shared_ptr<bool> _tools_alive = std::make_shared<bool>(true);

  ToolsState() = default;
  ToolsState(const ToolsState&) = delete;
  ToolsState& operator=(const ToolsState&) = delete;
  // The advertising service lives on after the world: leave no handler of ours with it.
  ~ToolsState() {
    if (!ad_manager) return;
    if (_support_dismiss_slot) ad_manager->ad_dismissed.disconnect(_support_dismiss_slot);
    if (_resume_dismiss_slot) ad_manager->ad_dismissed.disconnect(_resume_dismiss_slot);
  }
};
