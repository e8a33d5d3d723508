#pragma once
#include <memory>
#include <string>

#include "engine/gfx/camera.h"
#include "engine/gfx/headless_canvas.h"
#include "engine/input/input.h"

namespace engine {
class App;
class Node;
class RectNode;
}  // namespace engine

constexpr double STARTUP_WAIT_SECONDS = 0.2;
constexpr double MIN_ZOOM = 1.0;
constexpr double MAX_ZOOM = 3.0;

// Whose press the pointer's is: decided once, as the press arrives, and kept until the game sees
// it released.
enum class PressOwner {
  None,       // no press under way
  World,      // the active tool, panning or picking an NPC to control
  Interface,  // a control kept it, it landed on the HUD's rows or a panel, or a part claimed it
  Modal,      // a modal was open as it began (the music menu's block, the people's mode menu)
};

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
  // The orientation flip (game/orientation.cpp) runs once: later size changes before the reload
  // are ignored; the cover hides the world meanwhile.
  bool _orientation_flip_pending = false;
  engine::RectNode* orientation_cover = nullptr;

  // Pointer and camera (the tools' settings are the tools' own, game/world_tools.h).
  bool mouse_was_pressed = false;
  PressOwner press_owner = PressOwner::None;
  // A control of the interface kept the press under way: the input's answer, handed in with the
  // press (or read once when a press began before this world listened). The world's peace
  // ends only under a press no control kept.
  bool press_kept = false;
  // Over a surface of the interface (its enter and exit keep this).
  bool is_mouse_over_ui = false;
  // Over the HUD's rows or a panel: tested again at the first look after the pointer moved (or
  // a panel closed under it), at the point it moved to.
  engine::Vec2 _hover_point{};
  bool _hover_tested = false;
  bool _hover_over_hud = false;
  // The input this world listens to, to leave it when the world goes.
  struct PointerListening {
    engine::Input* input = nullptr;
    ~PointerListening() {
      if (input) input->clear_pointer_listener(this);
    }
  } _pointer_listening;
  bool is_panning_mode = false;
  engine::Vec2 pan_last_mouse_pos{};
  engine::Camera2D* sim_camera = nullptr;
};
