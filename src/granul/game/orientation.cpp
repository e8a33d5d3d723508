// Orientation changes: the flip handling arrives with the orientation rules.
#include "granul/granul_grid.h"

void GranulGrid::_on_window_resized() {}
