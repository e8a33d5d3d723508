// The cell grid and the primitives every subsystem edits the world through.
#include <algorithm>
#include <cmath>

#include "granul/sim/cell_access.h"
#include "granul/sim/chunk_presence.h"
#include "granul/sim/chunk_wake.h"
#include "granul/sim/swap_cells.h"
#include "granul/sim/world.h"

namespace {
// Coordinates arrive as reals; every primitive truncates toward zero. Values far outside any
// grid clamp to a coordinate that is still outside, so the later bounds tests reject them.
int to_cell(double v) {
  // Casting a double outside int's range is undefined, so both limits are tested before the cast.
  // NaN fails the first comparison and leaves here as well.
  if (!(v > -1e9)) return -1000000000;  // also NaN
  if (v > 1e9) return 1000000000;
  // Truncation turns 3.9 into 3 but also -0.7 into 0, so a point just left of or above the grid
  // still counts as column or row 0; from -1 down the result is negative.
  return static_cast<int>(v);
}
}  // namespace

// Sizes are raised to at least 1, and each per-cell array is refilled to width * height so that
// one index y * grid_width + x serves them all. The arrays are replaced before sim_mutex is taken,
// which covers just the index sets, so the caller must keep other threads off the grid meanwhile.
void World::_allocate_grid(int width, int height) {
  grid_width = std::max(1, width);
  grid_height = std::max(1, height);
  dynamic_grid_height = grid_height;
  const auto n = static_cast<std::size_t>(grid_width) * static_cast<std::size_t>(grid_height);
  cells.assign(n, 0);
  tags_array.assign(n, 0);
  charge_array.assign(n, 0);
  charge_visual_buffer.assign(n, 0);
  cell_paint_colors.assign(n, 0);
  charge_queued_frame.assign(n, -1);
  // Rounded up, so a partial chunk at the edge gets an entry: a width of 100 gives 115 / 16 = 7
  // chunks, the last one 4 columns wide.
  chunks_x = (grid_width + CHUNK_SIZE - 1) / CHUNK_SIZE;
  chunks_y = (grid_height + CHUNK_SIZE - 1) / CHUNK_SIZE;
  const auto nc = static_cast<std::size_t>(chunks_x) * static_cast<std::size_t>(chunks_y);
  chunks_active.assign(nc, CHUNK_AWAKE_STEPS);
  next_chunks_active.assign(nc, CHUNK_AWAKE_STEPS);
  // Nothing has been looked at yet, so each chunk may hold anything. The flag set below makes the
  // next _begin_presence_epoch() keep that answer instead of reading the zeroed sightings.
  chunk_presence.assign(nc, PRESENCE_ANY);
  chunk_presence_next.assign(nc, 0);
  for (auto& m : chunk_presence_marks) m.assign(nc, 0);
  presence_playfield_height = grid_height;
  presence_invalidated = true;
  presence_carried_anywhere = 1;
  cam_min_x = 0;
  cam_max_x = grid_width;
  cam_min_y = 0;
  cam_max_y = grid_height;
  std::lock_guard lock(sim_mutex);
  active_metronome_indices.clear();
  active_charge_indices.clear();
  next_charge_indices.clear();
}

// Answers -1 outside the playfield and 0 for an empty cell, so a caller that tests for 0 treats
// the outside as occupied.
int World::_get_cell(double xr, double yr) const {
  const int x = to_cell(xr), y = to_cell(yr);
  if (!_in_playfield(x, y)) return -1;
  return cell_id(cell_load(cells, static_cast<std::size_t>(y) * grid_width + x));
}

