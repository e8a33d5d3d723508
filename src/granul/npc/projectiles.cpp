// Arrows and thrown rocks in flight, drawn into the grid between steps; bombs fall by the
// bomber's rule and are drawn by the overlay.
#include <algorithm>
#include <cmath>

#include "granul/npc/npc_kinds.h"
#include "granul/npc/npc_nearby.h"
#include "granul/npc/people.h"
#include "granul/sim/cell_access.h"
#include "granul/sim/interaction_util.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/world.h"

namespace {
// Moves arrows and thrown rocks one step at a time and settles what they hit. Each step lifts a
// projectile's pixels out of the grid, moves it, looks for a victim, then for an obstacle, and
// draws it again only if it flies on. The cells noted while drawing are what the next lift clears,
// so the two must alternate. Survivors are gathered in a new list that replaces the old one, and
// leaving a projectile out of it is how it ends. Bombs skip all this and go to the bomb_flight
// callback.
constexpr Color WHITE = Color::hex(0xFFFFFF);
constexpr Color ROCK_FALLBACK = Color::hex(0x717E80);

// Cells a flying projectile passes through as if they were air.
bool is_flown_through(int id) { return id == mat::EMPTY || id == mat::SMOKE || id == mat::FIRE || id == mat::STEAM; }
}  // namespace

Color People::_material_color_1(int id, Color fallback) const {
  return id >= 0 && id < MATERIAL_COUNT ? world_.mat_colors_1[static_cast<std::size_t>(id)] : fallback;
}

bool People::_is_projectile_enemy(int team, const NpcRecord& npc, bool zombies) {
  if (team == TEAM_ZOMBIES) return npc.team != TEAM_ZOMBIES;
  // While zombies are about, the living teams spare each other: an arrow of team 1 does not hit
  // someone of team 2, only zombies.
  if (zombies) return _is_zombie(npc);
  return npc.team != team;
}

void People::_shoot_arrow(NpcRecord& npc, const NpcRecord& target) {
  if (!npc.alive()) return;
  _play_action_sound("archer_shoot");
  const float dx = static_cast<float>(target.pos_x - npc.pos_x);
  const int side = dx > 0 ? 1 : -1;
  const float aim_y = static_cast<float>(target.pos_y + 2);
  // Speed grows with distance inside its limits: 40 cells give 90, 80 give 120, and 100 or more
  // give 150.
  const float speed = std::clamp(1.5f * std::abs(dx), 90.0f, 150.0f);
  // The floor keeps the division by t below valid when the target is in the same column.
  const float t = std::max(std::abs(dx) / speed, 0.1f);
  if (!npc.morale_broken) _set_npc_emoji(npc, "🏹", std::clamp(t + 0.2f, 0.5f, 1.5f));
  ProjectileRecord a;
  a.type = ProjectileKind::Arrow;
  a.x = static_cast<float>(npc.pos_x + 2 * side);
  a.y = static_cast<float>(npc.pos_y + 1);
  a.vx = side * speed;
  // The same arc as a thrown rock's, plus an offset from precision that lowers the shot when
  // positive. For a level target 80 cells away, t is 0.667 and vy about 3 - 66.7 = -63.7 before
  // that offset.
  a.vy = std::clamp((aim_y - npc.pos_y) / t - 0.5f * PROJECTILE_GRAVITY * t + 15.0f * npc.precision, -280.0f, 40.0f);
  a.team = npc.team;
  a.life = 2.5f;
  a.atk_dmg = npc.atk_dmg;
  a.is_fire = npc.is_fire_variant;
  _launch_projectile(a);
}

void People::_lift_projectile(ProjectileRecord& p) {
  for (int i = 0; i < p.drawn_count; ++i) {
    const auto idx = static_cast<std::size_t>(p.drawn_cells[static_cast<std::size_t>(i)]);
    if (idx < world_.cells.size() && cell_id(cell_load(world_.cells, idx)) == p.drawn_id)
      world_._set_cell(static_cast<double>(idx % world_.grid_width), static_cast<double>(idx / world_.grid_width),
                       mat::EMPTY);
  }
  // Makes a second lift harmless: the one before the grid's step and the one in
  // _process_projectiles can both run in a frame.
  p.drawn_count = 0;
}

