// The tornado's per-frame step and its funnel picture arrive with the tornado rules.
#include "granul/granul_grid.h"

void GranulGrid::_process_tornado(double) {}

void GranulGrid::_create_tornado_visual() {}
