// The world's own snapshot, restore and reset, and a stored world placed into the grid: what
// undo, the reset button and loading ask of it.
#include <algorithm>
#include <mutex>

#include "granul/sim/cell_access.h"
#include "granul/sim/chunk_presence.h"
#include "granul/sim/world.h"

namespace {
// Copies into the world's own arrays: they are never reallocated once the grid exists.
template <class T, class A>
void restore_into(std::vector<T, A>& dst, const std::vector<T>& src) {
  // The copy is skipped without a word when the sizes differ, so a snapshot taken from a grid of
  // another size leaves the array as it was.
  if (dst.size() == src.size()) std::copy(src.begin(), src.end(), dst.begin());
}
}  // namespace

WorldSnapshot World::_take_snapshot() const {
  return WorldSnapshot{{cells.begin(), cells.end()},
                       {charge_array.begin(), charge_array.end()},
                       {tags_array.begin(), tags_array.end()},
                       chunks_active,
                       next_chunks_active};
}

// The five arrays come back first, and then one pass over the cells rebuilds what is derived from
// them: the metronome index, the glow buffer and the list of charged cells.
void World::_restore_snapshot(const WorldSnapshot& s) {
  restore_into(cells, s.cells);
  restore_into(charge_array, s.charge);
  restore_into(tags_array, s.tags);
  restore_into(chunks_active, s.chunks);
  restore_into(next_chunks_active, s.next_chunks);
  _invalidate_chunk_presence();
  std::lock_guard lock(sim_mutex);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cell_id(cells[i]) == METRONOME_ID) active_metronome_indices.insert(static_cast<std::int32_t>(i));
    const std::int32_t c = charge_array[i];
    // The glow is one byte per cell, so the charge is clamped before the cast: 300 becomes 255 and
    // -5 becomes 0, where a bare cast of 300 would wrap to 44.
    charge_visual_buffer[i] = static_cast<std::uint8_t>(std::clamp(c, 0, 255));
    if (c > 0) _register_charge(static_cast<std::int32_t>(i));
  }
  charge_dirty.store(true, std::memory_order_relaxed);
  _drop_deferred_blasts();
}

void World::_clear_world() {
  std::lock_guard lock(sim_mutex);
  std::fill(cells.begin(), cells.end(), 0);
  std::fill(charge_array.begin(), charge_array.end(), 0);
  std::fill(charge_visual_buffer.begin(), charge_visual_buffer.end(), 0);
  std::fill(tags_array.begin(), tags_array.end(), 0);
  _invalidate_chunk_presence();
  charge_dirty = true;
  active_metronome_indices.clear();
  active_charge_indices.clear();
  next_charge_indices.clear();
  std::fill(charge_queued_frame.begin(), charge_queued_frame.end(), -1);
  std::fill(cell_paint_colors.begin(), cell_paint_colors.end(), 0);
  element_paint_dirty = true;
  _drop_deferred_blasts();
}

void World::_drop_deferred_blasts() {
  // _restore_snapshot and _clear_world call this with sim_mutex already held, so the mutex has to
  // stay a recursive one.
  std::lock_guard lock(sim_mutex);
  _explosion_queue.clear();
  _explosion_queue_full_logged = false;
}

// Grid cell (x, y) takes stored cell (x + dx, y + dy). Grid cells outside the overlap keep their
// content, and so does each layer whose stored array is null; s.cells itself must not be null.
void World::_place_stored_cells(const StoredCells& s, int dx, int dy) {
  std::lock_guard lock(sim_mutex);
  const int W = grid_width, H = grid_height, w = s.width, h = s.height;
  // These bounds keep both indices in range. With a grid 100 wide, a stored width of 60 and dx =
  // -20, x runs from 20 to 79 and reads stored columns 0 to 59.
  const int y0 = std::max(0, -dy), y1 = std::min(H, h - dy);
  const int x0 = std::max(0, -dx), x1 = std::min(W, w - dx);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::size_t from = static_cast<std::size_t>(y + dy) * w + (x + dx);
      const std::size_t to = static_cast<std::size_t>(y) * W + x;
      const std::int32_t word = (*s.cells)[from];
      cell_store(cells, to, word);
      if (s.charge) cell_store(charge_array, to, (*s.charge)[from]);
      if (s.tags) cell_store(tags_array, to, (*s.tags)[from]);
      if (s.paint) cell_store(cell_paint_colors, to, (*s.paint)[from]);
      const std::int32_t c = s.charge ? (*s.charge)[from] : 0;
      if (c > 0) {
        _register_charge(static_cast<std::int32_t>(to));
        _set_glow(static_cast<int>(to), std::min(c, 255));
      }
      // Empty cells need no chunk woken, but their zero word was still written above, so a stored
      // hole erases what stood there.
      if (word != 0) {
        if (cell_id(word) == METRONOME_ID) active_metronome_indices.insert(static_cast<std::int32_t>(to));
        _activate_chunk(x, y);
      }
    }
  _invalidate_chunk_presence();
}

// The coordinates are not checked here, so the caller must pass a cell inside the grid. A word of
// 0 removes the paint but leaves the chunk's mark alone, as other cells of the chunk may still
// carry some.
void World::_set_cell_paint(int x, int y, std::int32_t word) {
  cell_store(cell_paint_colors, static_cast<std::size_t>(y) * grid_width + x, word);
  // Swaps carry paint only in chunks marked as holding some.
  if (word != 0) mark_presence(*this, x, y, PRESENCE_CARRIED);
  _mark_element_paint_dirty();
}
