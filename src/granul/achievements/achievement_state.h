#pragma once
#include <string>
#include <vector>

struct AchievementState {
  // Ids asked for through _unlock_achievement, in order, each once.
  std::vector<std::string> requested_unlocks;
};
