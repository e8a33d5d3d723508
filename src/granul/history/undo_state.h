#pragma once
#include <vector>

#include "granul/sim/world_snapshot.h"

// The undo buffer: oldest first, the present state plus up to five steps back.
struct UndoState {
  static constexpr int history_max_steps = 6;
  std::vector<WorldSnapshot> history_buffer;
  int history_current_index = -1;  // the snapshot the world shows; -1 before the first
};
