#pragma once
// First-run guidance and the two prompts: the tour's position and overlay, the thank-you
// popup's platform links, and the store page the rating prompt may open.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/review_plugin.h"
#include "granul/onboarding/onboarding_carry.h"

namespace engine::ui {
class Control;
}

#ifndef GRANUL_STORE_PAGE_URL
#define GRANUL_STORE_PAGE_URL ""
#endif

constexpr int MAIN_TUTORIAL_STEPS = 8;

struct OnboardingState {
  int main_tutorial_step = 0;
  engine::ui::Control* main_tutorial_overlay = nullptr;
  // From the welcome's close until the tour starts.
  bool _main_tour_pending = false;
  // A step brought over a turn of the phone and waiting for the finger to lift; -1: none.
  int _main_tour_resume_step = -1;
  // The app's carry across scene reloads; null for a world without one.
  std::shared_ptr<OnboardingCarry> _onboarding_carry;

  // The game's store page, a setting of the build (empty: none, and "rate" only thanks).
  std::string store_page_url = GRANUL_STORE_PAGE_URL;
  // The in-app review facility; null where the platform has none.
  engine::platform::ReviewPlugin* review_plugin = nullptr;
  std::unique_ptr<engine::platform::ReviewClient> _review_client;
  // Opens a web page; null means the system browser. Tests look at the address instead.
  std::function<bool(std::string_view url)> open_url_hook;

  // Timed pop-ups held back while a finger or button is down, shown in order once none is.
  std::vector<std::function<void()>> _popups_waiting_for_idle;

  // Waits of the welcome sequence may outlive the world; they check this first.
  std::shared_ptr<bool> _onboarding_alive = std::make_shared<bool>(true);
};
