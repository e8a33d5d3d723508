// The simulation step: electricity phase, then four parallel passes over the active chunks.
#include <cmath>
#include <numbers>

#include "granul/granul_grid.h"
#include "granul/sim/cell_access.h"
#include "granul/sim/chunk_wake.h"

namespace {
using M = GranulMaterial;

constexpr bool is_even(std::int64_t v) { return (v & 1) == 0; }

struct ColumnSpan {
  int cx, x0, x1;  // chunk column and its cells [x0, x1)
};

// Tasks take table positions this far apart, so columns worked side by side do not draw the
// same sequence.
constexpr std::uint32_t TASK_LUT_STRIDE = 1021;

// Gives the running task its own table cursor for as long as it lives.
class TaskLutCursor {
 public:
  explicit TaskLutCursor(GranulGrid& g) : cursor_(g._lut_state.fetch_add(TASK_LUT_STRIDE, std::memory_order_relaxed)) {
    GranulGrid::_task_lut_cursor = &cursor_;
  }
  ~TaskLutCursor() { GranulGrid::_task_lut_cursor = nullptr; }
  TaskLutCursor(const TaskLutCursor&) = delete;
  TaskLutCursor& operator=(const TaskLutCursor&) = delete;

 private:
  std::uint32_t cursor_;
};

bool task_column(const GranulGrid& g, std::size_t i, bool process_evens, ColumnSpan& span) {
  span.cx = static_cast<int>(2 * i + (process_evens ? 0 : 1));
  if (span.cx >= g.chunks_x) return false;
  span.x0 = span.cx * CHUNK_SIZE;
  span.x1 = std::min(span.x0 + CHUNK_SIZE, g.grid_width);
  return true;
}
}  // namespace

void GranulGrid::_init_random_tables() {
  std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
  for (int i = 0; i < LUT_SIZE; ++i) {
    const float r = uniform(rng);
    random_lut[static_cast<std::size_t>(i)] = r;
    cos_lut[static_cast<std::size_t>(i)] = std::cos(2.0f * std::numbers::pi_v<float> * r);
    sin_lut[static_cast<std::size_t>(i)] = std::sin(2.0f * std::numbers::pi_v<float> * r);
  }
  _lut_state.store(0, std::memory_order_relaxed);
}

void GranulGrid::_step_simulation() {
  // Per-cell arrays are plain vectors that are never shared or resized while workers run, so
  // no copy can be pending here.
  is_volcano_active.store(false, std::memory_order_relaxed);
  is_fire_active.store(false, std::memory_order_relaxed);
  {
    std::lock_guard lock(sim_mutex);
    explosions_this_frame = 0;
  }

  if (music_tempo_frames > 0 && _frame_count % music_tempo_frames == 0) _pulse_metronomes();

  std::swap(chunks_active, next_chunks_active);
  bool any_chunk_active = false;
  for (std::size_t i = 0; i < chunks_active.size(); ++i) {
    any_chunk_active |= chunks_active[i] > 0;
    next_chunks_active[i] = chunks_active[i] > 0 ? static_cast<std::uint8_t>(chunks_active[i] - 1) : 0;
  }

  _process_electricity();
  {
    std::lock_guard lock(sim_mutex);
    active_charge_indices.swap(next_charge_indices);
    next_charge_indices.clear();
  }

  // A world fully asleep has nothing for the passes to visit: skip waking the pool at all.
  if (any_chunk_active) {
    const std::size_t tasks = static_cast<std::size_t>((chunks_x + 1) / 2);
    const bool first_even = is_even(_frame_count);
    worker_pool.run(tasks, [&](std::size_t i) { _thread_pass2(i, first_even); }, "SimP2E");
    worker_pool.run(tasks, [&](std::size_t i) { _thread_pass2(i, !first_even); }, "SimP2O");
    worker_pool.run(tasks, [&](std::size_t i) { _thread_pass3(i, first_even); }, "SimP3E");
    worker_pool.run(tasks, [&](std::size_t i) { _thread_pass3(i, !first_even); }, "SimP3O");
  }

  if (is_volcano_active.load(std::memory_order_relaxed))
    _manage_looping_player(volcano_loop_player, "volcan_active");
  else
    _stop_looping_player(volcano_loop_player);
  if (is_fire_active.load(std::memory_order_relaxed))
    _manage_looping_player(fire_loop_player, "burn_loop");
  else
    _stop_looping_player(fire_loop_player);
}

// Visits every cell of one chunk column's active chunks: rows top-down or bottom-up, each row
// swept right to left when the parity of the drawn-frame count differs from the row's.
template <class Visit>
void sweep_column(const GranulGrid& g, const ColumnSpan& span, bool top_down, Visit&& visit) {
  const bool frame_even = is_even(g._drawn_frames());
  for (int k = 0; k < g.chunks_y; ++k) {
    const int cy = top_down ? k : g.chunks_y - 1 - k;
    if (g.chunks_active[static_cast<std::size_t>(cy * g.chunks_x + span.cx)] == 0) continue;
    const int y0 = cy * CHUNK_SIZE, y1 = std::min(y0 + CHUNK_SIZE, g.dynamic_grid_height);
    for (int r = 0; r < y1 - y0; ++r) {
      const int y = top_down ? y0 + r : y1 - 1 - r;
      const std::size_t row = static_cast<std::size_t>(y) * g.grid_width;
      if (frame_even != is_even(y))
        for (int x = span.x1 - 1; x >= span.x0; --x) visit(x, y, row + x);
      else
        for (int x = span.x0; x < span.x1; ++x) visit(x, y, row + x);
    }
  }
}

