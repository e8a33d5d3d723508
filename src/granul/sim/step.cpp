// The simulation step: electricity phase, then four parallel passes over the active chunks.
#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "granul/sim/cell_access.h"
#include "granul/sim/chunk_presence.h"
#include "granul/sim/chunk_wake.h"
#include "granul/sim/interaction_util.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/random_picks.h"
#include "granul/sim/swap_cells.h"
#include "granul/sim/world.h"

namespace {
using M = GranulMaterial;

constexpr bool is_even(std::int64_t v) { return (v & 1) == 0; }

struct ColumnSpan {
  int cx, x0, x1;  // chunk column and its cells [x0, x1)
};

// Gives the running task its own table cursor for as long as it lives; at the end the shared
// cursor moves on by what the task drew, so the main thread's draws follow the world's.
class TaskLutCursor {
 public:
  TaskLutCursor(World& g, std::size_t task)
      : g_(g),
        start_(task_lut_start(g._lut_group_serial, task, static_cast<std::size_t>((g.chunks_x + 1) / 2))),
        cursor_(start_) {
    if (!g._lut_single_cursor) World::_task_lut_cursor = &cursor_;
  }
  ~TaskLutCursor() {
    if (g_._lut_single_cursor) return;
    World::_task_lut_cursor = nullptr;
    // Exact modulo the table size, which is all a cursor position means.
    g_._lut_state.fetch_add(cursor_ - start_, std::memory_order_relaxed);
  }
  TaskLutCursor(const TaskLutCursor&) = delete;
  TaskLutCursor& operator=(const TaskLutCursor&) = delete;

 private:
  World& g_;
  std::uint32_t start_;
  std::uint32_t cursor_;
};

// What World::_get_lut_rand does to the cursors, without reading the number drawn.
inline void skip_lut_draw(World& g) {
  if (std::uint32_t* own = World::_task_lut_cursor)
    ++*own;
  else
    g._lut_state.fetch_add(1, std::memory_order_relaxed);
}

bool task_column(const World& g, std::size_t i, bool process_evens, ColumnSpan& span) {
  span.cx = static_cast<int>(2 * i + (process_evens ? 0 : 1));
  if (span.cx >= g.chunks_x) return false;
  span.x0 = span.cx * CHUNK_SIZE;
  span.x1 = std::min(span.x0 + CHUNK_SIZE, g.grid_width);
  return true;
}
}  // namespace

std::uint32_t task_lut_start(std::uint64_t group_serial, std::size_t task, std::size_t tasks) {
  // The finaliser of splitmix64 over the group's serial number.
  std::uint64_t z = (group_serial + 1) * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  const std::uint64_t spacing = LUT_SIZE / std::max<std::size_t>(1, tasks);
  return static_cast<std::uint32_t>(z + task * spacing);
}

void World::_init_random_tables() {
  for (int i = 0; i < LUT_SIZE; ++i) {
    const float r = random_unit_float(rng);
    random_lut[static_cast<std::size_t>(i)] = r;
    cos_lut[static_cast<std::size_t>(i)] = std::cos(2.0f * std::numbers::pi_v<float> * r);
    sin_lut[static_cast<std::size_t>(i)] = std::sin(2.0f * std::numbers::pi_v<float> * r);
  }
  _lut_state.store(0, std::memory_order_relaxed);
  _lut_group_serial = 0;
}

