#pragma once
// The world node: owns every piece of game state for its whole life. State lives in one plain
// struct per subsystem (inherited, so each field is a direct member under its own name);
// operations are declared here, one section per subsystem, and defined in that subsystem's files.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/frame_clock.h"
#include "engine/core/main_thread_queue.h"
#include "engine/jobs/worker_pool.h"
#include "granul/hud/audio_state.h"
#include "granul/material.h"
#include "granul/music/music_state.h"
#include "granul/npc/npc_state.h"
#include "granul/sim/catalogue_state.h"
#include "granul/sim/electricity_state.h"
#include "granul/sim/grid_state.h"
#include "granul/sim/step_state.h"

namespace engine {
class SoundPlayer;
}

class GranulGrid : public AudioState,
                   public MusicState,
                   public CatalogueState,
                   public GridState,
                   public StepState,
                   public ElectricityState,
                   public NpcState {
 public:
  // The engine services the world uses; both must outlive it.
  GranulGrid(engine::FrameClock& clock, engine::WorkerPool& pool);
  ~GranulGrid();
  GranulGrid(const GranulGrid&) = delete;
  GranulGrid& operator=(const GranulGrid&) = delete;

  engine::FrameClock& frame_clock;
  engine::WorkerPool& worker_pool;
  engine::SimMutex sim_mutex;

  std::int64_t _drawn_frames() const { return frame_clock.frames_drawn(); }

  // Sound cues, note playback and unlocks asked for by workers run here at the end of the frame.
  engine::MainThreadQueue main_thread_queue;

  // ---- Simulation core: catalogue (sim/catalogue.cpp) ----
  void _register_material(int id, Color color1, std::int64_t tags, std::optional<Color> color2 = std::nullopt,
                          std::optional<Color> color3 = std::nullopt);
  void _register_builtin_materials();
  void _register_musical_materials();
  int _roll_texture_variant(std::int64_t tags);

  // ---- Simulation core: grid and primitives (sim/grid.cpp) ----
  // Allocates every per-cell and chunk array once; the playfield starts as the whole grid.
  void _allocate_grid(int width, int height);
  bool _in_playfield(int x, int y) const { return x >= 0 && x < grid_width && y >= 0 && y < dynamic_grid_height; }
  int _get_cell(double x, double y) const;
  void _set_cell(double x, double y, int mat_id);
  void _swap_cells(double x1, double y1, double x2, double y2);
  void _activate_chunk(double gx, double gy);
  void _draw_circle(double cx, double cy, int radius, int mat_id);
  void _push_particle(double x, double y, double dx, double dy);
  // The swap after its coordinates are known to lie in the playfield.
  void _swap_in_playfield(int x1, int y1, int x2, int y2);
  bool _in_camera_window(int x, int y) const { return x >= cam_min_x && x < cam_max_x && y >= cam_min_y && y < cam_max_y; }

  // ---- Simulation core: step and movement (sim/step.cpp) ----
  void _init_random_tables();
  float _get_lut_rand() {
    std::uint32_t next = (_lut_state.fetch_add(1, std::memory_order_relaxed) + 1) & (LUT_SIZE - 1);
    return random_lut[next];
  }
  double _get_lut_rand_range(double from, double to) { return from + (to - from) * _get_lut_rand(); }
  void _step_simulation();
  void _thread_pass2(std::size_t i, bool process_evens);
  void _thread_pass3(std::size_t i, bool process_evens);
  void _move_particle(int x, int y, int mat_id, std::int64_t tags, int v_dir);
  void _fall_particle(int x, int y, std::int64_t tags);

  // ---- Simulation core: electricity (sim/electricity.cpp) ----
  void _register_charge(std::int32_t idx);
  void _process_electricity();
  void _pulse_metronomes();

  // ---- Simulation core: interactions (sim/interactions.cpp) ----
  void _process_interactions(int x, int y, int idx, std::int32_t raw_id, int pure_id, std::int64_t tags);

  // ---- Rendering: rockets and sparks (render/sparks.cpp) ----
  void _add_spark(float px, float py, float p_vx, float p_vy, Color p_color, float p_life);
  void _launch_firework(int x, int y);
  void _explode_firework(int ex, int ey, Color color);
  void _update_active_fireworks(double delta);
  void _update_visual_sparks(double delta);

  // ---- Music (music/) ----
  // Plays a note (instrument 5 is the metronome tick) and sets the NPCs dancing; any thread.
  void _play_music_note(int inst_idx, int note_idx, bool ignore_achievement = false);
  void _place_music_block(int gx, int gy, int mat_id);
  void _trigger_npc_dance();
  // "MusicBus" with its limiter and the note players on it; part of _create_sound_players.
  void _setup_music_bus();

  // ---- NPCs (npc/) ----
  std::vector<NpcRef> _get_nearby_npcs(double px, double py, double radius) const;

  // ---- Interface shell (hud/) ----
  bool _is_any_ui_blocking() const;
  double _get_ui_scale() const;

  // ---- Audio cues (hud/audio_cues.cpp, hud/volume.cpp) ----
  // Start-up: the cue pool, the ten dedicated players, "MusicBus" and the note players, all made
  // on `audio`. Calling it again makes them anew (on the engine `audio` now names).
  void _create_sound_players();
  engine::SoundRef _get_sfx_stream(std::string_view sfx_name);
  // Plays a sound once; any thread. The player is touched at the end of the frame.
  void _play_sfx(std::string_view sfx_name, double volume_boost = 0.0, double pitch_scale = 1.0);
  void _play_sfx_main_thread(engine::SoundPlayer* player, engine::SoundRef stream, double volume_boost,
                             double pitch_scale);
  // Main thread only: keeps a player looping a cue (an action or a sound name).
  void _manage_looping_player(engine::SoundPlayer* player, std::string_view key);
  void _stop_looping_player(engine::SoundPlayer* player);
  // The brush loop for the material being poured; -1 stops it.
  void _manage_brush_sound(int id);
  void _play_achievement_unlock_sfx(bool is_menu_unlock = false);
  // Seconds since the game started, on the audio clock.
  double _audio_now() const;
  // Linear volume v onto the master bus: 20 log10(v) + 12 dB, muted at v <= 0.
  void _update_game_volume(double value);
  // The one way any rule plays an effect; safe from worker threads.
  void _play_action_sound(std::string_view action, double min_interval = 0.08, double volume_boost = 0.0,
                          double pitch_scale = 1.0);
};
