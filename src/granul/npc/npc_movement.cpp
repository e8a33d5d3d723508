// Moving an NPC: the physics step for flying bodies, the walking step for the rest.
#include <algorithm>
#include <cmath>

#include "granul/npc/npc_turn.h"
#include "granul/npc/people.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/world.h"

namespace {
int sign_of(float v) { return (v > 0.0f) - (v < 0.0f); }

bool passable_below(const World& g, int id) {
  if (id == mat::EMPTY || id == mat::SMOKE || id == mat::FIRE || id == mat::STEAM) return true;
  const std::int64_t tags = id > 0 && id < MATERIAL_COUNT ? g.material_tags_raw[static_cast<std::size_t>(id)] : 0;
  return (tags & (GranulMaterial::NPC | GranulMaterial::PLANT)) != 0;
}
}  // namespace

void People::_npc_move(NpcTurn& t) {
  NpcRecord& npc = t.npc;
  // A controlled NPC whose floor is gone falls even though nothing pushed it.
  bool airborne = false;
  if (t.controlled && _can_npc_fit(t.px, t.py + 1, &npc) && std::abs(npc.vy) < 0.1f) {
    npc.vy = 0.1f;
    airborne = true;
  }
  if (airborne || !(std::abs(npc.vx) <= 0.1f) || !(std::abs(npc.vy) <= 0.1f)) {
    _npc_physics_step(t);
    return;
  }
  if (!t.controlled) _npc_walk_step(t);
}

void People::_npc_physics_step(NpcTurn& t) {
  NpcRecord& npc = t.npc;
  // Whatever a blast or a tornado added, one step walks at most this far (and a damaged
  // record's non-number stops).
  if (!std::isfinite(npc.vx)) npc.vx = 0.0f;
  if (!std::isfinite(npc.vy)) npc.vy = 0.0f;
  npc.vx = std::clamp(npc.vx, -NPC_MAX_SPEED, NPC_MAX_SPEED);
  npc.vy = std::clamp(npc.vy, -NPC_MAX_SPEED, NPC_MAX_SPEED);
  const int steps_x = static_cast<int>(std::ceil(std::abs(npc.vx)));
  const int steps_y = static_cast<int>(std::ceil(std::abs(npc.vy)));
  const int dx = sign_of(npc.vx), dy = sign_of(npc.vy);
  const float impact_vy = npc.vy;
  for (int j = 0; j < std::max(steps_x, steps_y); ++j) {
    if (j < steps_x) {
      const int nx = t.px + dx;
      if (nx < 0 || nx + 1 >= world_.grid_width)
        npc.vx = 0.0f;
      else if (_can_npc_fit(nx, t.py, &npc))
        t.px = nx;
      else
        npc.vx = 0.0f;
    }
    if (j < steps_y) {
      const int ny = t.py + dy;
      if (_can_npc_fit(t.px, ny, &npc))
        t.py = ny;
      else
        npc.vy = 0.0f;
    }
  }
  if (_can_npc_fit(t.px, t.py + 1, &npc)) {
    npc.vy += 1.0f;
    npc.fall_depth += 1;
    if (npc.dir != 0) npc.vx += (3.5f * static_cast<float>(npc.dir) - npc.vx) * 0.15f;
    npc.vx *= 0.99f;
  } else {
    // On the ground: a fall that the floor stopped mid-step is a landing too, at the speed it hit.
    const float hit_speed = std::max(npc.vy, impact_vy);
    if (hit_speed > 0.0f && (hit_speed >= 7.0f || npc.fall_depth >= 15)) {
      float loss = std::max(5.0f, static_cast<float>(npc.fall_depth - 10) * 1.5f);
      if (t.controlled) loss *= 0.5f;
      npc.hp -= loss;
      npc.hit_flash = 5;
    }
    if (npc.vy > 0.0f) npc.vy = 0.0f;
    npc.fall_depth = 0;
    npc.vx *= 0.6f;
  }
  if (std::abs(npc.vx) < 0.2f) npc.vx = 0.0f;
  npc.vy = std::min(npc.vy, NPC_MAX_SPEED);
}

bool People::_npc_bumps_ally(const NpcTurn& t, int column) const {
  const bool zombies = _has_active_zombies();
  const NpcBox own = npc_box(t.npc);
  bool bumped = false;
  _for_each_nearby_npc(column, t.py, 10.0, [&](const NpcRef& other) {
    if (other == t.self || !_is_ally(t.npc, *other, zombies)) return false;
    const NpcBox b = npc_box(*other);
    bumped = column < other->pos_x + b.w && other->pos_x < column + own.w && t.py < other->pos_y + b.h &&
             other->pos_y < t.py + own.h;
    return bumped;
  });
  return bumped;
}

