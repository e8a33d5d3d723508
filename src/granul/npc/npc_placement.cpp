// Placing an NPC with the brush arrives with the NPC rules.
#include "granul/granul_grid.h"

void GranulGrid::_place_npc(int, int) {}
