// Undo, redo and the world reset.
#include <algorithm>
#include <mutex>

#include "granul/granul_grid.h"
#include "granul/music/music_constants.h"
#include "granul/sim/cell_access.h"

namespace {
// Copies into the world's own arrays: they are never reallocated once the grid exists.
template <class T>
void restore_into(std::vector<T>& dst, const std::vector<T>& src) {
  if (dst.size() == src.size()) std::copy(src.begin(), src.end(), dst.begin());
}
}  // namespace

void GranulGrid::save_history_state() {
  // A new step after undoing drops every redo step.
  if (history_current_index < static_cast<int>(history_buffer.size()) - 1)
    history_buffer.resize(static_cast<std::size_t>(std::max(0, history_current_index + 1)));
  HistorySnapshot snap{cells, charge_array, tags_array, chunks_active, next_chunks_active};
  // Only the cells decide whether anything changed.
  if (!history_buffer.empty() && history_buffer.back().cells == snap.cells) {
    history_current_index = static_cast<int>(history_buffer.size()) - 1;
    return;
  }
  history_buffer.push_back(std::move(snap));
  if (static_cast<int>(history_buffer.size()) > history_max_steps) history_buffer.erase(history_buffer.begin());
  history_current_index = static_cast<int>(history_buffer.size()) - 1;
}

void GranulGrid::_restore_history_snapshot(int index) {
  const HistorySnapshot& s = history_buffer[static_cast<std::size_t>(index)];
  restore_into(cells, s.cells);
  restore_into(charge_array, s.charge);
  restore_into(tags_array, s.tags);
  restore_into(chunks_active, s.chunks);
  restore_into(next_chunks_active, s.next_chunks);
  _invalidate_chunk_presence();
  // What derives from the restored arrays is rebuilt, as a snapshot load does: metronomes tick
  // again (the pulse forgets the ones the restore took away), and every charged cell is queued
  // with its glow, or a restored wire would never fade nor conduct.
  {
    std::lock_guard lock(sim_mutex);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (cell_id(cells[i]) == METRONOME_ID) active_metronome_indices.insert(static_cast<std::int32_t>(i));
      const std::int32_t c = charge_array[i];
      charge_visual_buffer[i] = static_cast<std::uint8_t>(std::clamp(c, 0, 255));
      if (c > 0) _register_charge(static_cast<std::int32_t>(i));
    }
    charge_dirty.store(true, std::memory_order_relaxed);
  }
  _update_texture();
  _overlay_requested = true;
}

void GranulGrid::undo_history() {
  if (history_current_index <= 0 || history_current_index >= static_cast<int>(history_buffer.size())) return;
  --history_current_index;
  _restore_history_snapshot(history_current_index);
}

void GranulGrid::redo_history() {
  if (history_current_index < 0 || history_current_index >= static_cast<int>(history_buffer.size()) - 1) return;
  ++history_current_index;
  _restore_history_snapshot(history_current_index);
}

void GranulGrid::_clear_all() {
  // Nobody drives an NPC of the old world, nor waits to pick one.
  if (controlled_npc || is_selecting_npc_to_control) _stop_controlling_npc(true);
  std::lock_guard lock(sim_mutex);
  std::fill(cells.begin(), cells.end(), 0);
  std::fill(charge_array.begin(), charge_array.end(), 0);
  std::fill(charge_visual_buffer.begin(), charge_visual_buffer.end(), 0);
  std::fill(tags_array.begin(), tags_array.end(), 0);
  _invalidate_chunk_presence();
  charge_dirty = true;

  active_npcs.clear();
  controlled_npc.reset();      // nobody left to control
  _update_npc_spatial_hash();  // no search finds the old NPCs
  active_projectiles.clear();
  active_metronome_indices.clear();
  std::fill(vs_life.begin(), vs_life.end(), 0.0f);

  active_charge_indices.clear();
  next_charge_indices.clear();
  std::fill(charge_queued_frame.begin(), charge_queued_frame.end(), -1);

  std::fill(cell_paint_colors.begin(), cell_paint_colors.end(), 0);
  std::fill(background_img.pixels.begin(), background_img.pixels.end(), std::uint8_t{0});
  element_paint_dirty = true;
  background_dirty = true;

  _reset_all_disasters();
  // The NPC grid is rebuilt from the now empty list, so no query finds a removed NPC.
  _update_npc_spatial_hash();
  _update_texture();
  _overlay_requested = true;
  _update_material_highlights();
  _update_menu_highlights();
}

void GranulGrid::_reset_all_disasters() {
  disasters._reset_all_disasters();
  _stop_looping_player(volcano_loop_player);
}
