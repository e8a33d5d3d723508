#pragma once
#include <vector>

// One cell of an oval neighbourhood: its offset and the index offset it makes on this grid.
struct OvalOffset {
  int dx = 0;
  int dy = 0;
  int offset = 0;
};
using OvalLookup = std::vector<OvalOffset>;

// Neighbourhood tables built once the grid width is known.
struct InteractionsState {
  OvalLookup oval_lookup_20x10;
  OvalLookup oval_lookup_16x8;
};