void World::_step_simulation() {
  // Per-cell arrays are plain vectors that are never shared or resized while workers run, so
  // no copy can be pending here.
  is_volcano_active.store(false, std::memory_order_relaxed);
  is_fire_active.store(false, std::memory_order_relaxed);
  {
    std::lock_guard lock(sim_mutex);
    explosions_this_frame = 0;
  }

  _begin_presence_epoch();
  if (const int tempo = _metronome_tempo(); tempo > 0 && _frame_count % tempo == 0) _pulse_metronomes();

  std::swap(chunks_active, next_chunks_active);
  std::size_t active_chunks = 0;
  for (std::size_t i = 0; i < chunks_active.size(); ++i) {
    active_chunks += chunks_active[i] > 0;
    next_chunks_active[i] = chunks_active[i] > 0 ? static_cast<std::uint8_t>(chunks_active[i] - 1) : 0;
  }

  _process_electricity();
  {
    std::lock_guard lock(sim_mutex);
    active_charge_indices.swap(next_charge_indices);
    next_charge_indices.clear();
  }

  // A world fully asleep has nothing for the passes to visit: skip waking the pool at all. A
  // small one is stepped on this thread, tasks in order as one worker would take them.
  if (active_chunks > 0) {
    const std::size_t tasks = static_cast<std::size_t>((chunks_x + 1) / 2);
    const bool first_even = is_even(_frame_count);
    const std::size_t active_cells = active_chunks * CHUNK_SIZE * CHUNK_SIZE;
    const bool inline_step = active_cells < inline_step_cells || worker_pool.thread_count() == 1;
    _sweep_own_lines = !inline_step;
    // A worker is woken only for a share of the work that pays for its wake-up: neighbouring
    // columns of a group are handed out together, each still drawing through its own cursor, so
    // the world comes out the same however they are bundled. Each bundle goes to the worker that
    // swept it in the step before as far as the balance allows (the labels name the columns'
    // parity), so its rows are still in that worker's caches.
    const std::size_t units =
        std::clamp<std::size_t>(active_cells / std::max<std::size_t>(1, cells_per_worker), 1, tasks);
    const std::size_t per_unit = (tasks + units - 1) / units;
    const auto group = [&](const std::function<void(std::size_t)>& task, std::string_view label) {
      ++_lut_group_serial;  // each group's tasks start their table cursors afresh
      _open_task_charges(tasks);
      if (inline_step) {
        for (std::size_t i = 0; i < tasks; ++i) task(i);
      } else {
        worker_pool.run_spread(
            (tasks + per_unit - 1) / per_unit,
            [&](std::size_t u) {
              for (std::size_t i = u * per_unit; i < std::min(tasks, (u + 1) * per_unit); ++i) task(i);
            },
            label);
      }
      _close_task_charges();
    };
    // The rising pass enters only chunks that may hold something rising; where no awake chunk
    // may, its groups would wake the pool for nothing (their tasks draw no numbers either).
    bool any_rising = false;
    for (std::size_t c = 0; c < chunks_active.size() && !any_rising; ++c)
      any_rising = chunks_active[c] > 0 && (chunk_may_hold(*this, c) & PRESENCE_RISING) != 0;
    if (any_rising) {
      group([&](std::size_t i) { _thread_pass2(i, first_even); }, first_even ? "SimP2E" : "SimP2O");
      group([&](std::size_t i) { _thread_pass2(i, !first_even); }, first_even ? "SimP2O" : "SimP2E");
    } else {
      _lut_group_serial += 2;
    }
    group([&](std::size_t i) { _thread_pass3(i, first_even); }, first_even ? "SimP3E" : "SimP3O");
    group([&](std::size_t i) { _thread_pass3(i, !first_even); }, first_even ? "SimP3O" : "SimP3E");
  }

  world_events.raise(
      AmbienceEvent{is_volcano_active.load(std::memory_order_relaxed), is_fire_active.load(std::memory_order_relaxed)});
}

// Asks the cache for the part of row `row` (a cell index) one task works on, in every per-cell
// array a visit or a move touches: the cell words and tag words, which moves write, and charge
// and paint only where the chunk may hold some (elsewhere a swap does not look at them). A task's
// rows lie a whole grid row apart, each in a memory page of its own, which the hardware
// prefetcher does not follow; without this every row starts with a cache miss in each array.
inline void prefetch_row(const World& g, std::size_t row, const ColumnSpan& span, bool carried) {
  const std::size_t a = row + static_cast<std::size_t>(span.x0), b = row + static_cast<std::size_t>(span.x1 - 1);
  __builtin_prefetch(g.cells.data() + a, 1);
  __builtin_prefetch(g.cells.data() + b, 1);
  __builtin_prefetch(g.tags_array.data() + a, 1);
  __builtin_prefetch(g.tags_array.data() + (a + b) / 2, 1);
  __builtin_prefetch(g.tags_array.data() + b, 1);
  if (!carried) return;
  __builtin_prefetch(g.charge_array.data() + a);
  __builtin_prefetch(g.charge_array.data() + b);
  __builtin_prefetch(g.cell_paint_colors.data() + a);
  __builtin_prefetch(g.cell_paint_colors.data() + b);
}

