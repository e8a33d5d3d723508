#pragma once

namespace services {
class AdMobManager;
}

// The tools panel's own settings (the language, brush, volume and pause live with the game loop).
struct ToolsState {
  double pre_mute_volume = 1.0;
  bool is_muted = false;
  // A resume through an advertisement is counting down; the pause button is disabled meanwhile.
  bool _resume_countdown_running = false;
  // The advertising service beside the world; null means no advertising at all.
  services::AdMobManager* ad_manager = nullptr;
  int _support_dismiss_slot = 0;  // the one ad_dismissed subscription of the support flow
};
