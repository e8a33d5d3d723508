#pragma once
#include <string>
#include <vector>

// Arrows, thrown rocks and bomber bombs in flight.
struct ProjectileRecord {
  std::string type;  // "arrow", "rock", "bomber_bomb"
  float x = 0.0f;  // cells
  float y = 0.0f;
  float vx = 0.0f;
  float vy = 0.0f;
  int explosion_radius = 6;
  int team = -1;      // the shooter's team; -1 for zombie rocks and bombs
  float life = 0.0f;  // seconds left
};

struct ProjectileState {
  std::vector<ProjectileRecord> active_projectiles;
};