// How many rows ahead of the sweep the prefetch runs.
constexpr int PREFETCH_ROWS = 2;

// Whole-vector loads of the cell words; under ThreadSanitizer (which cannot see them as the
// relaxed loads they stand for) and without SSE2 the mask is built word by word.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define GRANUL_SWEEP_SCALAR 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || !defined(__SSE2__)
#define GRANUL_SWEEP_SCALAR 1
#endif

// Bit i set when cell word p[i] of the 16 from p is not empty.
inline std::uint32_t occupied_mask16(const std::int32_t* p) {
#if defined(GRANUL_SWEEP_SCALAR)
  std::uint32_t m = 0;
  for (int i = 0; i < CHUNK_SIZE; ++i) m |= static_cast<std::uint32_t>(cell_word_load(p[i]) != 0) << i;
  return m;
#else
  const __m128i zero = _mm_setzero_si128();
  const auto* v = reinterpret_cast<const __m128i*>(p);
  const __m128i a = _mm_cmpeq_epi32(_mm_loadu_si128(v), zero), b = _mm_cmpeq_epi32(_mm_loadu_si128(v + 1), zero);
  const __m128i c = _mm_cmpeq_epi32(_mm_loadu_si128(v + 2), zero), d = _mm_cmpeq_epi32(_mm_loadu_si128(v + 3), zero);
  const __m128i empty = _mm_packs_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
  return ~static_cast<std::uint32_t>(_mm_movemask_epi8(empty)) & 0xFFFFu;
#endif
}

// Read in place of words of the row that must not be read: empty.
alignas(16) constexpr std::int32_t NO_CELLS[4] = {};

// Bits 0-3 set where the four words from p are not empty.
inline std::uint32_t occupied_mask4(const std::int32_t* p) {
#if defined(GRANUL_SWEEP_SCALAR)
  std::uint32_t m = 0;
  for (int i = 0; i < 4; ++i) m |= static_cast<std::uint32_t>(cell_word_load(p[i]) != 0) << i;
  return m;
#else
  const __m128i empty = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
  return ~static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(empty))) & 0xFu;
#endif
}

// occupied_mask16(p) for bits [from, 16) alone, reading none of the row's words before `from`
// (a visit has most likely just stored one there, and a vector load over a word just stored
// waits for the store) and none past the row's 16: words of the neighbouring chunk column lie
// on its own cache lines (sim/cell_array.h), which another worker of the step writes. Whole
// groups of four are read as vectors, the up to three words before the first as words; words
// not to be read are taken from NO_CELLS, so the choice costs no branch.
inline std::uint32_t occupied_from(const std::int32_t* p, int from) {
  const int whole = (from + 3) & ~3;
  std::uint32_t m = 0;
  for (int q = 0; q < CHUNK_SIZE; q += 4) m |= occupied_mask4(q >= whole ? p + q : NO_CELLS) << q;
  for (int k = 0; k < 3; ++k) {
    const int c = from + k;
    m |= static_cast<std::uint32_t>(cell_word_load(*(c < whole ? p + c : NO_CELLS)) != 0) << (c & (CHUNK_SIZE - 1));
  }
  return m;
}

// The same for bits [0, last], reading none of the row's words after `last`.
inline std::uint32_t occupied_through(const std::int32_t* p, int last) {
  const int whole = (last + 1) & ~3;  // words [0, whole) in whole groups
  std::uint32_t m = 0;
  for (int q = 0; q < CHUNK_SIZE; q += 4) m |= occupied_mask4(q + 4 <= whole ? p + q : NO_CELLS) << q;
  for (int k = 0; k < 3; ++k) {
    const int c = whole + k;
    m |= static_cast<std::uint32_t>(cell_word_load(*(c <= last ? p + c : NO_CELLS)) != 0) << (c & (CHUNK_SIZE - 1));
  }
  return m;
}

