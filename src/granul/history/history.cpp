/*
 * Saving appends a whole snapshot of the world, while undo and redo only move an index along the
 * same buffer and put back the snapshot it lands on.
 */
#include "granul/history/history.h"

#include <algorithm>

#include "granul/sim/world.h"

void History::save_history_state() {
  auto& buffer = state_.history_buffer;
  int& index = state_.history_current_index;
  // A new step after undoing drops every redo step.
  if (index < static_cast<int>(buffer.size()) - 1) buffer.resize(static_cast<std::size_t>(std::max(0, index + 1)));
  // Only the cells decide whether anything changed.
  if (!buffer.empty() && world_._holds_cells_of(buffer.back())) {
    index = static_cast<int>(buffer.size()) - 1;
    return;
  }
  buffer.push_back(world_._take_snapshot());
  // With six steps held, the push makes seven, so the oldest is dropped and the index ends at 5.
  if (static_cast<int>(buffer.size()) > history_max_steps) buffer.erase(buffer.begin());
  index = static_cast<int>(buffer.size()) - 1;
}

void History::_restore_history_snapshot(int index) {
  world_._restore_snapshot(state_.history_buffer[static_cast<std::size_t>(index)]);
  if (hooks.restored) hooks.restored();
}

// Changes made since the last save are not kept for redo, because the step left behind is the one
// saved earlier.
void History::undo_history() {
  int& index = state_.history_current_index;
  if (index <= 0 || index >= static_cast<int>(state_.history_buffer.size())) return;
  --index;
  _restore_history_snapshot(index);
}

void History::redo_history() {
  int& index = state_.history_current_index;
  if (index < 0 || index >= static_cast<int>(state_.history_buffer.size()) - 1) return;
  ++index;
  _restore_history_snapshot(index);
}
