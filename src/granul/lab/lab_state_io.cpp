// lab_state.json arrives with the lab.
#include "granul/granul_grid.h"

void GranulGrid::_load_lab_state() {}

void GranulGrid::_save_lab_state() {}
