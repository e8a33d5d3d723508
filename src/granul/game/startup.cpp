// Start-up: everything the world needs before its first update, in order. The frame loop runs
// through the 0.2 s wait and does nothing until is_grid_ready.
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/platform/game_services.h"
#include "engine/platform/platform.h"
#include "granul/disasters/disasters.h"
#include "granul/granul_grid.h"
#include "granul/history/history.h"
#include "granul/hud/hud.h"
#include "granul/music/music.h"
#include "granul/npc/people.h"
#include "granul/onboarding/onboarding.h"
#include "granul/paint/paint.h"
#include "granul/persistence/saves.h"
#include "granul/progress/progress.h"
#include "granul/render/render.h"

engine::Input& GranulGrid::_input() {
  engine::Input& in = app ? app->input() : _own_input;
  // The world hears the pointer's events from the first time it reaches for its input.
  if (_pointer_listening.input != &in) {
    if (_pointer_listening.input) _pointer_listening.input->clear_pointer_listener(&_pointer_listening);
    _pointer_listening.input = &in;
    in.set_pointer_listener(&_pointer_listening,
                            [this](const engine::PointerEvent& e, bool kept) { _on_pointer_event(e, kept); });
  }
  return in;
}

engine::Canvas& GranulGrid::_canvas() { return app ? app->canvas() : static_cast<engine::Canvas&>(_own_canvas); }

engine::Vec2 GranulGrid::_viewport_size() const {
  if (app) return app->viewport_size();
  return {static_cast<float>(grid_width * grid_scale), static_cast<float>(grid_height * grid_scale)};
}

void GranulGrid::_run_after(double seconds, std::function<void()> fn) {
  if (!app) {
    fn();
    return;
  }
  // The timer belongs to the app, which outlives a scene reload; the world's continuation must
  // not run once the world is gone.
  std::weak_ptr<int> world_alive = _alive_token;
  app->start_timer(seconds, [world_alive, fn = std::move(fn)] {
    if (world_alive.lock()) fn();
  });
}

void GranulGrid::_call_deferred(std::function<void()> fn) {
  if (app)
    app->call_deferred(std::move(fn));
  else
    fn();
}

void GranulGrid::_ready() {
  namespace platform = engine::platform;
  // What a save cut short by a crash or a kill left behind.
  engine::io::remove_stale_temp_files();
  progress._load_global_achievements();
  onboarding._load_rating_answer();
  // Game services: only where a plug-in is registered (mobile builds); none on desktop.
  progress._set_game_services(platform::open_game_services());
  if (progress._has_game_services()) engine::log_line("game services: achievements client ready");
  if (app) app->set_max_fps(60);
  is_grid_ready = false;

  _load_orientation_setting();
  // A phone turns as asked; a desktop window takes the chosen shape before the grid is sized.
  _apply_orientation_choice(current_orientation_setting);
  _run_after(STARTUP_WAIT_SECONDS, [this] { _ready_after_wait(); });
}

void GranulGrid::_ready_after_wait() {
  namespace platform = engine::platform;
  const engine::Vec2 vp = _viewport_size();
  current_is_landscape = vp.x > vp.y;
  if (app && !_resize_subscribed) {
    _resize_listener_id = app->add_resize_listener([this] {
      _clamp_camera_position();  // at 1x the camera follows the new viewport centre
      _on_window_resized();
    });
    _resize_subscribed = true;
  }

  engine::Node* parent = world_node ? world_node->parent() : nullptr;
  if (parent)
    if (auto* bg = dynamic_cast<engine::RectNode*>(parent->find("Background"))) {
      bg->min_size = {5000.0f, 5000.0f};
      bg->rect = {-1000.0f, -1000.0f, 5000.0f, 5000.0f};
    }

  const std::string locale = platform::system_locale();
  const std::string lang = locale.substr(0, locale.find('_'));
  current_language = engine::is_supported_language(lang) ? lang : "en";
  hud._refresh_ui_text();
  saves._load_tool_settings();  // may override the language, volume, brush sizes and mute
  hud._update_game_volume(game_volume);

  if (app) app->set_clear_color({0.08f, 0.08f, 0.1f, 1.0f});

  render._reset_visual_sparks();
  _init_random_tables();

  sim_camera = app ? &app->camera() : &_own_camera;
  sim_camera->position = {vp.x / 2.0f, vp.y / 2.0f};
  sim_camera->zoom = 1.0f;
  view_zoom = 1.0;

  hud._create_sound_players();
  disasters._load_bomber_sprite(_canvas());
  music._register_musical_materials();

  if (grid_scale <= 0) {
    engine::log_line("granul: grid_scale " + std::to_string(grid_scale) + " is not usable; using 8");
    grid_scale = 8;
  }
  const int gw = std::max(1, static_cast<int>(std::floor(vp.x / grid_scale)));
  const int gh = std::max(1, static_cast<int>(std::floor(vp.y / grid_scale)));
  _allocate_grid(gw, gh);  // also wakes every chunk for the first 60 steps
  _precalculate_optimization_tables();
  paint._make_background();
  render._create_render_images();
  disasters._create_tornado_visual(_canvas(), world_node, &render.display_rect());
  people._init_npc_spatial_hash();
  _register_builtin_materials();

  // The interface also lowers the playfield to the rows above the HUD (_set_playfield_height).
  _setup_main_ui_containers();
  _load_lab_state();
  hud._hide_panels_at_start();
  // Material 19 comes with the built-in catalogue.
  hud._update_material_highlights();
  hud._update_menu_highlights();
  render._bind_render_shader();
  // A world kept across an orientation flip is the newest; else the last session's, except on a
  // first run, which opens on the welcome.
  if (!saves._load_rotation_cache() && onboarding._marker_present("welcome_shown.save")) saves._restore_autosave();
  history.save_history_state();
  is_grid_ready = true;

  if (parent)
    if (engine::Node* layer = parent->find("LoadCurtainLayer")) {
      auto* curtain = dynamic_cast<engine::RectNode*>(layer->find("Curtain"));
      if (app && curtain) {
        const float start = curtain->color.a;
        app->timers().animate(
            0.4, [curtain, start](double p) { curtain->color.a = start * static_cast<float>(1.0 - p); },
            [a = app, parent, layer] { a->call_deferred([parent, layer] { parent->remove_child(layer); }); });
      } else {
        _call_deferred([parent, layer] { parent->remove_child(layer); });
      }
    }
  onboarding._show_welcome_message();
}
