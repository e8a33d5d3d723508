// The world kept across an orientation flip arrives with the snapshot format.
#include "granul/granul_grid.h"

void GranulGrid::_load_rotation_cache() {}
