#pragma once
#include <memory>
#include <string>

#include "engine/gfx/camera.h"
#include "engine/gfx/headless_canvas.h"
#include "engine/input/input.h"

namespace engine {
class App;
class Node;
}  // namespace engine

constexpr double STARTUP_WAIT_SECONDS = 0.2;
constexpr double MIN_ZOOM = 1.0;
constexpr double MAX_ZOOM = 3.0;
constexpr double RATING_PROMPT_SECONDS = 270.0;

// Start-up, the frame loop, pointer input and the camera.
struct GameState {
  // The engine around the world; a bare headless world has no app and uses its own input,
  // camera and canvas below.
  engine::App* app = nullptr;
  // Lives exactly as long as the world: timers it starts on the app check it before running.
  std::shared_ptr<int> _alive_token = std::make_shared<int>(0);
  engine::Node* world_node = nullptr;
  engine::Input _own_input;
  engine::Camera2D _own_camera;
  engine::HeadlessCanvas _own_canvas;

  bool is_grid_ready = false;
  bool is_paused = false;
  bool current_is_landscape = false;
  int current_orientation_setting = 0;  // 0 automatic, 1 portrait, 2 landscape
  std::string current_language = "es";
  bool _resize_subscribed = false;
  int _resize_listener_id = 0;
  double _wheel_accum = 0.0;
  double game_volume = 1.2;

  // Pointer, brush and camera.
  bool mouse_was_pressed = false;
  bool touch_started_on_ui = false;
  bool is_mouse_over_ui = false;
  int selected_material = 1;
  int brush_radius = 2;
  bool is_panning_mode = false;
  engine::Vec2 pan_last_mouse_pos{};
  engine::Camera2D* sim_camera = nullptr;
};
