#pragma once
// Helpers shared by the rule files: neighbour walks in their fixed order, catalogue lookups
// and the rule probabilities.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "granul/sim/cell_access.h"
#include "granul/sim/charge_word.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/material_routes.h"
#include "granul/sim/world.h"

// Probabilities of the rules, per visit.
constexpr float FIRE_OUT_CHANCE = 0.1f;
constexpr float COAL_OUT_CHANCE = 0.002f;
constexpr float COAL_FLAME_CHANCE = 0.1f;
constexpr float HEAT_REACTION_CHANCE = 0.5f;
constexpr float ACID_DISSOLVE_CHANCE = 0.6f;
constexpr float ACID_SOURCE_SPENT_CHANCE = 0.05f;
constexpr float BURN_CHANCE = 0.8f;
constexpr float WOOD_IGNITE_CHANCE = 0.5f;
constexpr float OIL_IGNITE_CHANCE = 0.1f;
constexpr float SMOKY_FLAME_CHANCE = 0.1f;
constexpr float ICE_THAW_CHANCE = 0.02f;
constexpr float ICE_FREEZE_CHANCE = 0.05f;
constexpr float ELECTRICITY_FADE_CHANCE = 0.7f;
constexpr float ACID_EAT_CHANCE = 0.2f;
constexpr float ACID_SPENT_CHANCE = 0.3f;
constexpr float ACID_SPENT_ON_SOLID_CHANCE = 0.1f;
constexpr float PLANT_BLOCK_CHANCE = 0.02f;

inline std::int64_t catalogue_tags(const World& g, int id) {
  return id >= 0 && id < MATERIAL_COUNT ? g.material_tags_raw[static_cast<std::size_t>(id)] : 0;
}

// Visits the 8 neighbours in the fixed order (row above, own row, row below; left to right)
// that lie in the playfield; stops early when fn returns true.
template <class Fn>
inline void for_each_playfield_neighbor(const World& g, int x, int y, Fn&& fn) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx == 0 && dy == 0) continue;
      if (!g._in_playfield(x + dx, y + dy)) continue;
      if (fn(x + dx, y + dy)) return;
    }
}

// The walk above, also handing each neighbour's index, so a rule reads the arrays there
// without testing the playfield and working the index out a second time. A cell clear of the
// playfield's edges (nearly all of them) takes the eight offsets without a bounds test; the order
// is the same either way.
template <class Fn>
inline void for_each_playfield_neighbor_at(const World& g, int x, int y, Fn&& fn) {
  const int w = g.grid_width;
  if (x >= 1 && x < w - 1 && y >= 1 && y < g.dynamic_grid_height - 1) {
    const std::size_t row = static_cast<std::size_t>(w);
    const std::size_t c = static_cast<std::size_t>(y) * row + static_cast<std::size_t>(x);
    if (fn(x - 1, y - 1, c - row - 1) || fn(x, y - 1, c - row) || fn(x + 1, y - 1, c - row + 1) ||
        fn(x - 1, y, c - 1) || fn(x + 1, y, c + 1) || fn(x - 1, y + 1, c + row - 1) || fn(x, y + 1, c + row))
      return;
    fn(x + 1, y + 1, c + row + 1);
    return;
  }
  for_each_playfield_neighbor(g, x, y, [&](int nx, int ny) {
    return fn(nx, ny, static_cast<std::size_t>(ny) * static_cast<std::size_t>(w) + static_cast<std::size_t>(nx));
  });
}

// The id of the playfield cell at index i, as read now.
inline int id_at_index(const World& g, std::size_t i) { return cell_id(cell_load(g.cells, i)); }