// Visits the non-empty cells of one row of a chunk column in sweep order: exactly the cells a
// cell-by-cell loop would visit, since a visit may fill or empty cells further along the row.
// In a row mostly full the cell after each visit is read on its own first (in a full sea it is
// the next to visit); otherwise, or when it is empty, the next occupied cell comes from the
// row's words from the cell after it on, which leave out the visit's own cell (a vector load over
// a word just stored waits for the store to land) and, when workers share the step, the
// neighbouring column's (occupied_from(), occupied_through()). A visit that answers a count n >= 1 has done
// the visits of the n cells from its own along the sweep, writing none of them (quiet_run()): the
// sweep goes on after the last of them.
constexpr int DENSE_ROW_CELLS = 10;

// The bits set in a 16-bit mask, without the library call std::popcount is on a target that
// may lack the instruction.
constexpr int cells_in_mask16(std::uint32_t m) {
  m = m - ((m >> 1) & 0x5555u);
  m = (m & 0x3333u) + ((m >> 2) & 0x3333u);
  m = (m + (m >> 4)) & 0x0F0Fu;
  return static_cast<int>((m + (m >> 8)) & 0x1Fu);
}
static_assert(cells_in_mask16(0xFFFFu) == 16 && cells_in_mask16(0x8421u) == 4 && cells_in_mask16(0) == 0);

template <class Visit>
inline int visit_cells(Visit& visit, int x, int y, std::size_t idx) {
  if constexpr (std::is_void_v<decltype(visit(x, y, idx))>) {
    visit(x, y, idx);
    return 1;
  } else {
    return visit(x, y, idx);
  }
}

template <class Visit>
inline void sweep_row(const World& g, const ColumnSpan& span, int y, std::size_t row, bool right_to_left,
                      Visit&& visit) {
  const int dir = right_to_left ? -1 : 1;
  const int first = right_to_left ? span.x1 - 1 : span.x0, end = right_to_left ? span.x0 - 1 : span.x1;
  const auto scalar_from = [&](int x) {
    while (x != end) {
      if (cell_load(g.cells, row + x) != 0)
        x += dir * visit_cells(visit, x, y, row + x);
      else
        x += dir;
    }
  };
  if (span.x1 - span.x0 != CHUNK_SIZE) return scalar_from(first);
  const std::size_t start = row + static_cast<std::size_t>(span.x0);
  const std::int32_t* base = g.cells.data() + start;
  // On one thread the neighbouring columns' words are this thread's own: the mask is loaded as
  // 16 words from the cell after the visit, reaching past the row's end (its bits dropped),
  // except at the grid's two ends where that would leave the array.
  const bool own_lines = g._sweep_own_lines ||
                         (right_to_left ? start < CHUNK_SIZE : start + 2 * CHUNK_SIZE > g.cells.size());
  const std::uint32_t m0 = occupied_mask16(base);
  if (m0 == 0) return;
  int i = right_to_left ? std::bit_width(m0) - 1 : std::countr_zero(m0);
  // In a row mostly full the next cell is most often the next to visit; elsewhere asking it
  // first is a branch the processor cannot foresee.
  const bool dense = cells_in_mask16(m0) >= DENSE_ROW_CELLS;
  for (;;) {
    int next = i + dir * visit_cells(visit, span.x0 + i, y, start + i);
    if (next < 0 || next >= CHUNK_SIZE) return;
    if (dense) {
      if (cell_word_load(base[next]) != 0) {
        i = next;
        continue;
      }
      next += dir;
      if (next < 0 || next >= CHUNK_SIZE) return;
    }
    if (right_to_left) {
      const std::uint32_t m = own_lines ? occupied_through(base, next)
                                        : occupied_mask16(base + next - (CHUNK_SIZE - 1)) >> (CHUNK_SIZE - 1 - next);
      if (m == 0) return;
      i = std::bit_width(m) - 1;
    } else {
      const std::uint32_t m = own_lines ? occupied_from(base, next) : (occupied_mask16(base + next) << next) & 0xFFFFu;
      if (m == 0) return;
      i = std::countr_zero(m);
    }
  }
}

