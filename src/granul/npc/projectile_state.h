#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "granul/npc/stored_state.h"

enum class ProjectileKind { Arrow, ThrownRock, BomberBomb, Unknown };
struct ProjectileKindNames {
  static constexpr std::array<std::string_view, 3> names = {"arrow", "thrown_rock", "bomber_bomb"};
  static constexpr std::string_view initial = "";
};
using ProjectileType = StoredState<ProjectileKind, ProjectileKindNames>;

// Arrows, thrown rocks and bomber bombs in flight.
struct ProjectileRecord {
  ProjectileType type;  // "arrow", "thrown_rock" or "bomber_bomb"
  float x = 0.0f;       // cells ("pos")
  float y = 0.0f;
  float vx = 0.0f;  // cells per second, y downward ("vel")
  float vy = 0.0f;
  int explosion_radius = 6;  // bombs
  int team = -1;             // the shooter's team; -1 for zombie rocks and bombs
  float life = 0.0f;         // seconds left
  float atk_dmg = 1.0f;      // arrows: the archer's; rocks 1.5
  bool is_fire = false;      // arrows: shot by a fire archer
  int block_material = 2;    // rocks: the material carried (water when none was torn out)
  // The cells this projectile wrote into the grid and the id it wrote: a lift clears only those,
  // and only while they still hold it.
  std::array<int, 4> drawn_cells{};
  int drawn_count = 0;
  int drawn_id = 0;
};

struct ProjectileState {
  std::vector<ProjectileRecord> active_projectiles;
};

constexpr float PROJECTILE_GRAVITY = 200.0f;  // cells per second squared
