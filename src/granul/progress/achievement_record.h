#pragma once
// One achievement's record: its translation keys and what the player has of it. Records follow
// the catalogue's order.
#include <string>
#include <vector>

struct AchievementRecord {
  std::string id;
  std::string title;  // translation keys
  std::string desc;
  bool unlocked = false;
  bool seen = true;  // false from the unlock until the achievement menu is opened
  // Only "wind_master" keeps one: the tornado kinds seen so far, each once.
  bool has_discovered = false;
  std::vector<int> discovered;

  bool unseen() const { return unlocked && !seen; }
  // The hint key: the description key with "_desc" replaced by "_hint".
  std::string hint() const;
};

std::vector<AchievementRecord> make_achievement_records();
