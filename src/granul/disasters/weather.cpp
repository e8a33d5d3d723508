// Rain, acid rain and lightning: the per-frame weather step arrives with the weather rules.
#include "granul/granul_grid.h"

void GranulGrid::_process_weather() {}