// The OR of the catalogue's neighbor_bits() over the neighbours the walk above visits, as they
// are now; a cell clear of the edges reads its eight without a branch. An id past the catalogue
// has no bits, as it has no tags.
[[gnu::always_inline]] inline std::uint8_t near_bits_around(const World& g, int x, int y) {
  const auto& t = g.material_routes.near;
  const auto at = [&](std::size_t i) {
    const int id = id_at_index(g, i);
    return static_cast<std::uint8_t>(t[static_cast<std::size_t>(id & (MATERIAL_COUNT - 1))] & -(id < MATERIAL_COUNT));
  };
  const int w = g.grid_width;
  if (x >= 1 && x < w - 1 && y >= 1 && y < g.dynamic_grid_height - 1) [[likely]] {
    const std::size_t row = static_cast<std::size_t>(w);
    const std::size_t c = static_cast<std::size_t>(y) * row + static_cast<std::size_t>(x);
    return static_cast<std::uint8_t>(at(c - row - 1) | at(c - row) | at(c - row + 1) | at(c - 1) | at(c + 1) |
                                     at(c + row - 1) | at(c + row) | at(c + row + 1));
  }
  std::uint8_t bits = 0;
  for_each_playfield_neighbor_at(g, x, y, [&](int, int, std::size_t i) {
    bits |= at(i);
    return false;
  });
  return bits;
}

// The same walk over the whole grid, rows under the interface included.
template <class Fn>
inline void for_each_grid_neighbor(const World& g, int x, int y, Fn&& fn) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx == 0 && dy == 0) continue;
      const int nx = x + dx, ny = y + dy;
      if (nx < 0 || nx >= g.grid_width || ny < 0 || ny >= g.grid_height) continue;
      if (fn(nx, ny)) return;
    }
}

constexpr int sign_of(int v) { return (v > 0) - (v < 0); }
constexpr int sign_of(double v) { return (v > 0) - (v < 0); }

// Whether the ignition block can do anything for this cell: it draws no number before this
// answer, so a visit that skips it on false draws the same. Other flammable materials (burning
// coal, grass) have nothing to do there.
[[gnu::always_inline]] inline bool ignition_may_act(const World& g, int x, int y, int idx, int pure_id,
                                                    std::int64_t tags) {
  if (pure_id != mat::WOOD && pure_id != mat::OIL && pure_id != mat::FIREWORKS &&
      (tags & GranulMaterial::EXPLOSIVE) == 0)
    return false;
  return cell_load(g.charge_array, static_cast<std::size_t>(idx)) > ENERGISED_CHARGE ||
         (near_bits_around(g, x, y) & NEAR_INCENDIARY) != 0;
}

// Read first: a store from every burning cell on every worker would pass the flag's cache line
// between them.
[[gnu::always_inline]] inline void mark_fire_active(World& g) {
  if (!g.is_fire_active.load(std::memory_order_relaxed)) [[unlikely]]
    g.is_fire_active.store(true, std::memory_order_relaxed);
}

// Whether the heat reaction of the source at (x, y) can do anything, from the centre as it is
// now (an earlier rule of the visit may have changed it): burning coal inside a fire sees only
// burning, spent or empty neighbours, and its walk would then draw nothing and change nothing.
// The same test opens World::_check_neighbors_for_reaction; asked here, such a visit makes no call.
[[gnu::always_inline]] inline bool heat_reaction_may_act(const World& g, int x, int y) {
  if (!g._in_playfield(x, y)) return true;  // the reaction itself says no
  const auto idx = static_cast<std::size_t>(y) * static_cast<std::size_t>(g.grid_width) + static_cast<std::size_t>(x);
  const int id = id_at_index(g, idx);
  if (id == mat::LAVA || id == mat::WATER || (cell_load(g.tags_array, idx) & GranulMaterial::ACID) != 0) return true;
  return (near_bits_around(g, x, y) & NEAR_HEAT_TARGET) != 0;
}

