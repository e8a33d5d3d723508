#pragma once
#include <cstdint>
#include <vector>

// One recorded state of the cell world: independent copies of the five world arrays.
struct HistorySnapshot {
  std::vector<std::int32_t> cells;
  std::vector<std::int32_t> charge;
  std::vector<std::int64_t> tags;
  std::vector<std::uint8_t> chunks;
  std::vector<std::uint8_t> next_chunks;
};

// The undo buffer: oldest first, the present state plus up to five steps back.
struct UndoState {
  static constexpr int history_max_steps = 6;
  std::vector<HistorySnapshot> history_buffer;
  int history_current_index = -1;  // the snapshot the world shows; -1 before the first
};
