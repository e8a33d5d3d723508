// Achievement progress and unlock checks arrive with the achievements.
#include "granul/granul_grid.h"

void GranulGrid::_load_global_achievements() {}

void GranulGrid::_check_achievement_conditions(double) {}

void GranulGrid::_unlock_retro_time_delayed() {}

// Until the catalogue lands, an unlock is only remembered (once) so callers can be built and tested.
void GranulGrid::_unlock_achievement(const std::string& id) {
  for (const auto& seen : requested_unlocks)
    if (seen == id) return;
  requested_unlocks.push_back(id);
}

void GranulGrid::_record_tornado_discovery(int) {}