void People::_npc_walk_step(NpcTurn& t) {
  NpcRecord& npc = t.npc;
  const NpcBox box = npc_box(npc);
  const NpcKind kind = npc_kind(npc);

  // Falling through air, smoke, fire, steam, plants and other NPCs' cells.
  const int below = t.py + box.h;
  if (below < world_.dynamic_grid_height) {
    bool open = true;
    for (int x = t.px; x < t.px + box.w && open; ++x)
      open = x >= 0 && x < world_.grid_width && passable_below(world_, world_._get_cell(x, below));
    if (open) {
      t.py += 1;
      npc.fall_depth += 1;
      return;
    }
  }
  if (kind == NpcKind::Miner) {
    // A miner moves by digging; touching the ground still ends its fall.
    npc.fall_depth = 0;
    return;
  }
  if (npc.fall_depth >= 12) {
    // The player's NPC is sturdier: half damage from falls.
    npc.hp -= static_cast<float>(npc.fall_depth - 10) * 1.5f * (t.controlled ? 0.5f : 1.0f);
    npc.hit_flash = 5;
  }
  if (npc.fall_depth >= 3) npc.dir = -npc.dir;
  npc.fall_depth = 0;
  // A corpse stays where it fell.
  if (!npc.alive()) return;

  const bool has_target = t.target != nullptr;
  if ((npc.dir != 0 || has_target) && t.px == npc.last_pos_x)
    npc.stuck_timer += NPC_TIMER_STEP;
  else
    npc.stuck_timer = 0.0f;
  npc.last_pos_x = t.px;
  if (npc.dir == 0) return;
  t.px = std::clamp(t.px, 0, world_.grid_width - 2);
  const int dir = npc.dir;
  const auto turn = [&] { npc.dir = -npc.dir; };
  const auto fits = [&](int x, int y) { return _can_npc_fit(x, y, &npc); };

  // Hazards ahead: fire, acid and explosives in the six rows of the body.
  const int front = dir > 0 ? t.px + 1 : t.px;
  int danger = 0, safe = 0;
  for (int d = 1; d <= 14; ++d) {
    const int col = front + dir * d;
    if (col < 0 || col >= world_.grid_width) break;
    bool dangerous = false;
    for (int y = t.py; y <= t.py + 5 && !dangerous; ++y) {
      const int id = world_._get_cell(col, y);
      const std::int64_t tags =
          id > 0 && id < MATERIAL_COUNT ? world_.material_tags_raw[static_cast<std::size_t>(id)] : 0;
      dangerous = (tags & (GranulMaterial::INCENDIARY | GranulMaterial::ACID | GranulMaterial::EXPLOSIVE)) != 0;
    }
    if (dangerous && danger == 0)
      danger = d;
    else if (!dangerous && danger != 0) {
      safe = d;
      break;
    }
  }
  if (danger != 0 && danger <= 5) {
    if (safe != 0 && safe - danger <= 20) {
      if (fits(t.px, t.py - 1)) {
        npc.vy = -4.8f;
        npc.vx = 3.6f * static_cast<float>(dir);
        return;
      }
    } else {
      _set_npc_emoji(npc, "😨", 1.5);
      if (!has_target) turn();
      return;
    }
  }

  // Cliffs: a drop of 12 rows or more two columns ahead.
  const int edge = t.px + 2 * dir;
  int drop = 0;
  while (drop < 14 && fits(edge, t.py + drop + 1)) ++drop;
  if (drop >= 12) {
    const bool chasing_down = has_target && t.target->pos_y > t.py && std::abs(t.target->pos_x - t.px) < 60;
    if (!chasing_down) {
      if (!has_target) turn();
      return;
    }
  }

  // Allies in the way.
  const int tested = has_target || world_._get_lut_rand() < 0.5f ? t.px + dir : t.px + 2 * dir;
  if (_npc_bumps_ally(t, tested)) {
    if (!has_target) {
      const int before = npc.bump_counter++;
      if (before < 5) {
        turn();
        return;
      }
      if (fits(t.px, t.py - 1)) {
        npc.vy = -4.0f;
        npc.vx = 2.5f * static_cast<float>(dir);
        npc.bump_counter = 0;
        return;
      }
    } else if (fits(t.px, t.py - 1)) {
      npc.vy = -3.5f;
      npc.vx = 2.0f * static_cast<float>(dir);
      npc.bump_counter = 0;
      return;
    }
  }

  // Step, or climb a ledge of up to three rows.
  for (int up = 0; up <= 3; ++up)
    if (fits(t.px + dir, t.py - up)) {
      t.px += dir;
      t.py -= up;
      return;
    }
  // Jump a wall of 4 to 12 rows when there is room two columns ahead.
  for (int up = 4; up <= 12; ++up)
    if (fits(t.px + 2 * dir, t.py - up)) {
      npc.vy = -5.2f;
      npc.vx = 3.4f * static_cast<float>(dir);
      npc.stuck_timer = 0.0f;
      return;
    }
  if (has_target && npc.stuck_timer > 0.8f && fits(t.px, t.py - 1)) {
    npc.vy = -4.5f;
    npc.vx = 2.5f * static_cast<float>(dir);
    npc.stuck_timer = 0.0f;
    _set_npc_emoji(npc, "🔨", 0.8);
    return;
  }
  if (!has_target || t.px <= 2 || t.px >= world_.grid_width - 4) {
    turn();
  } else if (npc.stuck_timer > 2.0f) {
    turn();
    npc.stuck_timer = 0.0f;
  }
}
