#pragma once
// Scenes set by hand: tests, benchmarks and the pictures tool put people and projectiles where
// they want them (a record with a given hp, an arrow in mid-flight) without playing the frames
// that would get them there. The game itself never includes this (the include check says so);
// it changes the people through their operations.
#include "granul/npc/people.h"

struct PeopleRig {
  static NpcState& state(People& p) { return p.state_; }
  static std::vector<NpcRef>& npcs(People& p) { return p.state_.active_npcs; }
  static std::vector<ProjectileRecord>& projectiles(People& p) { return p.shots_.active_projectiles; }
};
