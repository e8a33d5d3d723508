// The NPC spatial hash arrives with the NPC rules.
#include "granul/granul_grid.h"

void GranulGrid::_init_npc_spatial_hash() {}

void GranulGrid::_update_npc_spatial_hash() {}
