#pragma once

// Disaster levels and timers, private to Disasters. Blasts with the quake effect set the
// earthquake; the soil rules read the rain level; the people are told where the funnel and wave are.
struct DisasterState {
  int current_weather = 0;      // rain level 0-3
  int acid_rain_intensity = 0;  // acid rain level 0-3

  int earthquake_intensity = 0;
  double earthquake_timer = 0.0;  // seconds left

  int tsunami_intensity = 0;
  double tsunami_timer = 0.0;   // seconds left
  float tsunami_wave_x = 0.0f;  // column of the wave's centre

  // The panel's coming-soon rows: levels no control changes and no step reads.
  int lava_rain_intensity = 0;
  int met_storm_intensity = 0;
  int black_hole_intensity = 0;
  int sinkhole_intensity = 0;
  int sand_storm_intensity = 0;
};