// Replaces a cell together with its tags, charge, glow and paint, so a new material does not
// inherit what the old one carried. Positions outside the playfield and ids past the catalogue are
// ignored.
void World::_set_cell(double xr, double yr, int mat_id) {
  const int x = to_cell(xr), y = to_cell(yr);
  if (!_in_playfield(x, y)) return;
  const std::size_t idx = static_cast<std::size_t>(y) * grid_width + x;
  const std::int32_t old_word = cell_load(cells, idx);
  const int old_id = cell_id(old_word);
  // Bits beyond the id are dropped, so a whole cell word is accepted as well as a bare id.
  const int id = mat_id & CELL_ID_MASK;

  if (id == 0) {
    // The whole word is compared, not the id: a word of id 0 with other bits set is still cleared.
    // A truly empty cell returns without waking its chunk.
    if (old_word == 0) return;
    // active_metronome_indices has to mirror the grid. The lock is taken just for metronome cells,
    // which spares ordinary writes from contending for it.
    if (old_id == METRONOME_ID) {
      std::lock_guard lock(sim_mutex);
      active_metronome_indices.erase(static_cast<std::int32_t>(idx));
    }
    cell_store(cells, idx, 0);
    cell_store(tags_array, idx, std::int64_t{0});
    cell_store(charge_array, idx, 0);
    cell_store(charge_visual_buffer, idx, std::uint8_t{0});
    if (cell_load(cell_paint_colors, idx) != 0) {
      cell_store(cell_paint_colors, idx, 0);
      element_paint_dirty.store(true, std::memory_order_relaxed);
    }
    charge_dirty.store(true, std::memory_order_relaxed);
    wake_chunk_of(*this, x, y);
    return;
  }

  if (id >= MATERIAL_COUNT) return;
  // Writing the same material again changes nothing: variant, charge and paint stay, and the chunk
  // is not woken. A change of id does zero the charge, which _rule_lit_fireworks() relies on to
  // end its fuse.
  if (old_id == id) return;

  const std::int64_t tags = material_tags_raw[static_cast<std::size_t>(id)];
  const int variant = _roll_texture_variant(tags);
  // The two ids differ by now, so exactly one of the erase and the insert below runs.
  if (old_id == METRONOME_ID || id == METRONOME_ID) {
    std::lock_guard lock(sim_mutex);
    if (old_id == METRONOME_ID) active_metronome_indices.erase(static_cast<std::int32_t>(idx));
    if (id == METRONOME_ID) active_metronome_indices.insert(static_cast<std::int32_t>(idx));
  }
  cell_store(cells, idx, make_cell(id, variant));
  cell_store(tags_array, idx, tags);
  mark_presence(*this, x, y, presence_bits(id, tags));
  cell_store(charge_array, idx, 0);
  cell_store(charge_visual_buffer, idx, std::uint8_t{0});
  charge_dirty.store(true, std::memory_order_relaxed);
  if (cell_load(cell_paint_colors, idx) != 0) {
    cell_store(cell_paint_colors, idx, 0);
    element_paint_dirty.store(true, std::memory_order_relaxed);
  }
  wake_chunk_of(*this, x, y);
  if (GranulMaterial::has_tag(tags, GranulMaterial::ELECTRICITY)) {
    // This has to follow the clearing above, which would otherwise wipe the charge that an
    // electric material starts with.
    cell_store(charge_array, idx, 101);
    _register_charge(static_cast<std::int32_t>(idx));  // also marks the chunk as holding charge
    charge_dirty.store(true, std::memory_order_relaxed);
  }
}

void World::_swap_cells(double x1r, double y1r, double x2r, double y2r) {
  const int x1 = to_cell(x1r), y1 = to_cell(y1r), x2 = to_cell(x2r), y2 = to_cell(y2r);
  if (!_in_playfield(x1, y1) || !_in_playfield(x2, y2)) return;
  _swap_in_playfield(x1, y1, x2, y2);
}

// No bounds test here: callers must already know that both cells lie in the playfield.
void World::_swap_in_playfield(int x1, int y1, int x2, int y2) { swap_in_playfield(*this, x1, y1, x2, y2); }

