// Rockets and short-lived visual sparks.
#include "granul/granul_grid.h"

void GranulGrid::_add_spark(float, float, float, float, Color, float) {}
void GranulGrid::_launch_firework(int, int) {}
void GranulGrid::_explode_firework(int, int, Color) {}
void GranulGrid::_update_active_fireworks(double) {}
void GranulGrid::_update_visual_sparks(double) {}
