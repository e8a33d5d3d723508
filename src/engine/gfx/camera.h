#pragma once
// The world camera: anchored at its centre, so `position` is the world point shown in the middle
// of the viewport; `zoom` above 1 magnifies.
#include "engine/gfx/canvas.h"

namespace engine {

struct Camera2D {
  Vec2 position{};
  float zoom = 1.0f;

  // Top-left world point of the view and the world size it covers, for a viewport in logical pixels.
  Vec2 view_origin(Vec2 viewport) const {
    const float z = zoom > 0.0f ? zoom : 1.0f;
    return {position.x - viewport.x / z * 0.5f, position.y - viewport.y / z * 0.5f};
  }
  Vec2 screen_to_world(Vec2 screen, Vec2 viewport) const {
    const float z = zoom > 0.0f ? zoom : 1.0f;
    const Vec2 o = view_origin(viewport);
    return {o.x + screen.x / z, o.y + screen.y / z};
  }
  Vec2 world_to_screen(Vec2 world, Vec2 viewport) const {
    const float z = zoom > 0.0f ? zoom : 1.0f;
    const Vec2 o = view_origin(viewport);
    return {(world.x - o.x) * z, (world.y - o.y) * z};
  }
};

}  // namespace engine