// Visits every non-empty cell of one chunk column's active chunks: rows top-down or bottom-up,
// each row swept right to left when the parity of the drawn-frame count differs from the row's.
// `enter(chunk)` is told of each active chunk first and may skip it by answering false, and
// `skip_row(row)` each row, whose visits it may leave out by answering true where none of them
// would do anything. Empty cells have nothing to do in either pass, so they are passed over here.
template <class Enter, class SkipRow, class Visit>
void sweep_column(const World& g, const ColumnSpan& span, bool top_down, Enter&& enter, SkipRow&& skip_row,
                  Visit&& visit) {
  const bool frame_even = is_even(g._drawn_frames());
  const int step = top_down ? 1 : -1;
  for (int k = 0; k < g.chunks_y; ++k) {
    const int cy = top_down ? k : g.chunks_y - 1 - k;
    const std::size_t chunk = static_cast<std::size_t>(cy * g.chunks_x + span.cx);
    if (g.chunks_active[chunk] == 0 || !enter(chunk)) continue;
    const bool carried = (chunk_may_hold(g, chunk) & PRESENCE_CARRIED) != 0;
    const int y0 = cy * CHUNK_SIZE, y1 = std::min(y0 + CHUNK_SIZE, g.dynamic_grid_height);
    for (int r = 0; r < y1 - y0; ++r) {
      const int y = top_down ? y0 + r : y1 - 1 - r;
      const std::size_t row = static_cast<std::size_t>(y) * g.grid_width;
      if (const int ahead = y + PREFETCH_ROWS * step; ahead >= 0 && ahead < g.dynamic_grid_height)
        prefetch_row(g, static_cast<std::size_t>(ahead) * g.grid_width, span, carried);
      if (skip_row(row)) continue;
      sweep_row(g, span, y, row, frame_even != is_even(y), visit);
    }
  }
}

// World::_fall_particle, inline for the falling pass (a call per visit of every drop and grain).
[[gnu::always_inline]] inline void fall_in_playfield(World& g, int x, int y, std::int64_t tags) {
  if (M::has_tag(tags, M::GRAV_SLOW) && g._get_lut_rand() > 0.3f) return;
  const int ny = y + 1;
  if (ny >= g.dynamic_grid_height) return;
  auto empty_at = [&](int ex, int ey) {
    return ex >= 0 && ex < g.grid_width &&
           cell_id(cell_load(g.cells, static_cast<std::size_t>(ey) * g.grid_width + ex)) == 0;
  };
  if (empty_at(x, ny)) {
    swap_in_playfield(g, x, y, x, ny);
  } else if (M::has_tag(tags, M::LIQUID)) {
    if (g._get_lut_rand() > 0.45f) {
      const int side = g._get_lut_rand() > 0.5f ? 1 : -1;
      if (empty_at(x + side, y))
        swap_in_playfield(g, x, y, x + side, y);
      else if (empty_at(x - side, y))
        swap_in_playfield(g, x, y, x - side, y);
    }
  } else if (M::has_tag(tags, M::POWDER)) {
    const int dx = g._get_lut_rand() > 0.5f ? 1 : -1;
    if (empty_at(x + dx, ny)) swap_in_playfield(g, x, y, x + dx, ny);
  }
}