// The heat source's block (World::_rule_heat_source): fire goes out, burning coal goes out or
// flames, then the reaction with the neighbours. Inline, so a coal inside a fire is visited
// without a call.
[[gnu::always_inline]] inline void heat_source_visit(World& g, int x, int y, int pure_id) {
  if (pure_id == mat::FIRE) {
    mark_fire_active(g);
    if (g._get_lut_rand() < FIRE_OUT_CHANCE) g._set_cell(x, y, mat::EMPTY);
  } else if (pure_id == mat::BURNING_COAL) {
    mark_fire_active(g);
    if (g._get_lut_rand() < COAL_OUT_CHANCE) [[unlikely]] {
      g._set_cell(x, y, mat::EMPTY);
      if (g._cell_id_at(x, y - 1) == mat::EMPTY) g._set_cell(x, y - 1, mat::SMOKE);
    }
    if (g._get_lut_rand() < COAL_FLAME_CHANCE && g._cell_id_at(x, y - 1) == mat::EMPTY)
      g._set_cell(x, y - 1, mat::FIRE);
  }
  // A fire that just went out still runs its reaction this visit.
  if (g._get_lut_rand() < HEAT_REACTION_CHANCE && heat_reaction_may_act(g, x, y))
    g._check_neighbors_for_reaction(x, y, true);
}

// The dispatcher's blocks for a cell of fire, burning coal, wood, oil or an explosive, in its
// order: heat, ignition, then the plants-and-wetting block's draw. Inline, so the falling pass
// visits a block of wood far from any heat without a call.
[[gnu::always_inline]] inline void World::_process_heat_blocks(int x, int y, int idx, int pure_id, std::int64_t tags) {
  using M = GranulMaterial;
  if ((tags & M::INCENDIARY) != 0) heat_source_visit(*this, x, y, pure_id);
  if ((tags & (M::FLAMMABLE | M::EXPLOSIVE)) != 0 && ignition_may_act(*this, x, y, idx, pure_id, tags))
    _rule_ignition(x, y, idx, pure_id, tags);
  if (_get_lut_rand() < PLANT_BLOCK_CHANCE && has_plant_rule(pure_id)) _rule_plants_and_wetting(x, y, idx, pure_id);
}

// Advances the running task's table cursor (or the shared one) past n draws, as n calls of
// _get_lut_rand() whose values nobody reads would.
[[gnu::always_inline]] inline void skip_lut_draws(World& g, std::uint32_t n) {
  if (std::uint32_t* own = World::_task_lut_cursor)
    *own += n;
  else
    g._lut_state.fetch_add(n, std::memory_order_relaxed);
}