void GranulGrid::_thread_pass2(std::size_t i, bool process_evens) {
  ColumnSpan span;
  if (!task_column(*this, i, process_evens, span)) return;
  TaskLutCursor own_cursor(*this);
  sweep_column(*this, span, true, [this](int x, int y, std::size_t idx) {
    // Both words are read up front: empty cells carry tag word 0, so the loop branches only on
    // the rare cases (rising material, primed TNT), not on occupancy.
    const std::int32_t word = cell_load(cells, idx);
    const std::int64_t tags = cell_load(tags_array, idx);
    const int id = cell_id(word);
    if (id == 7) [[unlikely]] {
      wake_chunk_of(*this, x, y);
      return;
    }
    if (!M::has_tag(tags, M::GRAV_UP) || word == 0) [[likely]]
      return;
    if ((tags & TAGS_INTERACTIVE) != 0 || id >= 18) _process_interactions(x, y, static_cast<int>(idx), word, id, tags);
    if (cell_load(cells, idx) == word && id != 28) _move_particle(x, y, id, tags, -1);
  });
}

void GranulGrid::_thread_pass3(std::size_t i, bool process_evens) {
  ColumnSpan span;
  if (!task_column(*this, i, process_evens, span)) return;
  TaskLutCursor own_cursor(*this);
  sweep_column(*this, span, false, [this](int x, int y, std::size_t idx) {
    const std::int32_t word = cell_load(cells, idx);
    if (word == 0) return;
    const std::int64_t tags = cell_load(tags_array, idx);
    if (M::has_tag(tags, M::GRAV_UP)) return;
    const int id = cell_id(word);
    if ((tags & TAGS_INTERACTIVE) != 0 || id >= 18 || id == 7 || id == 9 || id == 13)
      _process_interactions(x, y, static_cast<int>(idx), word, id, tags);
    // A cell with no tags at all (an id nobody registered) has no behaviour, falling included.
    if (tags != 0 && cell_load(cells, idx) == word && !M::has_tag(tags, M::GRAV_STATIC)) _fall_particle(x, y, tags);
  });
}

void GranulGrid::_fall_particle(int x, int y, std::int64_t tags) {
  if (M::has_tag(tags, M::GRAV_SLOW) && _get_lut_rand() > 0.3f) return;
  const int ny = y + 1;
  if (ny >= dynamic_grid_height) return;
  auto empty_at = [&](int ex, int ey) {
    return ex >= 0 && ex < grid_width && cell_id(cell_load(cells, static_cast<std::size_t>(ey) * grid_width + ex)) == 0;
  };
  if (empty_at(x, ny)) {
    _swap_in_playfield(x, y, x, ny);
  } else if (M::has_tag(tags, M::LIQUID)) {
    if (_get_lut_rand() > 0.45f) {
      const int side = _get_lut_rand() > 0.5f ? 1 : -1;
      if (empty_at(x + side, y))
        _swap_in_playfield(x, y, x + side, y);
      else if (empty_at(x - side, y))
        _swap_in_playfield(x, y, x - side, y);
    }
  } else if (M::has_tag(tags, M::POWDER)) {
    const int dx = _get_lut_rand() > 0.5f ? 1 : -1;
    if (empty_at(x + dx, ny)) _swap_in_playfield(x, y, x + dx, ny);
  }
}

void GranulGrid::_move_particle(int x, int y, int, std::int64_t tags, int v_dir) {
  if (M::has_tag(tags, M::GAS) && _get_lut_rand() < 0.3f) {
    const int rx = x + (_get_lut_rand() > 0.5f ? 1 : -1);
    const int ry = y + (_get_lut_rand() > 0.5f ? 1 : -1);
    if (_get_cell(rx, ry) == 0) {
      _swap_in_playfield(x, y, rx, ry);
      return;
    }
  }
  const int ny = y + v_dir;
  if (ny < 0 || ny >= dynamic_grid_height) return;
  if (_get_cell(x, ny) == 0) {
    _swap_in_playfield(x, y, x, ny);
    return;
  }
  if (!M::has_tag(tags, M::POWDER | M::LIQUID | M::GAS)) return;
  const int side = _get_lut_rand() > 0.5f ? 1 : -1;
  if (_get_cell(x + side, ny) == 0) {
    _swap_in_playfield(x, y, x + side, ny);
  } else if (_get_cell(x - side, ny) == 0) {
    _swap_in_playfield(x, y, x - side, ny);
  } else if (M::has_tag(tags, M::LIQUID | M::GAS)) {
    if (_get_cell(x + side, y) == 0)
      _swap_in_playfield(x, y, x + side, y);
    else if (_get_cell(x - side, y) == 0)
      _swap_in_playfield(x, y, x - side, y);
  }
}
