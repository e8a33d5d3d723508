// Achievement progress and unlock checks arrive with the achievements.
#include "granul/granul_grid.h"

void GranulGrid::_load_global_achievements() {}

void GranulGrid::_check_achievement_conditions(double) {}

void GranulGrid::_unlock_retro_time_delayed() {}
