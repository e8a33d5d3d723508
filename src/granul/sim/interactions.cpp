// Material interaction rules, entered from the passes for cells that pass the gate.
#include "granul/granul_grid.h"

void GranulGrid::_process_interactions(int, int, int, std::int32_t, int, std::int64_t) {}
