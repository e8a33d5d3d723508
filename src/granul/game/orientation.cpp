// Turning between portrait and landscape: the grid is sized once at start-up, so a flip stores
// the world in the rotation cache and reloads the scene, whose start-up maps it into the new grid.
// A black cover hides the old layout from the moment the flip is seen until the new scene's
// loading curtain fades out.
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "granul/granul_grid.h"
#include "granul/lab/lab.h"
#include "granul/onboarding/onboarding.h"
#include "granul/persistence/saves.h"

void GranulGrid::_on_window_resized() {
  const engine::Vec2 vp = _viewport_size();
  const bool landscape = vp.x > vp.y;
  // A size change that keeps the orientation leaves the grid, the camera and the world as they are.
  if (landscape == current_is_landscape || _orientation_flip_pending) return;
  _orientation_flip_pending = true;
  if (app && _resize_subscribed) {
    app->remove_resize_listener(_resize_listener_id);
    _resize_subscribed = false;
  }
  if (world_node) {
    // The world node's last child is drawn above the rest of the world; the interface stays on top.
    orientation_cover = world_node->add<engine::RectNode>(
        "OrientationCover", engine::Rect{-5000.0f, -5000.0f, 10000.0f, 10000.0f}, engine::Rgba{0.0f, 0.0f, 0.0f, 1.0f});
  }
  auto flip = [this] {
    onboarding._carry_onboarding_over_reload();
    lab._save_lab_state();
    saves._save_rotation_cache();
    if (app) app->reload_scene();
  };
  // One frame with the cover drawn before the world is stored and the scene goes.
  if (app)
    app->start_timer(0.0, flip);
  else
    flip();
}

void GranulGrid::_apply_orientation_choice(int choice) {
  namespace platform = engine::platform;
  if (platform::is_mobile()) {
    platform::request_orientation(choice == 1   ? platform::Orientation::SensorPortrait
                                  : choice == 2 ? platform::Orientation::SensorLandscape
                                                : platform::Orientation::Sensor);
    return;
  }
  // Automatic leaves a desktop window as the player shaped it.
  if (app && (choice == 1 || choice == 2)) app->set_window_landscape(choice == 2);
}
