// The player-controlled NPC: its input step and control view arrive with arcade mode.
#include "granul/granul_grid.h"

void GranulGrid::_handle_controlled_npc_input(double) {}

void GranulGrid::_show_npc_control_view() {}
