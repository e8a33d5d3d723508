#pragma once
#include <memory>

#include "engine/gfx/canvas.h"
#include "engine/gfx/shader_material.h"

// Tornado kinds, as the picture and the "wind_master" discoveries count them.
constexpr int TORNADO_PLAIN = 0;
constexpr int TORNADO_FIRE = 1;
constexpr int TORNADO_ACID = 2;
constexpr int TORNADO_ELECTRIC = 3;

// The tornado: where it is, what it carries, and its funnel picture.
struct TornadoState {
  int tornado_intensity = 0;      // level 0-3
  double tornado_timer = 0.0;     // seconds left
  float tornado_x = 0.0f;         // column of the funnel's axis
  float tornado_target_x = 0.0f;  // column it drifts towards
  float tornado_ground_y = 0.0f;  // row where the funnel meets the ground
  int tornado_element = TORNADO_PLAIN;
  double tornado_element_timer = 0.0;
  // Decaying counts of swallowed material.
  double tornado_absorb_fire = 0.0;
  double tornado_absorb_acid = 0.0;
  double tornado_absorb_elec = 0.0;

  // The funnel picture: a rectangle in world pixels drawn through the tornado shader.
  bool tornado_visual_visible = false;
  engine::Rect tornado_visual_rect{};
  engine::ShaderMaterial tornado_material;
  std::unique_ptr<engine::Texture> tornado_texture;  // a 1 x 1 stand-in the rectangle samples
  float tornado_visual_time = 0.0f;                  // seconds the funnel has turned, for its swirl
};
