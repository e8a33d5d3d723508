#pragma once

// What of the first-run guidance crosses the scene reload of a turn of the phone: the tour's
// place, or that it was about to begin. One per app, shared by every scene it builds.
struct OnboardingCarry {
  bool tour_pending = false;  // the welcome was closed and the tour had not begun
  int tour_step = -1;         // the step the tour was showing; -1: none
};
