// The world camera: zoom 1x to 3x, never showing anything beyond the world's edges, and the
// visible window of cells the swap respects.
#include <algorithm>
#include <cmath>

#include "granul/granul_grid.h"
#include "granul/hud/hud.h"

void GranulGrid::_zoom_camera(double delta_zoom) {
  // A NaN would pass through std::clamp unchanged and then stay in view_zoom through every later
  // sum, so steps that are not finite are dropped first.
  if (!std::isfinite(delta_zoom)) return;
  view_zoom = std::clamp(view_zoom + delta_zoom, MIN_ZOOM, MAX_ZOOM);
  if (sim_camera) sim_camera->zoom = static_cast<float>(view_zoom);
  // Zooming out widens the view, so a position that was within bounds a moment ago may now reach
  // past an edge.
  _clamp_camera_position();
}

void GranulGrid::_clamp_camera_position() {
  if (!sim_camera) return;
  const engine::Vec2 vp = _viewport_size();
  if (view_zoom <= 1.0) {
    sim_camera->position = {vp.x / 2.0f, vp.y / 2.0f};
    return;
  }
  const float zoom = static_cast<float>(view_zoom);
  const float world_w = static_cast<float>(grid_width * grid_scale),
              world_h = static_cast<float>(grid_height * grid_scale);
  // Half the view in world units: 1080 wide at 2x gives 270, so x stays from 270 to world_w - 270.
  // The std::max below keeps the upper bound from falling under the lower one, which std::clamp
  // requires.
  const float hw = vp.x / zoom / 2.0f, hh = vp.y / zoom / 2.0f;
  sim_camera->position.x = std::clamp(sim_camera->position.x, hw, std::max(hw, world_w - hw));
  sim_camera->position.y = std::clamp(sim_camera->position.y, hh, std::max(hh, world_h - hh));
}

void GranulGrid::_update_visible_window() {
  if (view_zoom > 1.0 && sim_camera) {
    const engine::Vec2 vp = _viewport_size();
    const double zoom = view_zoom, gs = grid_scale;
    const double cx = sim_camera->position.x, cy = sim_camera->position.y;
    const double hw = vp.x / zoom / 2.0, hh = vp.y / zoom / 2.0;
    const double hud_px = static_cast<double>(grid_height - dynamic_grid_height) * gs;
    // The rows below dynamic_grid_height take screen pixels that do not shrink with the zoom, so
    // they come off before the division: (960 - 320) / 2 reaches 320 below the centre, not 480.
    const double hb = (vp.y / 2.0 - hud_px) / zoom;
    cam_min_x = std::max(0, static_cast<int>((cx - hw) / gs));
    cam_max_x = std::min(grid_width, static_cast<int>((cx + hw) / gs));
    cam_min_y = std::max(0, static_cast<int>((cy - hh) / gs));
    cam_max_y = std::min(dynamic_grid_height, static_cast<int>((cy + hb) / gs));
    return;
  }
  cam_min_x = 0;
  cam_max_x = grid_width;
  cam_min_y = 0;
  cam_max_y = dynamic_grid_height;
}

void GranulGrid::_set_panning_mode(bool active) {
  is_panning_mode = active;
  if (auto* b = dynamic_cast<engine::ui::Button*>(hud._ui("btn_pan"))) {
    const engine::Rgba bg = active ? engine::Rgba{0.3f, 0.5f, 0.8f, 1.0f} : engine::Rgba{0.15f, 0.15f, 0.2f, 1.0f};
    b->set_all_styles(engine::flat_style(bg, {0.4f, 0.4f, 0.5f, 1.0f}, 1, 0));
  }
}
