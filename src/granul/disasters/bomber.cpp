// The bomber plane: its flight arrives with the bomber rules; the overlay draws it from
// bomber_state.h once the sprite is loaded.
#include "granul/granul_grid.h"

void GranulGrid::_process_bombardero(double) {}

void GranulGrid::_load_bomber_sprite() {}
