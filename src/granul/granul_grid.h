#pragma once
// The world node: owns every piece of game state for its whole life. State lives in one plain
// struct per subsystem (inherited, so each field is a direct member under its own name);
// operations are declared here, one section per subsystem, and defined in that subsystem's files.
#include <algorithm>
#include <array>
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
#include "granul/lab/lab_state.h"
#include "granul/material.h"
#include "granul/music/music_state.h"
#include "granul/npc/npc_control_state.h"
#include "granul/npc/npc_state.h"
#include "granul/npc/projectile_state.h"
#include "granul/onboarding/onboarding_state.h"
#include "granul/onboarding/rating_state.h"
#include "granul/paint/paint_state.h"
#include "granul/persistence/persistence_state.h"
#include "granul/render/render_state.h"
#include "granul/share/share_state.h"
#include "granul/sim/catalogue_state.h"
#include "granul/sim/electricity_state.h"
#include "granul/sim/explosives_state.h"
#include "granul/sim/grid_state.h"
#include "granul/sim/interactions_state.h"
#include "granul/sim/step_state.h"

namespace engine {
class SoundPlayer;
namespace io {
class Variant;
}
}  // namespace engine
struct CategoryPanel;
struct NpcTurn;
struct SaveSlotData;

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
                   public HudState,
                   public LabState,
                   public PersistenceState,
                   public ShareState {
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
  // Its part for the charge, glow and paint of cells i1 and i2 (of chunks ch1 and ch2).
  void _swap_carried(std::size_t i1, std::size_t i2, std::size_t ch1, std::size_t ch2);
  // After writing the per-cell arrays wholesale (undo, clear, a loaded world): every chunk may
  // hold anything until the next falling pass has looked.
  void _invalidate_chunk_presence();
  // Step start: folds last step's sightings and older marks, opens this step's mark buffer.
  void _begin_presence_epoch();
  // Whether any chunk meeting the box [x - rx, x + rx] x [y - ry, y + ry] may hold these bits.
  bool _may_hold_near(int x, int y, int rx, int ry, std::uint8_t bits) const;
  // What cells [x0, x1) of chunk row cy hold of the `claimed` bits of PRESENCE_RESCANNED:
  // PRESENCE_CARRIED for a positive charge or paint, PRESENCE_OWN_TAGS for a tag word that is
  // not the cell's material's.
  std::uint8_t _rescan_chunk(int x0, int x1, int cy, std::uint8_t claimed) const;
  bool _in_camera_window(int x, int y) const {
    return x >= cam_min_x && x < cam_max_x && y >= cam_min_y && y < cam_max_y;
  }

  // ---- Simulation core: step and movement (sim/step.cpp) ----
  void _init_random_tables();
  float _get_lut_rand() {
    std::uint32_t next;
    if (std::uint32_t* own = _task_lut_cursor)
      next = ++*own;
    else
      next = _lut_state.fetch_add(1, std::memory_order_relaxed) + 1;
    return random_lut[next & (LUT_SIZE - 1)];
  }
  // While a worker runs a pass task it draws through a cursor of its own, started at a mixed
  // position per task and step (sim/step.cpp): a single cursor written by every worker for every
  // draw bounces its cache line between cores and made the threaded step slower than one thread
  // on small grids. Defined inline with its constant initial value: every file then reads it
  // directly, not through GCC's thread_local wrapper, which UBSan flags as a null load.
  static inline thread_local std::uint32_t* _task_lut_cursor = nullptr;
  double _get_lut_rand_range(double from, double to) { return from + (to - from) * _get_lut_rand(); }
  void _step_simulation();
  void _thread_pass2(std::size_t i, bool process_evens);
  void _thread_pass3(std::size_t i, bool process_evens);
  void _move_particle(int x, int y, int mat_id, std::int64_t tags, int v_dir);
  void _fall_particle(int x, int y, std::int64_t tags);

  // ---- Simulation core: electricity (sim/electricity.cpp) ----
  void _register_charge(std::int32_t idx);
  void _process_electricity();
  // Drops the second and later entries of a cell from the list the phase works.
  void _dedupe_active_charges();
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
  // A blast over the budget, deferred: merged with one waiting at the same cell, else appended
  // while fewer than MAX_QUEUED_EXPLOSIONS wait. Under sim_mutex.
  void _queue_explosion(int x, int y, int radius, std::string_view sfx_action, std::int32_t flags);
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
  // The world's own part of an unpaused frame, after the pointer: NPC grid (every second frame),
  // the step, NPCs, projectiles, disasters, rockets and sparks.
  void _advance_world(double delta);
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
  // The orientation row of the tools panel: a phone turns as asked; a desktop window whose
  // longer side does not match is turned, which flips the world through _on_window_resized.
  void _apply_orientation_choice(int choice);

  // ---- Paint layers and panel (paint/paint_brush.cpp, paint/paint_panel.cpp, paint/color_popup.cpp) ----
  void _paint_background_circle(int cx, int cy, int diameter, Color color);
  void _paint_elements_circle(int cx, int cy, int diameter, Color color);
  void _on_paint_btn_pressed();
  void _add_recent_paint_color(Color c);
  void _update_paint_recent_ui();
  void _update_paint_slider_grabber();
  // A colour picker over the dimmed screen; `changed` follows every move, `closed` gets the last colour.
  void _open_color_popup(Color initial, std::function<void(Color)> changed, std::function<void(Color)> closed);

  // ---- Disasters (disasters/) ----
  // A random column or row from one table draw; a draw of 1.0 still lands inside the grid.
  int _lut_column() { return std::min(static_cast<int>(_get_lut_rand() * grid_width), grid_width - 1); }
  int _lut_row() { return std::min(static_cast<int>(_get_lut_rand() * grid_height), grid_height - 1); }
  // Weather (disasters/weather.cpp).
  void _process_weather();
  void _strike_lightning();
  void _sprout_rain_grass();
  // Earthquake (disasters/earthquake.cpp).
  void _start_earthquake(int level);
  void _process_earthquake(double delta);
  void _shuffle_quake_cells(int level);
  void _jolt_npcs(int level);
  // Tornado (disasters/tornado.cpp, tornado_swirl.cpp, tornado_visual.cpp).
  void _start_tornado(int level);
  void _process_tornado(double delta);
  // Row of the top of the lowest solid stretch in a column; the grid's bottom row when none.
  int _find_tornado_ground(int column) const;
  void _update_tornado_element(double delta);
  void _swirl_tornado_point();
  void _swirl_tornado_npcs(int rx, int ry, int dx, int dy, double pull);
  void _create_tornado_visual();
  void _place_tornado_visual();
  void _draw_tornado_visual(engine::Canvas& canvas);
  // Tsunami (disasters/tsunami.cpp).
  void _start_tsunami(int level);
  void _process_tsunami(double delta);
  // Bomber and its bombs (disasters/bomber.cpp, bomber_bombs.cpp, bomber_sprite.cpp).
  void _start_bombardero();
  void _stop_bombardero();
  void _process_bombardero(double delta);
  void _spawn_bomber_bomb(double x, double y);
  // One frame of a falling bomb: true when it is spent (burst, left the playfield or too old).
  bool _step_bomber_bomb(ProjectileRecord& bomb, double delta);
  void _load_bomber_sprite();
  // Disaster panel (disasters/disaster_panel.cpp): one row's effect at a level.
  void _apply_disaster_level(const std::string& row_key, int level);
  // Whether a cell lies in an NPC's body box (disasters/disaster_npcs.cpp).
  static bool _npc_body_contains(const NpcRecord& npc, int x, int y);

  // ---- NPC life (npc/npc_tick.cpp, npc/npc_spatial_hash.cpp, npc/npc_placement.cpp, npc/controlled_npc.cpp,
  // npc/projectiles.cpp) ----
  void _process_npcs(double delta);
  void _init_npc_spatial_hash();
  void _update_npc_spatial_hash();
  // Places an NPC of the selected kind near the pressed cell.
  void _place_npc(int gx, int gy);
  void _handle_controlled_npc_input(double delta);
  // The NPC control view of arcade mode, shown once an NPC is picked (npc/npc_control_view.cpp).
  void _show_npc_control_view();
  void _setup_npc_control_gui();
  void _update_arcade_dynamic_button();
  ArcadeChoice _arcade_choice();
  // Arcade mode (npc/controlled_npc.cpp).
  NpcRef _pick_npc_to_control(int gx, int gy) const;
  void _take_control_of(const NpcRef& npc);
  // Dead, or no longer in the world.
  bool _controlled_npc_is_gone() const;
  void _trigger_controlled_npc_action();
  void _stop_controlling_npc(bool keep_menus_open = false);
  void _toggle_npc_mode_menu(bool p_show);
  void _on_arcade_selection_made(bool is_team_change = false);
  // The tank's block: the first one near it, cleared with a puff of its colour; water without one.
  int _tear_out_block(int px, int py);
  // The people panel's contents (npc/npc_panel.cpp).
  void _fill_npc_panel();
  void _process_projectiles(double delta);

  // ---- NPC war: projectiles (npc/projectiles.cpp) ----
  void _shoot_arrow(NpcRecord& npc, const NpcRecord& target);
  // Takes arrows and rocks out of the grid before the step, so the step never moves them.
  void _lift_projectiles();
  void _lift_projectile(ProjectileRecord& p);
  void _draw_projectile(ProjectileRecord& p, int gx, int gy);
  NpcRef _projectile_victim(const ProjectileRecord& p, int gx, int gy) const;
  bool _projectile_blocked(const ProjectileRecord& p, int gx, int gy) const;
  void _trigger_rock_impact(int gx, int gy, const ProjectileRecord& p);
  // Enemies of a projectile's team: team -1 hits the living; others hit zombies while any walk.
  static bool _is_projectile_enemy(int team, const NpcRecord& npc, bool zombies);
  Color _material_color_1(int id, Color fallback) const;

  // ---- NPC war: combat, healing, zombies, miners (npc/npc_combat.cpp, npc_zombies.cpp, npc_miners.cpp) ----
  void _attack_npc(NpcRecord& attacker, NpcRecord& victim);
  void _convert_to_zombie(NpcRecord& npc);
  // A new direction now and then for an NPC without a target: right, left or standing.
  void _npc_wander(NpcRecord& npc, float p_standing, float p_walking, float right_below, float left_below);
  void _npc_shed_tear(const NpcTurn& t);
  void _run_zombie_kind_rules(NpcTurn& t, bool tank);
  void _zombie_tank_throw(NpcTurn& t, const NpcRecord& target);
  void _miner_dig(NpcRecord& npc, bool dig_down = false);
  // Pitch of an NPC's voice: zombies each have their own, everyone else speaks at 1.0.
  static double _npc_voice_pitch(const NpcRecord& npc);

  // ---- Achievements (achievements/achievement_checks.cpp, achievement_scan.cpp) ----
  void _load_global_achievements();
  void _save_global_achievements();
  bool _has_unseen_achievements() const;
  AchievementRecord* _find_achievement(std::string_view id);
  bool _is_achievement_unlocked(std::string_view id) const;
  // Every frame once the world is ready, also while paused: the chain's fade and one scan step.
  void _check_achievement_conditions(double delta);
  void _check_achievement_step(int step);
  void _scan_fights_and_charged_water();  // step 0: massive_fight, party_rock, electrifying
  void _scan_god_materials();             // 1
  void _scan_paint();                     // 2
  void _scan_tsunami_mix();               // 3
  void _scan_sleepers();                  // 4: good_night
  void _scan_volcano_weight();            // 5
  void _scan_explosion_chain();           // 6: boom, special_boom
  void _scan_short_circuit();             // 7
  void _scan_world_war();                 // 8
  void _scan_alchemist();                 // 9
  void _scan_war_z();                     // 10
  void _scan_dancing_rain();              // 11
  void _scan_great_bomber();              // 12
  // Calls fn(x, y, index) on the playfield cells of every stride-th column and row, row by row,
  // until it returns true; true when it did.
  template <class Fn>
  bool _for_sampled_cells(int stride, Fn fn) const;
  template <std::size_t N>
  bool _sampled_cells_hold_all(const std::array<int, N>& ids) const;
  // Unlocks "retro_time" after its delay unless it is unlocked already; the delay runs in
  // _advance_retro_time, part of the per-frame checks.
  void _unlock_retro_time_delayed();
  void _advance_retro_time(double delta);
  // The one entry for every unlock (the scan, NPC rules, music, the lab, the hooks below); any
  // thread (off the main thread it is carried out at the end of the frame).
  void _unlock_achievement(const std::string& id);
  // A tornado of this kind (0 plain, 1 fire, 2 acid, 3 electric) was seen: counts toward "wind_master".
  void _record_tornado_discovery(int kind);
  // A note played by a music block: counts toward "compositor" (a fast melody). Under sim_mutex.
  void _count_composition_note();

  // ---- Achievements: presentation (achievements/achievement_button.cpp, achievement_toast.cpp,
  // achievement_menu.cpp) ----
  // Part of every HUD build: the gold button and its pulse while the menu flag is set, else none.
  void _setup_achievement_button();
  void _fit_category_buttons_for_achievements();
  engine::ui::Button* _create_achievement_button(bool bordered);
  // The first reveal of the button; done runs once it has faded in.
  void _trigger_achievement_reveal(std::function<void()> done);
  void _start_achievement_pulse();
  void _stop_achievement_pulse();
  // Scrolls the category row to its end over the given time (quintic ease-out) on the tween.
  void _tween_category_row_to_end(engine::ui::Tween& tween, double seconds);
  void _show_achievement_notification(const std::string& id);
  void _play_achievement_toast(const std::string& id);
  void _setup_achievement_menu();
  void _fill_achievement_item(engine::ui::Control* item, const AchievementRecord& a);
  void _on_achievement_item_clicked(const std::string& ach_id);
  // The icon of an achievement, loaded once; null when the file is missing.
  const engine::Texture* _achievement_icon(std::string_view id);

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

  // ---- Persistence (persistence/tool_settings.cpp, persistence/rotation_cache.cpp,
  //      persistence/map_grid_data.cpp, persistence/save_slots.cpp, persistence/save_panel.cpp) ----
  void _load_tool_settings();
  void _save_rotation_cache();
  void _load_rotation_cache();
  // Maps a snapshot into the current grid: bottom rows aligned, columns centred, NPCs moved with
  // their cells (or dropped outside), the charge queue, glow, metronome index and chunks rebuilt.
  // A snapshot that does not validate changes nothing.
  void _map_grid_data(const engine::io::Variant& data);
  SaveSlotData _get_slot_data(int slot) const;
  // The world and its picture are taken now and written by the save writer (at once in a bare
  // world); the picture only after the snapshot was written, and a failure is told in the panel.
  // False for a slot that does not exist and, when written at once, for a failed write.
  bool _save_to_slot(int slot, const std::string& custom_name = "");
  // Reports the saves the writer has finished: the failure message, the panel rebuilt.
  void _poll_pending_saves();
  // False when the slot is empty or its snapshot does not decode: the world is then untouched.
  bool _load_from_slot(int slot);
  // Half-size picture of the playfield, cell (2 tx, 2 ty) per pixel, composed as the screen does.
  engine::Image _compose_slot_picture() const;
  void _add_save_slot_ui(engine::ui::Control* container, int slot);
  void _confirm_save(int slot, const std::string& current_name);
  void _confirm_load(int slot, const std::string& current_name);
  // Lab slots in a save slot ("lab_data", a list of three maps), through the lab's JSON form
  // (persistence/lab_slot_data.cpp).
  engine::io::Variant _get_lab_data_for_save() const;
  void _restore_lab_data_from_save(const engine::io::Variant& lab_data);

  // ---- Sharing (share/share_world.cpp, share/share_clip.cpp, share/share_ui.cpp) ----
  // The ".granul" file of the current world (its picture too, unless asked not to) or of a
  // filled slot (empty for an empty or damaged slot).
  std::string _export_world_bytes(bool with_picture = true);
  std::string _export_slot_bytes(int slot);
  // Writes the world (slot 0) or a slot where the player keeps files (desktop: the documents
  // folder; browser: a download) and says where.
  bool _export_world(int slot = 0);
  // A world from outside. A refusal says why (translated) and leaves the world as it is; a
  // world that would replace one the player has waits for their answer. True when the bytes
  // were a world (opened, or waiting for the answer).
  bool _import_world_bytes(std::string_view bytes);
  bool _import_world_path(const std::string& path);
  bool _import_world_link(std::string_view link);
  // Says why a world from outside was not opened (translated); the world stays as it is.
  void _refuse_import(ShareError error);
  // Into the current world, bottom-aligned and centred; undo brings the cells before it back.
  void _apply_import(const WorldFile& file);
  void _answer_import(bool yes);
  bool _world_has_content() const;
  // The page's address with the world in its fragment; empty when it does not fit a link.
  std::string _share_link();
  void _copy_share_link();
  // Every third frame: the playfield into the clip ring (after the frame's upload).
  void _record_clip_frame();
  // Starts encoding the ring (off the main thread when there is an app); false when nothing was
  // recorded or a clip is already on its way.
  bool _share_clip();
  void _poll_clip_job();
  // A notice at the top; seconds <= 0 keeps it with a progress bar until the next notice.
  void _show_share_notice(const std::string& text, double seconds = 5.0);
  void _update_share_progress(float fraction);
  void _confirm_import();
  void _add_share_row(engine::ui::Control* column);
  void _on_share_clip_pressed();
  void _on_share_world_pressed();
  void _on_share_open_pressed();
  void _on_share_link_pressed();

  // ---- Lab (lab/lab_binding.cpp, lab/lab_state_io.cpp, lab/lab_panel.cpp, lab/lab_tutorial.cpp) ----
  // The flags slot i registers with: state, gravity, its named flags, texture and mix.
  std::int64_t _lab_slot_tags(int i) const;
  void _apply_custom_material_to_engine(int i);
  // All three slots into ids 900-902, then the palette.
  void _bind_custom_materials();
  void _save_lab_state();
  // Reads lab_state.json into the slots; false when there was nothing usable to read.
  bool _read_lab_state_file();
  void _load_lab_state();
  // The lab part of a save slot: three entries with "name", "c1", "c2", "c3", "mix", "grav",
  // "state" and "tags" (an object of flag names, each true).
  nlohmann::json _get_cleaned_lab_data() const;
  void _restore_lab_data(const nlohmann::json& lab_data);
  void _update_custom_mats_in_material_grid();
  void _on_lab_btn_pressed();
  void _select_lab_slot(int i);
  void _on_lab_name_changed(int i, const std::string& text);
  void _on_lab_name_focused(int i);
  // The name was submitted (true) or its field lost the keyboard (false).
  void _on_lab_name_committed(int i, bool submitted);
  void _on_lab_color_changed(int k, Color c);
  void _on_lab_color_popup_closed();
  void _on_lab_trash(int k);
  void _on_lab_mix_changed(int v);
  void _on_lab_gravity(int j, bool on);
  void _on_lab_state(int j, bool on);
  void _on_lab_flag_toggled(const std::string& flag, bool on);
  void _update_lab_inspector();
  // The inspector's controls show the selected slot; nothing is bound or saved.
  void _sync_lab_inspector_controls();
  void _update_lab_preview(int idx);
  engine::StyleBox _lab_toggle_look(bool pressed, bool flag_style) const;
  void _set_lab_tutorial_step(int step);
  engine::ui::Control* _lab_tutorial_target() const;
  void _update_lab_tutorial_highlight();
  void _complete_lab_tutorial();
  void _update_lab_tutorial_pulse();

  // ---- Music (music/) ----
  // Plays a note (instrument 5 is the metronome tick) and sets the NPCs dancing; any thread.
  void _play_music_note(int inst_idx, int note_idx, bool ignore_achievement = false);
  void _place_music_block(int gx, int gy, int mat_id);
  void _trigger_npc_dance();
  // "MusicBus" with its limiter and the note players on it; part of _create_sound_players.
  void _setup_music_bus();
  // Music panel (music/music_panel.cpp).
  bool _is_music_active() const;
  int _music_bpm() const;
  void _set_music_bpm(int bpm);
  void _remove_music_controls();
  void _on_music_instrument_pressed(int inst);
  void _on_music_note_pressed(int note);

  // ---- NPCs: model, placement, sprites, queries (npc/npc_*.cpp) ----
  // Candidates near a point from the spatial grid, in bucket order; callers test distances.
  std::vector<NpcRef> _get_nearby_npcs(double px, double py, double radius) const;
  // The same candidates without building a list; fn returns true to stop.
  template <class Fn>
  void _for_each_nearby_npc(double px, double py, double radius, Fn&& fn) const;
  NpcRef _spawn_explosion_npc(int x, int y, int team = 0);
  static bool _is_zombie(const NpcRecord& npc);
  bool _has_active_zombies() const { return _cached_has_zombies; }
  // Recomputed first thing every frame.
  void _update_zombie_presence();
  static bool _is_ally(const NpcRecord& me, const NpcRecord& other, bool has_zombies);
  NpcRef _find_closest_enemy(const NpcRecord& me, double radar_range) const;
  bool _can_npc_fit(int gx, int gy, const NpcRecord* moving_npc = nullptr) const;
  void _set_npc_emoji(NpcRecord& npc, std::string_view emoji_text, double duration = 2.0);
  // Paints the sprite; with override_mat 0, erases it.
  void _draw_npc_pixels(NpcRecord& npc, int override_mat = -1);
  // A record of a kind at a cell with the creation values of a player placement.
  NpcRef _make_player_npc(int kind_menu_id, int x, int y);
  // Milliseconds since the program started, the clock of bubbles and dances.
  std::int64_t _npc_clock_msec() const;

  // ---- NPCs: the tick (npc/npc_tick.cpp, npc/npc_mind.cpp, npc/npc_movement.cpp) ----
  bool _check_npc_environment_damage(NpcRecord& npc);
  void _npc_take_turn(const NpcRef& npc, int winning_team, bool dominance, bool& died);
  void _npc_choose_bubble(NpcRecord& npc, bool winning, bool losing);
  void _npc_mind(NpcTurn& t);
  void _npc_mind_lying(NpcTurn& t);
  void _npc_mind_chat(NpcTurn& t);
  void _npc_mind_leadership(NpcTurn& t);
  void _npc_mind_celebration_fuse(NpcTurn& t);
  void _npc_mind_dance(NpcTurn& t);
  void _npc_mind_contagion(NpcTurn& t);
  void _npc_acquire_target(NpcTurn& t);
  void _npc_mind_disasters(NpcTurn& t);
  void _npc_mind_moods(NpcTurn& t);
  void _npc_mind_morale(NpcTurn& t);
  void _npc_start_celebration(NpcRecord& npc, double fw_timer);
  void _npc_celebration_fireworks(NpcRecord& npc, int x, int y);
  // The column of the tsunami's wave while one runs.
  bool _npc_tsunami_wave_x(double& wave_x) const;
  void _npc_move(NpcTurn& t);
  void _npc_physics_step(NpcTurn& t);
  void _npc_walk_step(NpcTurn& t);
  bool _npc_bumps_ally(const NpcTurn& t, int column) const;
  // Kind rules, run from the turn (npc/npc_combat.cpp, npc_zombies.cpp, npc_miners.cpp).
  void _run_medic_rules(NpcTurn& t);
  void _run_fighter_rules(NpcTurn& t);
  void _run_zombie_tank_rules(NpcTurn& t);
  void _run_zombie_rules(NpcTurn& t);
  void _run_miner_rules(NpcTurn& t);
  // The infection roll of a bitten or acid-burnt NPC.
  void _roll_zombie_infection(NpcRecord& npc);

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
  void _register_ui_list(const std::string& key, std::vector<engine::ui::Control*> list);
  // Item i of a registered list, when it still exists.
  engine::ui::Control* _ui_list_item(const std::string& key, int i) const;
  void _toggle_category_panel(engine::ui::Control* target_panel);
  void _on_tools_btn_pressed();
  void _close_all_popups();
  // One row of the category-panel table (hud/category_panels.h) closed as that row says.
  void _close_category_panel(const CategoryPanel& row);
  // Start-up, after the first build: hides the panels the table marks.
  void _hide_panels_at_start();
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
  void _setup_music_ui(bool force_refresh = false);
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
  // The save panel (persistence/save_panel.cpp).
  void _setup_save_ui();

  // ---- Persistence: settings (persistence/tool_settings.cpp) ----
  void _save_tool_settings();
  void _save_orientation_setting(int value);
  // current_orientation_setting from orientation.save: 0 when missing, refused or not a choice.
  void _load_orientation_setting();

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

#include "granul/npc/npc_nearby.h"