// Exchanges what two cells carry beyond their material: charge, glow and paint. i1 and i2 are cell
// indices, ch1 and ch2 the chunks that hold them.
void World::_swap_carried(std::size_t i1, std::size_t i2, std::size_t ch1, std::size_t ch2) {
  const std::int32_t c1 = cell_load(charge_array, i1);
  const std::int32_t c2 = cell_load(charge_array, i2);
  // Glow travels only with a charge: when neither charge is positive, both glow values stay where
  // they are.
  if (c1 > 0 || c2 > 0) {
    cell_store(charge_array, i1, c2);
    cell_store(charge_array, i2, c1);
    const std::uint8_t g1 = cell_load(charge_visual_buffer, i1);
    const std::uint8_t g2 = cell_load(charge_visual_buffer, i2);
    cell_store(charge_visual_buffer, i1, g2);
    cell_store(charge_visual_buffer, i2, g1);
    charge_dirty.store(true, std::memory_order_relaxed);
    // Registration follows the exchanged values: with c1 = 5 and c2 = 0, the 5 now sits at i2 and
    // just i2 is registered.
    if (c2 > 0) _register_charge(static_cast<std::int32_t>(i1));
    if (c1 > 0) _register_charge(static_cast<std::int32_t>(i2));
  }

  const std::int32_t p1 = cell_load(cell_paint_colors, i1);
  const std::int32_t p2 = cell_load(cell_paint_colors, i2);
  if (p1 != 0 || p2 != 0) {
    cell_store(cell_paint_colors, i1, p2);
    cell_store(cell_paint_colors, i2, p1);
    // Paint has no registering call that would mark its new chunk, so it is marked here. Without
    // the mark, the chunk could pass for one that carries nothing.
    if (p2 != 0) mark_presence_in(*this, ch1, PRESENCE_CARRIED);
    if (p1 != 0) mark_presence_in(*this, ch2, PRESENCE_CARRIED);
    element_paint_dirty.store(true, std::memory_order_relaxed);
  }
}

// Raises the chunk of this cell and the up to eight around it to the full count in the next step's
// map. If the cell's own chunk is already at that count, the call ends with the neighbours left as
// they are.
void World::_activate_chunk(double gxr, double gyr) {
  const int gx = to_cell(gxr), gy = to_cell(gyr);
  if (gx < 0 || gy < 0) return;  // -1..-15 would truncate into chunk 0
  const int cx = gx / CHUNK_SIZE, cy = gy / CHUNK_SIZE;
  if (cx >= chunks_x || cy >= chunks_y) return;
  if (cell_load(next_chunks_active, static_cast<std::size_t>(cy) * chunks_x + cx) >= CHUNK_AWAKE_STEPS) return;
  // Stored only where not already awake: the bytes of a chunk row share one cache line, which
  // the workers of every column would otherwise take from each other at every wake.
  for (int ny = std::max(0, cy - 1); ny <= std::min(chunks_y - 1, cy + 1); ++ny)
    for (int nx = std::max(0, cx - 1); nx <= std::min(chunks_x - 1, cx + 1); ++nx) {
      const std::size_t c = static_cast<std::size_t>(ny) * chunks_x + nx;
      if (cell_load(next_chunks_active, c) != CHUNK_AWAKE_STEPS) cell_store(next_chunks_active, c, CHUNK_AWAKE_STEPS);
    }
}

