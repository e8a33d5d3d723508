// The lab tutorial's pulsing name field arrives with the lab panel.
#include "granul/granul_grid.h"

void GranulGrid::_update_lab_tutorial_pulse() {}
