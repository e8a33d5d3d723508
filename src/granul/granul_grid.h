#pragma once
// The world node: owns every piece of game state for its whole life. State lives in one plain
// struct per subsystem (inherited, so each field is a direct member under its own name);
// operations are declared here, one section per subsystem, and defined in that subsystem's files.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/frame_clock.h"
#include "engine/core/main_thread_queue.h"
#include "engine/jobs/worker_pool.h"
#include "granul/achievements/achievement_state.h"
#include "granul/disasters/bomber_state.h"
#include "granul/disasters/disaster_state.h"
#include "granul/disasters/tornado_state.h"
#include "granul/game/game_state.h"
#include "granul/game/tools_state.h"
#include "granul/game/undo_state.h"
#include "granul/hud/audio_state.h"
#include "granul/hud/hud_state.h"
#include "granul/material.h"
#include "granul/music/music_state.h"
#include "granul/npc/npc_control_state.h"
#include "granul/npc/npc_state.h"
#include "granul/npc/projectile_state.h"
#include "granul/onboarding/onboarding_state.h"
#include "granul/onboarding/rating_state.h"
#include "granul/paint/paint_state.h"
#include "granul/render/render_state.h"
#include "granul/sim/catalogue_state.h"
#include "granul/sim/electricity_state.h"
#include "granul/sim/explosives_state.h"
#include "granul/sim/grid_state.h"
#include "granul/sim/interactions_state.h"
#include "granul/sim/step_state.h"

namespace engine {
class SoundPlayer;
}