void World::_draw_circle(double cxr, double cyr, int radius, int mat_id) {
  const int cx = to_cell(cxr), cy = to_cell(cyr);
  // 64-bit because a radius of 50000 squares to 2.5 billion, past int, and because cx + r can
  // overflow with a clamped centre. A negative radius counts as 0 and draws one cell.
  const long long r = std::max(radius, 0);
  const long long r2 = r * r;

  // An eraser's disc: people in it are told before the cells go.
  if ((mat_id & CELL_ID_MASK) == 0) world_events.raise(CellsErasedEvent{cx, cy, static_cast<int>(r)});

  // Wake the brush's chunks as one rectangle instead of per cell.
  const long long chx0 = std::max<long long>(0, (cx - r) / CHUNK_SIZE - 1);
  // One chunk of margin on each side: cx = 40 with r = 8 spans columns 32 to 48, chunks 2 to 3, so
  // chunks 1 to 4 are woken. A disc far off the grid gives an empty range.
  const long long chx1 = std::min<long long>(chunks_x - 1, (cx + r) / CHUNK_SIZE + 1);
  const long long chy0 = std::max<long long>(0, (cy - r) / CHUNK_SIZE - 1);
  const long long chy1 = std::min<long long>(chunks_y - 1, (cy + r) / CHUNK_SIZE + 1);
  for (long long y = chy0; y <= chy1; ++y)
    for (long long x = chx0; x <= chx1; ++x)
      cell_store(next_chunks_active, static_cast<std::size_t>(y * chunks_x + x), CHUNK_AWAKE_STEPS);

  // Only the part of the disc's box that meets the playfield is walked: cells outside would be
  // ignored anyway, and a huge radius must not cost a huge loop.
  const long long y0 = std::max<long long>(cy - r, 0), y1 = std::min<long long>(cy + r, dynamic_grid_height - 1);
  const long long x0 = std::max<long long>(cx - r, 0), x1 = std::min<long long>(cx + r, grid_width - 1);
  for (long long y = y0; y <= y1; ++y) {
    const long long dy = y - cy;
    for (long long x = x0; x <= x1; ++x) {
      const long long dx = x - cx;
      // The rim is included: radius 1 covers the centre and its four direct neighbours, while a
      // diagonal one has 1 + 1 = 2 > 1 and stays out.
      if (dx * dx + dy * dy <= r2) _set_cell(static_cast<double>(x), static_cast<double>(y), mat_id);
    }
  }
}

// Only the signs of dx and dy count: a push of (0.3, -7) moves the cell at (10, 10) to (12, 8).
// The cell passed over is not examined, and a target that is occupied or outside the playfield
// cancels the move.
void World::_push_particle(double xr, double yr, double dx, double dy) {
  const int x = to_cell(xr), y = to_cell(yr);
  const int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
  const int tx = x + 2 * sx, ty = y + 2 * sy;
  if (!_in_playfield(x, y) || _get_cell(tx, ty) != 0) return;
  _swap_in_playfield(x, y, tx, ty);
}

void World::_invalidate_chunk_presence() {
  std::fill(chunk_presence.begin(), chunk_presence.end(), PRESENCE_ANY);
  presence_invalidated = true;
  presence_carried_anywhere = 1;
}

// Turns the finished step's findings into chunk_presence for the next one. The two mark buffers
// alternate by the epoch's parity: at epoch 6, buffer 1 is the older one, merged and emptied here,
// while buffer 0 stays readable for one more step.
void World::_begin_presence_epoch() {
  // Rows that came out from under the interface were never looked at.
  if (presence_playfield_height != dynamic_grid_height) {
    presence_playfield_height = dynamic_grid_height;
    presence_invalidated = true;
  }
  auto& older = chunk_presence_marks[static_cast<std::size_t>((presence_epoch + 1) & 1)];
  const auto& last = chunk_presence_marks[static_cast<std::size_t>(presence_epoch & 1)];  // still read
  std::uint8_t anywhere = 0;
  for (std::size_t c = 0; c < chunk_presence.size(); ++c) {
    // chunk_presence is indexed by chunk, but the sightings and the marks by slot; the two must
    // not be mixed.
    const std::size_t slot = presence_mark_slot(*this, c);
    // A visited chunk takes its sightings as they are, which is how a bit gets dropped; the older
    // marks predate that visit. An unvisited chunk keeps its bits and gains the older marks.
    if (presence_invalidated)
      chunk_presence[c] = PRESENCE_ANY;
    else if (chunk_presence_next[slot] & PRESENCE_VISITED)
      chunk_presence[c] = chunk_presence_next[slot] & PRESENCE_ANY;
    else
      chunk_presence[c] |= older[slot];
    // The last marks are not merged into chunk_presence yet, so they are counted here; otherwise
    // swaps could skip asking about a chunk that was painted a moment ago.
    anywhere |= chunk_presence[c] | last[slot];
    chunk_presence_next[slot] = 0;
  }
  std::fill(older.begin(), older.end(), std::uint8_t{0});
  presence_carried_anywhere = (anywhere & PRESENCE_CARRIED) != 0 ? 1 : 0;
  presence_invalidated = false;
  // Flips the parity, so the buffer just emptied becomes the current one. It must come after the
  // loop and the fill, which both depend on the old value.
  ++presence_epoch;
}

