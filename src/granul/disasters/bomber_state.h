#pragma once
#include <memory>
#include <vector>

#include "engine/gfx/canvas.h"

// The bomber plane: its flight, its drop points and the sprite the overlay draws.
struct BomberState {
  int bombardero_intensity = 0;
  float bombardero_x = 0.0f;  // cells, the plane's centre
  float bombardero_y = 12.0f;
  float bombardero_dir = 1.0f;    // +1 flying right, -1 flying left
  float bombardero_speed = 0.0f;  // cells per second
  float bombardero_drop_prob = 0.0f;
  std::vector<float> bombardero_pending_checks;    // drop points not yet passed, in flight order
  std::unique_ptr<engine::Texture> bomber_sprite;  // absent until the sprite loads
};
