// The tsunami's per-frame step arrives with the tsunami rules.
#include "granul/granul_grid.h"

void GranulGrid::_process_tsunami(double) {}