class GranulGrid : public AchievementState,
                   public AudioState,
                   public MusicState,
                   public CatalogueState,
                   public GridState,
                   public StepState,
                   public ElectricityState,
                   public NpcState,
                   public InteractionsState,
                   public ExplosivesState,
                   public DisasterState,
                   public RenderState,
                   public GameState,
                   public PaintState,
                   public TornadoState,
                   public BomberState,
                   public ProjectileState,
                   public NpcControlState,
                   public RatingState,
                   public OnboardingState,
                   public UndoState,
                   public ToolsState,
                   public HudState {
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
  // After writing the per-cell arrays wholesale (undo, clear, a loaded world): every chunk may
  // hold anything until the next falling pass has looked.
  void _invalidate_chunk_presence();
  // Step start: folds last step's sightings and older marks, opens this step's mark buffer.
  void _begin_presence_epoch();
  // Whether any chunk meeting the box [x - rx, x + rx] x [y - ry, y + ry] may hold these bits.
  bool _may_hold_near(int x, int y, int rx, int ry, std::uint8_t bits) const;
  // PRESENCE_CARRIED when cells [x0, x1) of chunk row cy hold a positive charge or paint.
  std::uint8_t _scan_carried(int x0, int x1, int cy) const;
  bool _in_camera_window(int x, int y) const { return x >= cam_min_x && x < cam_max_x && y >= cam_min_y && y < cam_max_y; }

  // ---- Simulation core: step and movement (sim/step.cpp) ----
  void _init_random_tables();
  float _get_lut_rand() {
    std::uint32_t next;
    if (std::uint32_t* own = _task_lut_cursor)
      next = *own = (*own + 1) & (LUT_SIZE - 1);
    else
      next = (_lut_state.fetch_add(1, std::memory_order_relaxed) + 1) & (LUT_SIZE - 1);
    return random_lut[next];
  }
  // While a worker runs a pass task it draws through a cursor of its own, taken from the shared
  // one at the task's start: a single cursor written by every worker for every draw bounces its
  // cache line between cores and made the threaded step slower than one thread on small grids.
  static thread_local std::uint32_t* _task_lut_cursor;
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

  // ---- Simulation core: interactions (sim/interactions.cpp, heat.cpp, chemistry.cpp) ----
  void _process_interactions(int x, int y, int idx, std::int32_t raw_id, int pure_id, std::int64_t tags);
  void _precalculate_optimization_tables();
  OvalLookup _get_oval_offsets(int rx, int ry, int step) const;
  // Neighbour queries; cells outside the playfield are absent.
  bool _has_tag_neighbor(int x, int y, std::int64_t tag) const;
  int _count_neighbor_id(int x, int y, int id) const;
  int _count_neighbor_id_fast(int idx, int id) const;
  int _count_neighbor_id_radius(int x, int y, int id, int radius) const;
  bool _has_tag_within_oval(int x, int y, std::int64_t tag, int rx, int ry) const;
  bool _has_id_in_lookup(int idx, int target_id, const OvalLookup& lookup) const;
  // Small helpers of the rules.
  int _cell_id_at(int x, int y) const;  // id in the playfield, -1 outside
  std::int32_t _charge_at(int idx) const;
  void _set_charge(int idx, std::int32_t charge);
  void _set_glow(int idx, int glow);
  void _replace_id_in_place(int idx, int id);
  void _set_cell_with_charge(int x, int y, int id, std::int32_t charge);
  // The target of real-valued offsets: tested against the playfield before truncation.
  bool _real_target(double rx, double ry, int& tx, int& ty) const;
  // Rules, in the order of the blocks they belong to.
  void _rule_electricity_source(int idx);
  void _rule_metronome_self_pulse(int x, int y, int idx);
  void _rule_heat_source(int x, int y, int pure_id);
  void _rule_fire(int x, int y);
  void _rule_burning_coal(int x, int y);
  void _check_neighbors_for_reaction(int x, int y, bool is_heat_source);
  void _rule_ignition(int x, int y, int idx, int pure_id, std::int64_t tags);
  void _rule_music_heat(int x, int y, int pure_id);
  void _rule_lit_fireworks(int x, int y, int idx);
  bool _rule_ice(int x, int y);
  void _rule_fading_electricity(int x, int y, std::int64_t tags);
  bool _rule_acid(int x, int y, int pure_id);
  void _rule_curing_cement(int x, int y, int idx);
  void _light_fireworks(int x, int y);

  // ---- Simulation core: explosives (sim/explosives.cpp) ----
  void _prime_explosive(int x, int y, int id, std::int32_t manual_flags = -1);
  // Countdown and blinking of a primed cell; true when it went off (the visit ends).
  bool _rule_primed_countdown(int x, int y, int idx, int pure_id);
  void _explode(int x, int y, int radius, std::string_view sfx_action = "explosion", std::int32_t ignition_flags = 0,
                bool ignore_budget = false, double volume_boost = 0.0);
  // Per-frame: the blast sound window and the replay of up to 10 deferred blasts.
  void _update_explosion_budgets(double delta);
  void _clear_tnt_buckets();
  void _count_chain_detonation(int x, int y, std::int32_t flags);
  void _blast_npcs(int x, int y, int radius);
  void _blast_disc(int x, int y, int radius, std::int32_t flags);
  void _blast_effects(int x, int y, int radius, std::int32_t flags, bool heavy);
  // One scatter attempt: a random angle and the given distance; true when the target is a free
  // playfield cell.
  bool _scatter_target(int x, int y, double distance, int& tx, int& ty, double& angle);

  // ---- Simulation core: living and volcanic (sim/living.cpp, sim/volcano.cpp) ----
  void _rule_virus(int x, int y, int pure_id);
  void _rule_radiation(int x, int y);
  void _rule_vortex(int x, int y, int pure_id);
  void _rule_repel(int x, int y, int pure_id);
  void _rule_flying_spark(int x, int y, int idx, int pure_id);
  void _rule_plants_and_wetting(int x, int y, int idx, int pure_id);
  void _rule_grass(int x, int y);
  void _rule_wet_soil(int x, int y, int idx, int pure_id);
  void _rule_vine(int x, int y, int idx);
  bool _is_wet(int idx, const OvalLookup& lookup) const;
  // Volcano family; true when the visit ends.
  bool _rule_volcano(int x, int y, int idx);
  bool _rule_erupting_volcano(int x, int y, int idx);
  bool _rule_lava_bomb(int x, int y, int idx);

  // ---- Rendering: rockets and sparks (render/sparks.cpp) ----
  void _reset_visual_sparks();  // an empty ring of its full size
  void _add_spark(float px, float py, float p_vx, float p_vy, Color p_color, float p_life);
  void _launch_firework(int x, int y);
  void _explode_firework(int ex, int ey, Color color);
  void _update_active_fireworks(double delta);
  void _update_visual_sparks(double delta);

  // ---- Rendering: frame image and overlay (render/frame_image.cpp, render/overlay.cpp) ----
  // Start-up: the cell, charge and paint images with their textures (empty, transparent).
  void _create_render_images();
  // Start-up: palette and the render shader with its four textures bound.
  void _bind_render_shader();
  void _update_texture();
  void _sync_palette_to_shader();
  // Steps 2-3 of the upload: cell words, then sparks and rockets, into frame_bytes.
  void _build_frame_bytes();
  void _draw_display(engine::Canvas& canvas);
  void _draw_overlay(engine::Canvas& canvas);

  // ---- Game loop: start-up and frame loop (game/startup.cpp, game/frame_loop.cpp) ----
  void _ready();
  void _ready_after_wait();
  void _process(double delta);
  engine::Input& _input();
  engine::Canvas& _canvas();
  engine::Vec2 _viewport_size() const;
  void _run_after(double seconds, std::function<void()> fn);
  void _call_deferred(std::function<void()> fn);

  // ---- Game loop: pointer, brush and camera (game/pointer_input.cpp, game/camera.cpp) ----
  // One update's pointer handling; true when the update ends here (an NPC was picked).
  bool _handle_pointer_input();
  engine::Vec2 _pointer_world_position();
  void _zoom_camera(double delta_zoom);
  void _clamp_camera_position();
  void _update_visible_window();
  void _set_panning_mode(bool active);
  // Desktop: wheel zoom, material keys, pause, undo and redo.
  void _handle_desktop_keys();
  // Tags of the selected material; none for ids outside the catalogue (-1 while painting).
  std::int64_t _selected_material_tags() const;

  // ---- Game loop: tools and orientation (game/tools_panel.cpp, game/orientation.cpp) ----
  void _on_window_resized();

  // ---- Paint layers (paint/paint_brush.cpp) ----
  void _paint_background_circle(int cx, int cy, int diameter, Color color);
  void _paint_elements_circle(int cx, int cy, int diameter, Color color);

  // ---- Disasters (disasters/) ----
  void _process_weather();
  void _process_earthquake(double delta);
  void _process_tornado(double delta);
  void _create_tornado_visual();
  void _process_tsunami(double delta);
  void _process_bombardero(double delta);
  void _load_bomber_sprite();

  // ---- NPC life (npc/npc_tick.cpp, npc/npc_spatial_hash.cpp, npc/npc_placement.cpp, npc/controlled_npc.cpp, npc/projectiles.cpp) ----
  void _process_npcs(double delta);
  void _init_npc_spatial_hash();
  void _update_npc_spatial_hash();
  void _place_npc(int gx, int gy);
  void _handle_controlled_npc_input(double delta);
  // The NPC control view of arcade mode, shown once an NPC is picked.
  void _show_npc_control_view();
  void _process_projectiles(double delta);

  // ---- Achievements (achievements/achievement_checks.cpp) ----
  void _load_global_achievements();
  void _check_achievement_conditions(double delta);
  // Unlocks "retro_time" after its delay unless it is unlocked already.
  void _unlock_retro_time_delayed();
  // The one entry for every unlock (the scan, NPC rules, music, the lab, the hooks below).
  void _unlock_achievement(const std::string& id);
  // A tornado of this kind (0 plain, 1 fire, 2 acid, 3 electric) was seen: counts toward "wind_master".
  void _record_tornado_discovery(int kind);

  // ---- Onboarding (onboarding/) ----
  // Marker files: present when there and readable (anything else is logged and counts as absent).
  bool _marker_present(std::string_view file_name) const;
  void _write_marker(std::string_view file_name, std::string_view word);
  // A full-screen layer on "UI" that stops the pointer, dimmed black at the given alpha.
  engine::ui::Control* _add_modal_overlay(const std::string& name, float dim_alpha);
  void _show_welcome_message();
  void _on_welcome_closed(engine::ui::Control* overlay, engine::ui::Control* close_button);
  void _start_interactive_tutorial();
  void _show_main_tutorial_step();
  engine::ui::Control* _find_tutorial_target(const std::string& key) const;
  void _show_rating_popup();
  void _on_rating_rate_pressed();
  void _open_store_page();
  void _show_thank_you_popup(bool prev_paused);
  void _show_fullscreen_image(std::shared_ptr<engine::Texture> tex, double ratio);

  // ---- Persistence (persistence/tool_settings.cpp, persistence/rotation_cache.cpp) ----
  void _load_tool_settings();
  void _load_rotation_cache();

  // ---- Lab (lab/lab_state_io.cpp, lab/lab_tutorial.cpp) ----
  void _load_lab_state();
  void _update_lab_tutorial_pulse();

  // ---- Music (music/) ----
  // Plays a note (instrument 5 is the metronome tick) and sets the NPCs dancing; any thread.
  void _play_music_note(int inst_idx, int note_idx, bool ignore_achievement = false);
  void _place_music_block(int gx, int gy, int mat_id);
  void _trigger_npc_dance();
  // "MusicBus" with its limiter and the note players on it; part of _create_sound_players.
  void _setup_music_bus();

  // ---- NPCs (npc/) ----
  std::vector<NpcRef> _get_nearby_npcs(double px, double py, double radius) const;
  NpcRef _spawn_explosion_npc(int x, int y, int team = 0);

  // ---- Interface shell (hud/) ----
  bool _is_any_ui_blocking() const;
  double _get_ui_scale() const;
  std::shared_ptr<engine::Font> _get_safe_font();
  engine::Translator& _translations();
  std::string _tr(std::string_view key);
  void _refresh_ui_text();
  // The interface layer "UI" with "Controls" and the menu grid, and its hooks on the input.
  void _ensure_interface_scene();
  void _attach_interface();
  static void _release_ui_attachment(UiAttachment* a);
  // Tweens and hover of the interface; the app's drawing layer runs it once per frame.
  void _process_interface(double dt);
  void _setup_main_ui_containers();
  void _align_panel_to_hud(engine::ui::Control* panel, double p_width, double p_height);
  engine::ui::Button* _create_vertical_category_btn(const std::string& emoji, const std::string& text_key);
  void _style_category_btn(engine::ui::Button* btn, engine::Rgba bg, engine::Rgba border);
  static engine::StyleBox _flat_style(engine::Rgba bg, engine::Rgba border, float border_width, float radius);
  // A category panel on "UI" with its title and main column ("<name>Column").
  engine::ui::Panel* _create_category_panel(const std::string& name, const std::string& title_key, double w, double h,
                                            engine::Rgba bg, engine::Rgba border, float border_width,
                                            const std::string& remembered);
  engine::ui::ScrollArea* _add_panel_scroll(engine::ui::Control* panel, const std::string& scroll_name,
                                            const std::string& column_name, float separation);
  void _register_ui(const std::string& key, engine::ui::Control* c);
  engine::ui::Control* _ui(const std::string& key) const;
  void _toggle_category_panel(engine::ui::Control* target_panel);
  void _on_tools_btn_pressed();
  void _close_all_popups();
  // A press that begins on the world closes what is open (the paint panel closes on its own
  // once painting starts).
  void _close_panels_on_world_press();
  void _close_music_menu();
  void _update_menu_highlights();
  bool _is_menu_button_lit(const std::string& key) const;
  // Switches the language, saves it and rebuilds the HUD once the frame is over.
  void _change_language(const std::string& code);
  // Panels whose content the lab, disaster, NPC, paint and music screens fill.
  void _setup_lab_ui();
  void _setup_disaster_ui();
  void _setup_npc_ui();
  void _setup_paint_ui();
  void _setup_music_button();
  void _setup_music_ui();
  // The one-time reminder of a panel (onboarding/menu_reminder.cpp).
  void _show_menu_reminder(const std::string& menu_id, engine::ui::Control* column, const std::string& text_key);

  // ---- Interface shell: material menu (hud/material_menu.cpp) ----
  void _setup_materials_within_grid();
  void _add_button(const std::string& key, int mat_id, bool is_upcoming = false);
  void _add_ui_header(engine::ui::Control* container, const std::string& key);
  void _update_material_highlights();

  // ---- Game: undo history (game/undo.cpp) ----
  void save_history_state();
  void undo_history();
  void redo_history();
  void _restore_history_snapshot(int index);
  void _clear_all();
  void _reset_all_disasters();

  // ---- Game: tools panel (game/tools_panel.cpp) ----
  void _setup_tools_ui();
  void _set_paused(bool paused);
  void _on_support_pressed();
  void _on_pause_pressed();
  void _on_reset_pressed();
  void _on_volume_slider_changed(double value);
  void _on_mute_pressed();
  void _update_volume_icon();
  void _on_eraser_pressed();
  void _toggle_save_panel();
  // The save slots get their own screen later.
  void _setup_save_ui();

  // ---- Persistence: settings (persistence/tool_settings.cpp) ----
  void _save_tool_settings();
  void _save_orientation_setting(int value);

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
  // Called off the thread that owns the players: queues the call for the end of the frame.
  bool _forward_to_audio_thread(std::function<void()> call);
  // Linear volume v onto the master bus: 20 log10(v) + 12 dB, muted at v <= 0.
  void _update_game_volume(double value);
  // The one way any rule plays an effect; safe from worker threads.
  void _play_action_sound(std::string_view action, double min_interval = 0.08, double volume_boost = 0.0,
                          double pitch_scale = 1.0);
};
