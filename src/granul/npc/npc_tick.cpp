// The NPC behaviour loop arrives with the NPC rules.
#include "granul/granul_grid.h"

void GranulGrid::_process_npcs(double) {}