void People::_lift_projectiles() {
  for (ProjectileRecord& p : shots_.active_projectiles) _lift_projectile(p);
}

void People::_draw_projectile(ProjectileRecord& p, int gx, int gy) {
  const bool rock = p.type == ProjectileKind::ThrownRock;
  p.drawn_id = rock ? p.block_material : ARROW_ID;
  const int size = rock ? 2 : 1;
  for (int dy = 0; dy < size; ++dy)
    for (int dx = 0; dx < size; ++dx) {
      const int x = gx + dx, y = gy + dy;
      if (world_._get_cell(x, y) != mat::EMPTY) continue;  // outside, or taken: left as it is
      world_._set_cell(x, y, p.drawn_id);
      // Only a write that took effect is noted, so a lift has nothing to undo where it did not.
      // The array holds four cells, just enough for a 2 x 2 rock, so the projectile must have been
      // lifted before it is drawn.
      if (world_._get_cell(x, y) == p.drawn_id)
        p.drawn_cells[static_cast<std::size_t>(p.drawn_count++)] = y * world_.grid_width + x;
    }
}

NpcRef People::_projectile_victim(const ProjectileRecord& p, int gx, int gy) const {
  const bool zombies = _has_active_zombies();
  const bool bomb = p.type == ProjectileKind::BomberBomb;
  NpcRef hit;
  _for_each_nearby_npc(gx, gy, 12.0, [&](const NpcRef& npc) {
    if (!npc->alive() || !_is_projectile_enemy(p.team, *npc, zombies)) return false;
    // A bomb is tested as the 2 x 2 box ending at (gx, gy): for (10, 20), columns 9 to 10 and rows
    // 19 to 20. Other kinds test one cell.
    for (int y = bomb ? gy - 1 : gy; y <= gy && !hit; ++y)
      for (int x = bomb ? gx - 1 : gx; x <= gx && !hit; ++x)
        if (_npc_body_contains(*npc, x, y)) hit = npc;
    return hit != nullptr;
  });
  return hit;
}

bool People::_projectile_blocked(const ProjectileRecord& p, int gx, int gy) const {
  const int size = p.type == ProjectileKind::ThrownRock ? 2 : 1;
  for (int dy = 0; dy < size; ++dy)
    for (int dx = 0; dx < size; ++dx) {
      const int id = world_._get_cell(gx + dx, gy + dy);
      // Outside the playfield is nothing to hit; NPC pixels are met through the NPC test.
      if (id < 0) continue;
      // Only arrows skip body pixels, so an arrow flies through an ally where a rock bursts.
      if (p.type == ProjectileKind::Arrow && (catalogue_tags(world_, id) & GranulMaterial::NPC) != 0) continue;
      if (!is_flown_through(id)) return true;
    }
  return false;
}