void World::_thread_pass2(std::size_t i, bool process_evens) {
  ColumnSpan span;
  if (!task_column(*this, i, process_evens, span)) return;
  TaskLutCursor own_cursor(*this, i);
  TaskAwakeChunk own_awake_chunk;
  TaskChargeList own_charges(*this, i);
  // Chunks with nothing that rises (and no primed TNT to keep awake) have nothing to do here.
  // Elsewhere a cell's tags come from the catalogue, as in the falling pass, except in a chunk
  // that may hold a cell whose tag word is not its material's: its own mark is read again at
  // every visit, as a cell changed in place during the pass marks it then.
  const std::uint8_t& no_marks = PRESENCE_ANY;
  const std::uint8_t* own_tags_mark = &no_marks;
  const auto& marks_now = chunk_presence_marks[static_cast<std::size_t>(presence_epoch & 1)];
  const auto enter = [&](std::size_t chunk) {
    const std::uint8_t may = chunk_may_hold(*this, chunk);
    own_tags_mark = (may & PRESENCE_OWN_TAGS) != 0 ? &no_marks : &marks_now[presence_mark_slot(*this, chunk)];
    return (may & PRESENCE_RISING) != 0;
  };
  // A row where no cell rises or blinks has nothing to visit: the visits of its cells would
  // write nothing and draw nothing. Told by the catalogue's presence table, one lookup a cell and
  // no branch; a row with an id past the catalogue, or in a chunk whose tag words must be read,
  // is swept as it is.
  const auto skip_row = [&](std::size_t row) {
    if ((cell_word_load(*own_tags_mark) & PRESENCE_OWN_TAGS) != 0) return false;
    unsigned rising = 0, beyond = 0;
    for (std::size_t c = row + static_cast<std::size_t>(span.x0); c < row + static_cast<std::size_t>(span.x1); ++c) {
      const auto id = static_cast<unsigned>(cell_id(cell_load(cells, c)));
      rising |= material_routes.presence[id & (MATERIAL_COUNT - 1)];
      beyond |= id;
    }
    return (rising & PRESENCE_RISING) == 0 && beyond < static_cast<unsigned>(MATERIAL_COUNT);
  };
  sweep_column(*this, span, true, enter, skip_row, [&](int x, int y, std::size_t idx) {
    const std::int32_t word = cell_load(cells, idx);
    const int id = cell_id(word);
    if (id == mat::TNT_PRIMED_LIGHT) [[unlikely]] {
      wake_chunk_of(*this, x, y);
      return;
    }
    const bool own_tags = (cell_word_load(*own_tags_mark) & PRESENCE_OWN_TAGS) != 0;
    const std::int64_t tags = !own_tags && id < MATERIAL_COUNT ? material_tags_raw[static_cast<std::size_t>(id)]
                                                               : cell_load(tags_array, idx);
    if (!M::has_tag(tags, M::GRAV_UP)) [[likely]]
      return;
    if ((tags & TAGS_INTERACTIVE) != 0 || mat::always_interacts(id))
      _process_interactions(x, y, static_cast<int>(idx), word, id, tags);
    if (cell_load(cells, idx) == word && !mat::moves_by_own_rule(id)) _move_particle(x, y, id, tags, -1);
  });
}

