#pragma once

// Disaster levels and timers. Blasts with the quake effect set the earthquake; the soil rules
// read the rain level.
struct DisasterState {
  int current_weather = 0;  // rain level 0-3
  int earthquake_intensity = 0;
  double earthquake_timer = 0.0;  // seconds left
};
