// Undo, redo and the world reset.
#include <algorithm>
#include <mutex>

#include "granul/disasters/disasters.h"
#include "granul/granul_grid.h"
#include "granul/hud/hud.h"
#include "granul/paint/paint.h"
#include "granul/render/render.h"

void GranulGrid::save_history_state() {
  // A new step after undoing drops every redo step.
  if (history_current_index < static_cast<int>(history_buffer.size()) - 1)
    history_buffer.resize(static_cast<std::size_t>(std::max(0, history_current_index + 1)));
  // Only the cells decide whether anything changed.
  if (!history_buffer.empty() && _holds_cells_of(history_buffer.back())) {
    history_current_index = static_cast<int>(history_buffer.size()) - 1;
    return;
  }
  history_buffer.push_back(_take_snapshot());
  if (static_cast<int>(history_buffer.size()) > history_max_steps) history_buffer.erase(history_buffer.begin());
  history_current_index = static_cast<int>(history_buffer.size()) - 1;
}

void GranulGrid::_restore_history_snapshot(int index) {
  _restore_snapshot(history_buffer[static_cast<std::size_t>(index)]);
  render._update_texture();
  render._request_overlay();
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

// Each part empties its own state; the history stays, so undo brings the cleared world back.
void GranulGrid::_clear_all() {
  _clear_people();
  std::lock_guard lock(sim_mutex);
  _clear_world();
  paint._clear_paint();
  render._reset_visual_sparks();
  render._clear_rockets();
  _reset_all_disasters();
  render._update_texture();
  render._request_overlay();
  _update_material_highlights();
  _update_menu_highlights();
}

void GranulGrid::_reset_all_disasters() {
  disasters._reset_all_disasters();
  _stop_looping_player(hud.volcano_loop_player());
}