void World::_thread_pass3(std::size_t i, bool process_evens) {
  ColumnSpan span;
  if (!task_column(*this, i, process_evens, span)) return;
  TaskLutCursor own_cursor(*this, i);
  TaskAwakeChunk own_awake_chunk;
  TaskChargeList own_charges(*this, i);
  // This task alone visits its column's chunks in this pass: what it sees needs no atomics. It
  // is gathered here and stored when the chunk is done, column by column like the marks
  // (presence_mark_slot), so each worker stores into lines of its own column.
  std::uint8_t* seen = nullptr;
  std::uint8_t seen_bits = 0;
  const auto flush_seen = [&] {
    if (seen) *seen = seen_bits;
  };
  const std::uint8_t& no_marks = PRESENCE_ANY;
  const std::uint8_t* own_tags_mark = &no_marks;
  const auto& marks_now = chunk_presence_marks[static_cast<std::size_t>(presence_epoch & 1)];
  const auto enter = [&](std::size_t chunk) {
    flush_seen();
    seen = &chunk_presence_next[presence_mark_slot(*this, chunk)];
    // What swaps carry and where a tag word is not its material's are not seen cell by cell:
    // they stay known until a rescan finds none. A chunk whose bookkeeping was forgotten (a new
    // or loaded world) is rescanned at once.
    const std::uint8_t may = chunk_may_hold(*this, chunk);
    const std::uint8_t claimed = may & PRESENCE_RESCANNED;
    const bool rescan = (may & PRESENCE_UNKNOWN) != 0 ||
                        ((static_cast<std::size_t>(presence_epoch) + chunk) & (PRESENCE_RESCAN_PERIOD - 1)) == 0;
    seen_bits = PRESENCE_VISITED |
                (rescan ? _rescan_chunk(span.x0, span.x1, static_cast<int>(chunk / chunks_x), claimed) : claimed);
    // A cell changed in place later in this pass marks this step's buffer.
    own_tags_mark = (seen_bits & PRESENCE_OWN_TAGS) != 0 ? &no_marks : &marks_now[presence_mark_slot(*this, chunk)];
    return true;
  };
  const bool frame_even = is_even(_drawn_frames());
  const auto visit = [&](int x, int y, std::size_t idx) __attribute__((always_inline))->int {
    const std::int32_t word = cell_load(cells, idx);
    const int id = cell_id(word);
    const bool own_tags = (cell_word_load(*own_tags_mark) & PRESENCE_OWN_TAGS) != 0;
    // A cell with its material's tags (nearly all) is routed by the catalogue's tables.
    std::int64_t tags;
    std::uint8_t route;
    if (!own_tags && id < MATERIAL_COUNT) [[likely]] {
      tags = material_tags_raw[static_cast<std::size_t>(id)];
      route = material_routes.falling[static_cast<std::size_t>(id)];
      seen_bits |= material_routes.presence[static_cast<std::size_t>(id)];
    } else {
      tags = own_tags ? cell_load(tags_array, idx) : material_tags_of(*this, word);
      route = falling_route(id, tags);
      seen_bits |= presence_bits(id, tags);
    }
    if ((route & ROUTE_RISES) != 0) return 1;
    if ((route & ROUTE_RULES) != 0) {
      // The dispatcher's own first test, here so that a plain grain or a drop of water pays for
      // its draw only.
      if ((route & ROUTE_PLANT_ONLY) != 0) [[likely]] {
        // An id the block does nothing for only moves the cursor on: its number is not needed.
        if ((route & ROUTE_PLANT_RULE) == 0)
          skip_lut_draw(*this);
        else if (_get_lut_rand() < PLANT_BLOCK_CHANCE)
          _rule_plants_and_wetting(x, y, static_cast<int>(idx), id);
      } else if ((route & ROUTE_HEAT_ONLY) != 0) {
        // Wood far from heat, fire and coal that would change nothing: this cell and the quiet
        // ones after it along the row in one go (a ROUTE_RUNS material neither falls nor rises).
        if ((route & ROUTE_RUNS) != 0 && !own_tags) {
          const bool right_to_left = frame_even != is_even(y);
          if (const int n =
                  quiet_run(*this, x, y, right_to_left ? span.x0 - 1 : span.x1, right_to_left ? -1 : 1, seen_bits))
            return n;
        }
        _process_heat_blocks(x, y, static_cast<int>(idx), id, tags);
      } else {
        _process_interactions(x, y, static_cast<int>(idx), word, id, tags);
      }
    }
    // A cell with no tags at all (an id nobody registered) has no behaviour, falling included.
    if ((route & ROUTE_FALLS) != 0 && cell_load(cells, idx) == word) fall_in_playfield(*this, x, y, tags);
    return 1;
  };
  sweep_column(*this, span, false, enter, [](std::size_t) { return false; }, visit);
  flush_seen();
}

void World::_fall_particle(int x, int y, std::int64_t tags) { fall_in_playfield(*this, x, y, tags); }

void World::_move_particle(int x, int y, int, std::int64_t tags, int v_dir) {
  if (M::has_tag(tags, M::GAS) && _get_lut_rand() < 0.3f) {
    const int rx = x + (_get_lut_rand() > 0.5f ? 1 : -1);
    const int ry = y + (_get_lut_rand() > 0.5f ? 1 : -1);
    if (_get_cell(rx, ry) == 0) {
      swap_in_playfield(*this, x, y, rx, ry);
      return;
    }
  }
  const int ny = y + v_dir;
  if (ny < 0 || ny >= dynamic_grid_height) return;
  if (_get_cell(x, ny) == 0) {
    swap_in_playfield(*this, x, y, x, ny);
    return;
  }
  if (!M::has_tag(tags, M::POWDER | M::LIQUID | M::GAS)) return;
  const int side = _get_lut_rand() > 0.5f ? 1 : -1;
  if (_get_cell(x + side, ny) == 0) {
    swap_in_playfield(*this, x, y, x + side, ny);
  } else if (_get_cell(x - side, ny) == 0) {
    swap_in_playfield(*this, x, y, x - side, ny);
  } else if (M::has_tag(tags, M::LIQUID | M::GAS)) {
    if (_get_cell(x + side, y) == 0)
      swap_in_playfield(*this, x, y, x + side, y);
    else if (_get_cell(x - side, y) == 0)
      swap_in_playfield(*this, x, y, x - side, y);
  }
}
