// Whether the pointer is over the interface, so the world should not take it.
#include "granul/granul_grid.h"

bool GranulGrid::_is_any_ui_blocking() const { return false; }

double GranulGrid::_get_ui_scale() const { return 1.7; }