// A run of cells whose visits would change nothing: from (x, y), along the row in the sweep's
// direction `dir` up to `end` (exclusive), the occupied cells of a ROUTE_RUNS material whose visit
// would write no cell and make no call. For wood or TNT (ROUTE_QUIET_UNHEATED) that is no
// energised charge and no incendiary neighbour, and the visit draws one number; for fire and
// burning coal (ROUTE_QUIET_HEAT_SOURCE) it is read from the numbers the visit would draw (the
// task's cursor shows them before they are drawn) and its neighbours, as heat_source_visit() and
// _process_heat_blocks() would use them. The run's draws are then taken at once; returns how many
// cells it covers (0: visit the first as usual), their presence bits ORed into `seen`. Nothing is
// written while the run lasts, so neighbours are read a column at a time: a column's three cells
// serve the three cells of the row beside it (a cell of the run is its own column's middle, and its
// own bits never say incendiary for wood or heat target for fire and coal).
[[gnu::noinline]] inline int quiet_run_by_cell(World& g, int x, int y, int end, int dir, std::uint8_t& seen) {
  const auto& near = g.material_routes.near;
  const int w = g.grid_width;
  const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
  const bool above = y > 0, below = y + 1 < g.dynamic_grid_height;
  const auto near_of = [&](std::size_t i) {
    const int id = id_at_index(g, i);
    return static_cast<std::uint8_t>(near[static_cast<std::size_t>(id & (MATERIAL_COUNT - 1))] &
                                     -(id < MATERIAL_COUNT));
  };
  const auto column = [&](int c) -> std::uint8_t {
    if (c < 0 || c >= w) return 0;
    const std::size_t i = row + static_cast<std::size_t>(c);
    std::uint8_t b = near_of(i);
    if (above) b |= near_of(i - static_cast<std::size_t>(w));
    if (below) b |= near_of(i + static_cast<std::size_t>(w));
    return b;
  };
  // The numbers ahead are known only through the task's own cursor.
  std::uint32_t* const own = World::_task_lut_cursor;
  const std::uint32_t start = own ? *own : 0;
  const auto drawn = [&](std::uint32_t k) { return g.random_lut[(start + k) & (LUT_SIZE - 1)]; };
  std::uint8_t behind = column(x - dir), here = column(x);
  std::uint8_t bits = 0;
  std::uint32_t draws = 0;
  bool burning = false;
  int n = 0;
  for (int c = x; c != end; c += dir) {
    const std::size_t i = row + static_cast<std::size_t>(c);
    const std::int32_t word = cell_load(g.cells, i);
    const std::uint8_t ahead = column(c + dir);
    if (word == 0) {  // not visited: the run goes on past it
      ++n;
      behind = here;
      here = ahead;
      continue;
    }
    const int id = cell_id(word);
    if (id <= 0 || id >= MATERIAL_COUNT) break;
    const std::uint8_t route = g.material_routes.falling[static_cast<std::size_t>(id)];
    if ((route & ROUTE_RUNS) == 0) break;
    const std::uint8_t around = static_cast<std::uint8_t>(behind | here | ahead);
    if ((route & ROUTE_QUIET_UNHEATED) != 0) {
      if ((around & NEAR_INCENDIARY) != 0 || cell_load(g.charge_array, i) > ENERGISED_CHARGE) break;
      draws += 1;  // the plants block's
    } else {
      if (!own) break;
      std::uint32_t k = draws;
      if (id == mat::FIRE) {
        if (drawn(++k) < FIRE_OUT_CHANCE) break;
      } else {
        if (drawn(++k) < COAL_OUT_CHANCE) break;
        if (drawn(++k) < COAL_FLAME_CHANCE && (!above || id_at_index(g, i - static_cast<std::size_t>(w)) == mat::EMPTY))
          break;
      }
      if (drawn(++k) < HEAT_REACTION_CHANCE && (around & NEAR_HEAT_TARGET) != 0) break;
      draws = k + 1;  // and the plants block's
      burning = true;
    }
    bits |= g.material_routes.presence[static_cast<std::size_t>(id)];
    ++n;
    behind = here;
    here = ahead;
  }
  if (n > 0) {
    if (burning) mark_fire_active(g);
    skip_lut_draws(g, draws);
    seen |= bits;
  }
  return n;
}

// Whole-vector loads of the cell words where SSE2 is there and ThreadSanitizer (which cannot see
// them as the relaxed loads they stand for) is not; elsewhere runs are read cell by cell.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define GRANUL_RUNS_BY_CELL 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || !defined(__SSE2__)
#define GRANUL_RUNS_BY_CELL 1
#endif
#if !defined(GRANUL_RUNS_BY_CELL)
#include <emmintrin.h>
#endif

// The bits set in a mask of at most 16 bits, without the library call std::popcount is on a
// target that may lack the instruction.
[[gnu::always_inline]] constexpr int bits_in_mask16(std::uint32_t m) {
  m = m - ((m >> 1) & 0x5555u);
  m = (m & 0x3333u) + ((m >> 2) & 0x3333u);
  m = (m + (m >> 4)) & 0x0F0Fu;
  return static_cast<int>((m + (m >> 8)) & 0x1Fu);
}

#if !defined(GRANUL_RUNS_BY_CELL)
// The distinct ids a window may hold beyond those asked first before quiet_run_in_row() leaves
// it to quiet_run_by_cell().
constexpr int RUN_WINDOW_IDS = 2;
// Per thread, the ids quiet_run_in_row() last found beyond those it asks first, and how many
// runs are still left to quiet_run_by_cell() since a window held too many (a mix of materials,
// where runs are short): speed only, never what a run answers.
inline thread_local std::uint8_t run_window_hints[2] = {0, 0};
inline thread_local int run_windows_skipped = 0;
constexpr int RUN_WINDOWS_SKIPPED_AFTER_A_MIX = 16;

