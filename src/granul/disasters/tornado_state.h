#pragma once

// The tornado as the renderer sees it.
struct TornadoState {
  int tornado_intensity = 0;  // level 0-3
  float tornado_x = 0.0f;        // column of the funnel's axis
  float tornado_ground_y = 0.0f;  // row where the funnel meets the ground
};