// A cautious answer by whole chunks: true means a cell near may have one of the bits, false that
// none is known to. With x = 20 and rx = 5, columns 15 to 25 ask chunks 0 and 1.
bool World::_may_hold_near(int x, int y, int rx, int ry, std::uint8_t bits) const {
  const int cx0 = std::max(0, x - rx) / CHUNK_SIZE, cx1 = std::min(grid_width - 1, x + rx) / CHUNK_SIZE;
  const int cy0 = std::max(0, y - ry) / CHUNK_SIZE, cy1 = std::min(grid_height - 1, y + ry) / CHUNK_SIZE;
  for (int cy = cy0; cy <= cy1; ++cy)
    for (int cx = cx0; cx <= cx1; ++cx)
      if (chunk_may_hold(*this, static_cast<std::size_t>(cy) * chunks_x + cx) & bits) return true;
  return false;
}

// Finds out which claimed kinds the chunk really holds. An unclaimed kind is reported as absent,
// so `claimed` must not omit one that may be there. x0 and x1 are grid columns, x1 exclusive, and
// the caller keeps them within the width.
std::uint8_t World::_rescan_chunk(int x0, int x1, int cy, std::uint8_t claimed) const {
  // Only a write marks a chunk as holding either kind: a kind the chunk is not known to hold
  // needs no looking for.
  const bool want_carried = (claimed & PRESENCE_CARRIED) != 0, want_own = (claimed & PRESENCE_OWN_TAGS) != 0;
  if (!want_carried && !want_own) return 0;
  // Rows from dynamic_grid_height on are not read, which is why _begin_presence_epoch() discards
  // its knowledge when that height changes.
  const int y0 = cy * CHUNK_SIZE, y1 = std::min(y0 + CHUNK_SIZE, dynamic_grid_height);
  unsigned carried = 0, own_tags = 0;
  for (int y = y0; y < y1; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * grid_width;
    // Whole rows without a branch per cell: most cells carry nothing.
    if (want_carried && carried == 0)
      for (std::size_t i = row + x0; i < row + x1; ++i)
        carried |= static_cast<unsigned>(cell_load(charge_array, i) > 0) |
                   static_cast<unsigned>(cell_load(cell_paint_colors, i) != 0);
    if (want_own && own_tags == 0)
      for (std::size_t i = row + x0; i < row + x1; ++i) {
        const std::int32_t word = cell_load(cells, i);
        // A cell has tags of its own when the stored ones differ from its material's in the
        // catalogue. Both sides are evaluated for empty cells too, and the first then masks the
        // result to 0.
        own_tags |= static_cast<unsigned>(word != 0) &
                    static_cast<unsigned>(cell_load(tags_array, i) != material_tags_of(*this, word));
      }
    // Stops once each wanted kind has been found; a kind found earlier is no longer searched for
    // in later rows.
    if ((!want_carried || carried != 0) && (!want_own || own_tags != 0)) break;
  }
  return static_cast<std::uint8_t>((carried != 0 ? PRESENCE_CARRIED : 0) | (own_tags != 0 ? PRESENCE_OWN_TAGS : 0));
}