// quiet_run_by_cell() for a run inside a full chunk row [x0, x0 + CHUNK_SIZE): the row and the
// rows above and below are read as vectors of byte ids and sorted by id rather than looked up
// cell by cell (a window holds a few materials: wood, or coal, fire, smoke and empty cells),
// giving bit masks over the chunk row (bit j: cell x0 + j). Answers -1, leaving the run to
// quiet_run_by_cell(), where the window holds an id from 255 on or too many ids.
[[gnu::noinline]] inline int quiet_run_in_row(World& g, int x, int y, int x0, int dir) {
  const auto& table = g.material_routes.run;
  const std::int32_t* const words = g.cells.data();
  const int w = g.grid_width;
  const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
  const std::ptrdiff_t up = y > 0 ? -w : 0, down = y + 1 < g.dynamic_grid_height ? w : 0;
  const std::int32_t* const here = words + row + static_cast<std::size_t>(x0);
  const __m128i zero = _mm_setzero_si128(), id_mask = _mm_set1_epi32(CELL_ID_MASK);
  // Rows above, here and below, one vector of 16 byte ids each (an id from 255 on saturates to
  // 255); a missing row reads this one again.
  __m128i v[3];
  std::uint32_t occupied = 0;
  for (int r = 0; r < 3; ++r) {
    const auto* p = reinterpret_cast<const __m128i*>(here + (r == 0 ? up : r == 1 ? 0 : down));
    const __m128i w0 = _mm_loadu_si128(p), w1 = _mm_loadu_si128(p + 1), w2 = _mm_loadu_si128(p + 2),
                  w3 = _mm_loadu_si128(p + 3);
    v[r] = _mm_packus_epi16(_mm_packs_epi32(_mm_and_si128(w0, id_mask), _mm_and_si128(w1, id_mask)),
                            _mm_packs_epi32(_mm_and_si128(w2, id_mask), _mm_and_si128(w3, id_mask)));
    if (r == 1) {
      // Which cells of this row hold a word at all (an empty cell is passed over).
      const __m128i e01 = _mm_packs_epi32(_mm_cmpeq_epi32(w0, zero), _mm_cmpeq_epi32(w1, zero));
      const __m128i e23 = _mm_packs_epi32(_mm_cmpeq_epi32(w2, zero), _mm_cmpeq_epi32(w3, zero));
      occupied = ~static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(e01, e23))) & 0xFFFFu;
    }
  }
  // Each id once: the cells that hold it (bit 16 r + j: row r, cell x0 + j), its bits from the
  // table. Empty cells, the run's own material and the two found last beyond those are asked
  // first, side by side; whatever is left then one id at a time (each waits for the one before).
  std::uint64_t inc_cells = 0, heat_cells = 0;
  std::uint32_t quiet = 0, fire = 0, coal = 0;
  const auto lanes_of = [&](int id) __attribute__((always_inline)) {
    const __m128i d = _mm_set1_epi8(static_cast<char>(id));
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v[0], d)))) |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v[1], d)))) << 16 |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v[2], d)))) << 32;
  };
  const auto take = [&](int id) __attribute__((always_inline)) {
    const std::uint64_t lanes = lanes_of(id);
    const std::uint32_t bits = table[static_cast<std::size_t>(id)];
    const auto all_if = [](std::uint32_t b) { return std::uint64_t{0} - static_cast<std::uint64_t>(b != 0); };
    inc_cells |= lanes & all_if(bits & NEAR_INCENDIARY);
    heat_cells |= lanes & all_if(bits & NEAR_HEAT_TARGET);
    const auto in_row = static_cast<std::uint32_t>(lanes >> 16) & 0xFFFFu;
    quiet |= in_row & static_cast<std::uint32_t>(all_if(bits & RUN_QUIET));
    fire |= in_row & static_cast<std::uint32_t>(all_if(bits & RUN_FIRE));
    coal |= in_row & static_cast<std::uint32_t>(all_if(bits & RUN_COAL));
    return lanes;
  };
  const int own_id = cell_id(cell_word_load(words[row + static_cast<std::size_t>(x)]));
  if (own_id >= 255) return -1;
  // A fire that goes out or a coal that flames acts whatever its neighbours: no window to read.
  if (const std::uint32_t* cursor = World::_task_lut_cursor) {
    const std::uint32_t own_bits = table[static_cast<std::size_t>(own_id)];
    const float r1 = g.random_lut[(*cursor + 1) & (LUT_SIZE - 1)];
    if ((own_bits & RUN_FIRE) != 0 && r1 < FIRE_OUT_CHANCE) return 0;
    if ((own_bits & RUN_COAL) != 0 &&
        (r1 < COAL_OUT_CHANCE || (g.random_lut[(*cursor + 2) & (LUT_SIZE - 1)] < COAL_FLAME_CHANCE && up != 0 &&
                                  cell_id(cell_word_load(words[row + static_cast<std::size_t>(x) - w])) == 0)))
      return 0;
  }
  std::uint8_t* const hints = run_window_hints;
  const std::uint64_t empty_lanes = take(0);
  std::uint64_t left = ((std::uint64_t{1} << 48) - 1) & ~(empty_lanes | take(own_id) | take(hints[0]) | take(hints[1]));
  const std::uint32_t above_empty = static_cast<std::uint32_t>(empty_lanes) & 0xFFFFu;
  if (left != 0) {
    alignas(16) std::uint8_t ids[48];
    for (int r = 0; r < 3; ++r) _mm_store_si128(reinterpret_cast<__m128i*>(ids) + r, v[r]);
    for (int distinct = 0; left != 0; ++distinct) {
      const int id = ids[std::countr_zero(left)];
      if (distinct == RUN_WINDOW_IDS || id == 255) return -1;
      left &= ~take(id);
      hints[distinct & 1] = static_cast<std::uint8_t>(id);
    }
  }
  // The columns beside the chunk row, cell by cell; then bit j + 1 of a window mask: column x0 + j.
  std::uint32_t beside[2];
  for (int side = 0; side < 2; ++side) {
    const int c = side == 0 ? x0 - 1 : x0 + CHUNK_SIZE;
    beside[side] = 0;
    if (c < 0 || c >= w) continue;
    const std::int32_t* p = words + row + static_cast<std::size_t>(c);
    for (const std::ptrdiff_t o : {up, std::ptrdiff_t{0}, down})
      beside[side] |= table[static_cast<std::size_t>(std::min(cell_id(cell_word_load(p[o])), MATERIAL_COUNT))];
  }
  // Bit j: any of the columns x0 + j - 1 .. x0 + j + 1 holds a cell with the bit.
  const auto near_of = [&](std::uint64_t cells, std::uint32_t bit) __attribute__((always_inline)) {
    const std::uint32_t wnd = static_cast<std::uint32_t>((cells | cells >> 16 | cells >> 32) & 0xFFFFu) << 1 |
                              ((beside[0] & bit) != 0 ? 1u : 0u) | ((beside[1] & bit) != 0 ? 1u << 17 : 0u);
    return (wnd | wnd >> 1 | wnd >> 2) & 0xFFFFu;
  };
  const std::uint32_t inc_near = near_of(inc_cells, NEAR_INCENDIARY);
  std::uint32_t energised = 0;
  if ((quiet & ~inc_near) != 0) {
    const auto* cp = reinterpret_cast<const __m128i*>(g.charge_array.data() + row + static_cast<std::size_t>(x0));
    const __m128i limit = _mm_set1_epi32(ENERGISED_CHARGE);
    const __m128i c01 = _mm_packs_epi32(_mm_cmpgt_epi32(_mm_loadu_si128(cp), limit),
                                        _mm_cmpgt_epi32(_mm_loadu_si128(cp + 1), limit));
    const __m128i c23 = _mm_packs_epi32(_mm_cmpgt_epi32(_mm_loadu_si128(cp + 2), limit),
                                        _mm_cmpgt_epi32(_mm_loadu_si128(cp + 3), limit));
    energised = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(c01, c23)));
  }
  std::uint32_t* const own_cursor = World::_task_lut_cursor;
  const std::uint32_t sources = fire | coal;
  // What ends the run whatever is drawn: a material of no run, wood by fire or energised, and
  // without the task's cursor (the numbers ahead unknown) any heat source.
  std::uint32_t stops = (occupied & ~(quiet | sources)) | (quiet & (inc_near | energised));
  if (!own_cursor) stops |= sources;
  // The stretch from x along the sweep up to the first stop: `run` holds its cells.
  const int off = x - x0;
  std::uint32_t run;
  if (dir > 0) {
    const std::uint32_t ahead = (stops | 1u << CHUNK_SIZE) >> off << off;
    run = ((1u << std::countr_zero(ahead)) - 1) & ~((1u << off) - 1);
  } else {
    const std::uint32_t behind = stops & ((2u << off) - 1);
    run = (2u << off) - 1;
    if (behind != 0) run &= ~((2u << (std::bit_width(behind) - 1)) - 1);
  }
  std::uint32_t draws;
  if ((sources & run) == 0) {
    draws = static_cast<std::uint32_t>(bits_in_mask16(quiet & run));
  } else {
    // A heat source whose numbers would make it act ends the run before it. Each cell's numbers
    // start after those of the cells before it in sweep order (one for wood, three for fire, four
    // for coal): the sources are taken in that order, the wood between them counted.
    const std::uint32_t heat_near = near_of(heat_cells, NEAR_HEAT_TARGET);
    const float* const lut = g.random_lut.data();
    const std::uint32_t start = *own_cursor;
    std::uint32_t k = start, todo = sources & run, done = 0;  // done: the run's cells counted in k
    while (todo != 0) {
      const int j = dir > 0 ? std::countr_zero(todo) : std::bit_width(todo) - 1;
      const std::uint32_t bit = 1u << j;
      const std::uint32_t before = (dir > 0 ? run & (bit - 1) : run & ~(2 * bit - 1)) & ~done;
      if ((quiet & before) != 0) k += static_cast<std::uint32_t>(bits_in_mask16(quiet & before));
      done |= before;
      const float r1 = lut[(k + 1) & (LUT_SIZE - 1)], r2 = lut[(k + 2) & (LUT_SIZE - 1)];
      const bool heat_by = (heat_near & bit) != 0;
      const bool is_fire = (fire & bit) != 0;
      bool acts;
      if (is_fire) {
        acts = (r1 < FIRE_OUT_CHANCE) | ((r2 < HEAT_REACTION_CHANCE) & heat_by);
      } else {
        const float r3 = lut[(k + 3) & (LUT_SIZE - 1)];
        acts = (r1 < COAL_OUT_CHANCE) | ((r2 < COAL_FLAME_CHANCE) & ((above_empty & bit) != 0)) |
               ((r3 < HEAT_REACTION_CHANCE) & heat_by);
      }
      if (acts) {
        run = done;  // the cells before it
        break;
      }
      k += is_fire ? 3 : 4;  // the plants block's draw included
      done |= bit;
      todo &= ~bit;
    }
    if ((sources & run) != 0) mark_fire_active(g);
    // The wood after the last source, when the run goes on past it.
    draws = k - start + static_cast<std::uint32_t>(bits_in_mask16(quiet & run & ~done));
  }
  if (run == 0) return 0;
  skip_lut_draws(g, draws);
  return bits_in_mask16(run);
}
#endif

// The run from (x, y): by vectors inside a full chunk row, else cell by cell.
[[gnu::always_inline]] inline int quiet_run(World& g, int x, int y, int end, int dir, std::uint8_t& seen) {
#if !defined(GRANUL_RUNS_BY_CELL)
  const int x0 = x & ~(CHUNK_SIZE - 1);
  if (run_windows_skipped > 0) {
    --run_windows_skipped;
  } else if (x0 + CHUNK_SIZE <= g.grid_width) {
    if (const int n = quiet_run_in_row(g, x, y, x0, dir); n >= 0) return n;
    run_windows_skipped = RUN_WINDOWS_SKIPPED_AFTER_A_MIX;
  }
#endif
  return quiet_run_by_cell(g, x, y, end, dir, seen);
}
