#pragma once
#include <memory>

#include "engine/gfx/canvas.h"

// The bomber plane as the overlay draws it.
struct BomberState {
  int bombardero_intensity = 0;
  float bombardero_x = 0.0f;  // cells
  float bombardero_y = 0.0f;
  int bombardero_dir = 1;  // negative flies left
  std::unique_ptr<engine::Texture> bomber_sprite;  // absent until the sprite loads
};
