#pragma once
// The world: cells, the catalogue, chunks, the step and every material rule, in a library that
// links with the engine alone (granul_world). It owns its state (the six structs below) and
// tells the other parts what happens through world_events (sim/world_events.h); it never names
// people, disasters, sound or the interface. What it needs from outside it is handed in: the
// frame clock and the worker pool at construction, the weather's level through rain_source, the
// metronome's tempo through tempo_source.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/frame_clock.h"
#include "engine/jobs/worker_pool.h"
#include "granul/material.h"
#include "granul/sim/catalogue_state.h"
#include "granul/sim/electricity_state.h"
#include "granul/sim/explosives_state.h"
#include "granul/sim/grid_state.h"
#include "granul/sim/interactions_state.h"
#include "granul/sim/step_state.h"
#include "granul/sim/world_events.h"
#include "granul/sim/world_snapshot.h"

class World : public CatalogueState,
              public GridState,
              public StepState,
              public ElectricityState,
              public InteractionsState,
              public ExplosivesState {
 public:
  // The engine services the world uses; both must outlive it.
  World(engine::FrameClock& clock, engine::WorkerPool& pool) : frame_clock(clock), worker_pool(pool) {}
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  engine::FrameClock& frame_clock;
  engine::WorkerPool& worker_pool;

  // The weather's rain level, read where the rules ask whether soil is wet (rain wets it);
  // null: no weather. Wired by the game to the disasters' current_weather.
  const int* rain_source = nullptr;
  bool _raining() const { return rain_source && *rain_source > 0; }
  // Frames between two beats of every metronome, read where they pulse; null (or 0): no beat.
  // Wired by the game to music's tempo.
  const int* tempo_source = nullptr;
  int _metronome_tempo() const { return tempo_source ? *tempo_source : 0; }

  std::int64_t _drawn_frames() const { return frame_clock.frames_drawn(); }

  // Workers take the lock often during a step: it has a cache line of its own, so taking it
  // never evicts the fields every visit reads.
  alignas(64) mutable engine::SimMutex sim_mutex;

  // What the rules tell the other parts; they subscribe once, before the first step.
  alignas(64) WorldEvents world_events;

  // ---- Catalogue (sim/catalogue.cpp) ----
  void _register_material(int id, Color color1, std::int64_t tags, std::optional<Color> color2 = std::nullopt,
                          std::optional<Color> color3 = std::nullopt);
  void _register_builtin_materials();
  int _roll_texture_variant(std::int64_t tags);

  // ---- grid and primitives (sim/grid.cpp) ----
  // Allocates every per-cell and chunk array once; the playfield starts as the whole grid.
  void _allocate_grid(int width, int height);
  bool _in_playfield(int x, int y) const { return x >= 0 && x < grid_width && y >= 0 && y < dynamic_grid_height; }
  // The rows the rules may touch, from the top; the interface keeps the ones under it.
  void _set_playfield_height(int rows) { dynamic_grid_height = std::clamp(rows, 0, grid_height); }
  int _get_cell(double x, double y) const;
  void _set_cell(double x, double y, int mat_id);
  void _swap_cells(double x1, double y1, double x2, double y2);
  void _activate_chunk(double gx, double gy);
  void _draw_circle(double cx, double cy, int radius, int mat_id);
  void _push_particle(double x, double y, double dx, double dy);
  // A spark of the picture, told to whoever draws them.
  void _raise_spark(float x, float y, float vx, float vy, Color color, float life) {
    world_events.raise(SparkEvent{x, y, vx, vy, color, life});
  }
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

  // ---- snapshots and reset (sim/world_snapshot.cpp) ----
  // Undo, reset and loading ask the world for these; nobody else writes its arrays wholesale.
  WorldSnapshot _take_snapshot() const;
  // Whether the snapshot holds the cells the world holds now (only the cells tell a change).
  bool _holds_cells_of(const WorldSnapshot& s) const {
    return std::equal(s.cells.begin(), s.cells.end(), cells.begin(), cells.end());
  }
  // The arrays back (those of this grid's size), and what derives from them rebuilt as a load
  // does: chunk presence looked at anew, metronomes tick again (the pulse forgets the ones the
  // restore took away), every charged cell queued with its glow, no blast of the world it
  // replaced still waiting.
  void _restore_snapshot(const WorldSnapshot& s);
  // Every cell empty: no charge, glow, tags, paint, metronome, queued charge or deferred blast.
  // The chunks' activity stays as it is.
  void _clear_world();
  // Blasts deferred past a frame's budget belong to the world they were set off in: replayed
  // after an undo or a reset, they would punch into the world that replaced it.
  void _drop_deferred_blasts();
  // A stored world into this grid: the stored cell (x + dx, y + dy) lands at (x, y) where both
  // exist, its charge queued with its glow, a metronome indexed, its chunk woken; then every
  // chunk's presence is looked at anew (charge and paint arrive without the writes that mark).
  void _place_stored_cells(const StoredCells& s, int dx, int dy);
  // The element paint layer changed: the picture uploads it again.
  void _mark_element_paint_dirty() { element_paint_dirty.store(true, std::memory_order_relaxed); }
  // Paint on the cell at (x, y) of the playfield (0: none), its chunk told it may carry some.
  void _set_cell_paint(int x, int y, std::int32_t word);

  // ---- step and movement (sim/step.cpp) ----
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

  // ---- electricity (sim/electricity.cpp) ----
  void _register_charge(std::int32_t idx);
  // Around a pass group: a list per task, then the lists appended in task order. While a task
  // runs, _task_charge_list points at its list (sim/electricity.cpp).
  void _open_task_charges(std::size_t tasks);
  void _close_task_charges();
  static inline thread_local std::vector<std::int32_t>* _task_charge_list = nullptr;
  void _process_electricity();
  // Drops the second and later entries of a cell from the list the phase works.
  void _dedupe_active_charges();
  void _pulse_metronomes();

  // ---- interactions (sim/interactions.cpp, heat.cpp, chemistry.cpp) ----
  void _process_interactions(int x, int y, int idx, std::int32_t raw_id, int pure_id, std::int64_t tags);
  // The dispatcher's path for a cell only_heat_blocks_act() holds for (sim/interaction_util.h).
  void _process_heat_blocks(int x, int y, int idx, int pure_id, std::int64_t tags);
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
  // Rules, in the order a visit runs them (_process_interactions).
  void _rule_electricity_source(int idx);
  void _rule_metronome_self_pulse(int x, int y, int idx);
  void _rule_heat_source(int x, int y, int pure_id);
  void _check_neighbors_for_reaction(int x, int y, bool is_heat_source);
  void _rule_ignition(int x, int y, int idx, int pure_id, std::int64_t tags);
  void _rule_music_heat(int x, int y, int pure_id);
  void _rule_lit_fireworks(int x, int y, int idx);
  bool _rule_ice(int x, int y);
  void _rule_fading_electricity(int x, int y, std::int64_t tags);
  bool _rule_acid(int x, int y, int pure_id);
  void _rule_curing_cement(int x, int y, int idx);
  void _light_fireworks(int x, int y);

  // ---- explosives (sim/explosives.cpp) ----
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
  // The chain of detonations the achievements read: its size and effect flags so far, and its
  // fade, run once a frame (the chain ends TNT_CHAIN_WINDOW seconds after its last blast).
  struct TntChain {
    int count = 0;
    std::int32_t flags = 0;
  };
  TntChain _tnt_chain() const;
  void _fade_tnt_chain(double delta);
  void _count_chain_detonation(int x, int y, std::int32_t flags);
  void _blast_disc(int x, int y, int radius, std::int32_t flags);
  void _blast_effects(int x, int y, int radius, std::int32_t flags, bool heavy);
  // One scatter attempt: a random angle and the given distance; true when the target is a free
  // playfield cell.
  bool _scatter_target(int x, int y, double distance, int& tx, int& ty, double& angle);

  // ---- living and volcanic (sim/living.cpp, sim/volcano.cpp) ----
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
};

// For as long as a pass task runs, what it queues for the electricity phase goes to its own list.
class TaskChargeList {
 public:
  TaskChargeList(World& g, std::size_t task) { World::_task_charge_list = &g._task_charge_lists[task]; }
  ~TaskChargeList() { World::_task_charge_list = nullptr; }
  TaskChargeList(const TaskChargeList&) = delete;
  TaskChargeList& operator=(const TaskChargeList&) = delete;
};
