// The earthquake's per-frame step arrives with the quake rules.
#include "granul/granul_grid.h"

void GranulGrid::_process_earthquake(double) {}