void People::_process_projectiles(double delta) {
  std::vector<ProjectileRecord> kept;
  kept.reserve(shots_.active_projectiles.size());
  const float dt = static_cast<float>(delta);
  // Nothing called in this loop may launch a projectile: growing the list would invalidate p, and
  // the new entry would be lost when the list is replaced at the end.
  for (ProjectileRecord& p : shots_.active_projectiles) {
    if (p.type == ProjectileKind::BomberBomb) {
      if (bomb_flight && !bomb_flight(p, delta)) kept.push_back(std::move(p));
      continue;
    }
    // Comes before the tests below, or a projectile could be blocked by its own pixels. It also
    // means one dropped further down leaves nothing drawn.
    _lift_projectile(p);
    p.x += p.vx * dt;
    p.y += p.vy * dt;
    // Gravity is added after the move, so it counts from the next step. With vy = -50 and dt =
    // 0.02, y changes by -1 and vy becomes -46.
    p.vy += PROJECTILE_GRAVITY * dt;
    p.life -= dt;
    // Written as a negated test so that NaN, which fails every comparison, is dropped too. The
    // conversion to int below is undefined for values that do not fit.
    if (!(std::abs(p.x) < 1e6f && std::abs(p.y) < 1e6f)) continue;
    const int gx = static_cast<int>(std::floor(p.x)), gy = static_cast<int>(std::floor(p.y));
    if (!world_._in_playfield(gx, gy) || p.life <= 0.0f) continue;

    // People are tested before obstacles, so a victim is hit even where the cell itself would
    // block.
    if (NpcRef victim = _projectile_victim(p, gx, gy)) {
      if (p.type == ProjectileKind::ThrownRock) {
        _trigger_rock_impact(gx, gy, p);
      } else {
        victim->hp -= 40.0f * p.atk_dmg;
        victim->hit_flash = 4;
        // Replaces the kind of any earlier hit, which _roll_zombie_infection reads: after an
        // arrow, an acid burn no longer counts there.
        victim->hit_type = NpcHit::Normal;
        if (p.is_fire && world_._get_cell(gx, gy) == mat::EMPTY) world_._set_cell(gx, gy, mat::FIRE);
        _play_action_sound("npc_hit");
        for (int i = 0; i < 5; ++i)
          _add_spark(static_cast<float>(gx), static_cast<float>(gy),
                     static_cast<float>(world_._get_lut_rand_range(-40, 40)),
                     static_cast<float>(world_._get_lut_rand_range(-40, 0)), WHITE, 0.3f);
      }
      continue;
    }
    if (_projectile_blocked(p, gx, gy)) {
      if (p.type == ProjectileKind::ThrownRock) {
        _trigger_rock_impact(gx, gy, p);
      } else if (p.is_fire) {
        // Fire lights the cell just before what the arrow struck.
        const int bx = gx - (p.vx > 0 ? 1 : p.vx < 0 ? -1 : 0);
        if (world_._get_cell(bx, gy) == mat::EMPTY) world_._set_cell(bx, gy, mat::FIRE);
      }
      continue;
    }
    _draw_projectile(p, gx, gy);
    kept.push_back(std::move(p));
  }
  shots_.active_projectiles = std::move(kept);
}

void People::_trigger_rock_impact(int gx, int gy, const ProjectileRecord& p) {
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) {
      // Keeps a disc of radius 3: offset (2, 2) gives 8 and is cleared, (3, 1) gives 10 and is
      // not.
      if (dx * dx + dy * dy > 9) continue;
      const int id = world_._get_cell(gx + dx, gy + dy);
      if (id > 0 && id != mat::SAND) world_._set_cell(gx + dx, gy + dy, mat::EMPTY);
    }
  const bool zombies = _has_active_zombies();
  _for_each_nearby_npc(gx, gy, 18.0, [&](const NpcRef& npc) {
    if (!npc->alive() || !_is_projectile_enemy(p.team, *npc, zombies)) return false;
    const double d = std::hypot(npc->pos_x - gx, npc->pos_y - gy);
    if (d >= 18.0) return false;
    // Damage falls evenly to nothing at 18 cells. A rock with atk_dmg 1.5 takes 75 at distance 0
    // and 37.5 at 9. Someone struck directly is hurt only through this burst.
    npc->hp -= static_cast<float>(50.0 * (1.0 - d / 18.0) * p.atk_dmg);
    npc->hit_flash = 5;
    npc->hit_type = NpcHit::Explosive;
    // Returning false keeps the search going, so everyone in range is hurt, not just the first one
    // found.
    return false;
  });
  _play_action_sound("explosion", 0.1);
  const Color rock = _material_color_1(p.block_material, ROCK_FALLBACK);
  for (int i = 0; i < 12; ++i)
    _add_spark(static_cast<float>(gx + world_._get_lut_rand_range(-1, 2)),
               static_cast<float>(gy + world_._get_lut_rand_range(-1, 2)),
               static_cast<float>(world_._get_lut_rand_range(-80, 80)),
               static_cast<float>(world_._get_lut_rand_range(-100, -30)), world_._get_lut_rand() < 0.4f ? WHITE : rock,
               static_cast<float>(world_._get_lut_rand_range(0.3, 0.7)));
}
