#pragma once
#include <vector>

// One cell of an oval neighbourhood: its offset and the index offset it makes on this grid.
struct OvalOffset {
  int dx = 0;
  int dy = 0;
  int offset = 0;
};
// An oval's cells and how far they reach on each axis.
struct OvalLookup {
  std::vector<OvalOffset> offsets;
  int reach_x = 0;
  int reach_y = 0;
  auto begin() const { return offsets.begin(); }
  auto end() const { return offsets.end(); }
  bool empty() const { return offsets.empty(); }
  std::size_t size() const { return offsets.size(); }
};

// Neighbourhood tables built once the grid width is known.
struct InteractionsState {
  OvalLookup oval_lookup_20x10;
  OvalLookup oval_lookup_16x8;
};
