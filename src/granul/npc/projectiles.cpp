// Arrows, rocks and bombs in flight: their step arrives with the projectile rules.
#include "granul/granul_grid.h"

void GranulGrid::_process_projectiles(double) {}
