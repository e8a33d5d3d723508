#pragma once
#include <cstdint>
#include <vector>

// One recorded state of the cell world: independent copies of the five arrays undo keeps (the
// cells, their charge and tags, and both chunk activity maps). Paint, people and what the
// world derives from the arrays are not in it.
struct WorldSnapshot {
  std::vector<std::int32_t> cells;
  std::vector<std::int32_t> charge;
  std::vector<std::int64_t> tags;
  std::vector<std::uint8_t> chunks;
  std::vector<std::uint8_t> next_chunks;
};

// A stored world's arrays, width x height cells row by row, as a save or the autosave holds
// them; only the cells must be there.
struct StoredCells {
  int width = 0;
  int height = 0;
  const std::vector<std::int32_t>* cells = nullptr;
  const std::vector<std::int32_t>* charge = nullptr;
  const std::vector<std::int64_t>* tags = nullptr;
  const std::vector<std::int32_t>* paint = nullptr;
};
