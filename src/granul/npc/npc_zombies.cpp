// The zombies' hunt: shambling, biting, the tank's thrown blocks, and how the living turn.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "granul/npc/npc_turn.h"
#include "granul/npc/people.h"
#include "granul/sim/interaction_util.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/world.h"

namespace {
// Runs the turns of zombies and zombie tanks and turns wounded people into zombies. Both kinds
// share one routine and differ by a row of numbers: with a target they steer, bite or throw,
// without one they wander. Choices are written to the record (dir, vy, attack_cooldown), while the
// working position stays in the turn. A thrown block leaves as a projectile record for the
// projectile step to fly. Conversion rewrites the same record and raises the zombie flag that
// projectiles read to pick their enemies.
constexpr Color ZOMBIE_GREEN = Color::hex(0x5D9C36);
constexpr std::string_view ZOMBIE_EMOJI[] = {"🧟", "🧠", "🥩"};

// What differs between a zombie and a zombie tank.
struct ZombieStyle {
  float erratic;    // chance of an erratic move per turn with a target
  float jump_base;  // erratic jump: vy = -(base + spread x random)
  int melee_reach;  // both differences below this
  float melee_cooldown;
  float hop_base;  // idle hop
  float hop_spread;
  int walk_every;  // "dir" is kept only on turns where (id + tick) is a multiple of this
};
constexpr ZombieStyle ZOMBIE{0.12f, 3.2f, 6, 0.8f, 3.0f, 1.2f, 3};
constexpr ZombieStyle TANK{0.08f, 3.5f, 7, 1.0f, 3.5f, 1.2f, 4};
}  // namespace

void People::_run_zombie_rules(NpcTurn& t) { _run_zombie_kind_rules(t, false); }

void People::_run_zombie_tank_rules(NpcTurn& t) { _run_zombie_kind_rules(t, true); }

void People::_run_zombie_kind_rules(NpcTurn& t, bool tank) {
  NpcRecord& npc = t.npc;
  const ZombieStyle& style = tank ? TANK : ZOMBIE;
  const auto emoji = [&] {
    return tank ? std::string_view("🧟") : ZOMBIE_EMOJI[world_.rng() % std::size(ZOMBIE_EMOJI)];
  };
  const bool on_ground = !_can_npc_fit(t.px, t.py + 1, &npc);

  if (const NpcRef& target = t.target) {
    npc.recently_celebrated = false;
    npc.contagion_wait_timer = 0.0f;
    npc.has_spotted_enemy = true;
    state_._world_peace_timer = 0.0;
    const int dx = target->pos_x - t.px, dy = target->pos_y - t.py;
    const bool below = dy > 8;
    // An erratic move replaces the chase for this turn: 40% stop, 30% turn away from the target,
    // 30% jump. In the air the jump case does nothing and the old direction stays.
    if (world_._get_lut_rand() < style.erratic) {
      const float r = world_._get_lut_rand();
      if (r < 0.4f) {
        npc.dir = 0;
        if (world_._get_lut_rand() < 0.3f) _set_npc_emoji(npc, emoji(), 1.0);
      } else if (r < 0.7f) {
        npc.dir = dx > 0 ? -1 : 1;
      } else if (on_ground) {
        npc.vy = -style.jump_base - 1.5f * world_._get_lut_rand();
      }
    } else if (below) {
      // With the target more than 8 cells lower, the zombie keeps its direction instead of facing
      // it, so it can walk off a ledge rather than turn back and forth above the target.
      if (npc.dir == 0) npc.dir = world_._get_lut_rand() > 0.5f ? 1 : -1;
    } else {
      npc.dir = dx > 0 ? 1 : -1;
    }
    if (std::abs(dx) < style.melee_reach && std::abs(dy) < style.melee_reach && npc.attack_cooldown <= 0.0f) {
      // The record gets the turn's position before the attack, and the turn takes back whatever
      // the attack leaves there; without both copies one side would work with a stale position.
      npc.pos_x = t.px;
      npc.pos_y = t.py;
      _attack_npc(npc, *target);
      t.px = npc.pos_x;
      t.py = npc.pos_y;
      npc.attack_cooldown = style.melee_cooldown;
    }
    // A bite has just set the cooldown to 1.0, so a tank cannot bite and throw in the same turn.
    if (tank && npc.attack_cooldown <= 0.0f) {
      const double d = std::hypot(dx, dy);
      if (d >= 35.0 && d <= 150.0) _zombie_tank_throw(t, *target);
    }
    if (std::abs(dx) < 4 && !below) npc.dir = 0;
    return;
  }

  npc.has_spotted_enemy = false;
  if (world_._get_lut_rand() < (npc.dir == 0 ? 0.08f : 0.03f)) {
    const float r = world_._get_lut_rand();
    npc.dir = r < 0.4f ? 1 : r < 0.8f ? -1 : 0;
  }
  if (world_._get_lut_rand() < 0.15f && on_ground) npc.vy = -style.hop_base - style.hop_spread * world_._get_lut_rand();
  if (world_._get_lut_rand() < 0.08f) _set_npc_emoji(npc, emoji(), 1.5);
  // A wandering direction survives only one turn in walk_every. With 3, id 7 keeps it at tick 2 (9
  // % 3 = 0) and loses it at tick 3; adding the id spreads the steps of different zombies over the
  // ticks.
  if ((npc.id + state_._ai_tick_count) % style.walk_every != 0) npc.dir = 0;
}

void People::_zombie_tank_throw(NpcTurn& t, const NpcRecord& target) {
  NpcRecord& npc = t.npc;
  const int block = _tear_out_block(t.px, t.py);
  const float dx = static_cast<float>(target.pos_x - t.px), dy = static_cast<float>(target.pos_y - t.py);
  // Flight time in seconds follows the horizontal distance: 60 cells give 0.5. The lower bound
  // also keeps the divisions below from dividing by zero when the target is straight above or
  // below.
  const float flight = std::clamp(std::abs(dx) / 120.0f, 0.4f, 2.5f);
  const int side = dx > 0 ? 1 : -1;
  ProjectileRecord rock;
  rock.type = ProjectileKind::ThrownRock;
  rock.x = static_cast<float>(t.px + 3 * side);
  rock.y = static_cast<float>(t.py + 1);
  rock.vx = dx / flight;
  // Solves dy = vy x t + g x t² / 2 for vy. With dy = 0 and t = 0.5 this gives -50: 25 cells of
  // rise cancel 25 cells of fall.
  rock.vy = dy / flight - 0.5f * PROJECTILE_GRAVITY * flight;
  rock.team = npc.team;
  // Must exceed the longest flight of 2.5 seconds, since a projectile whose life runs out vanishes
  // without an impact.
  rock.life = 3.0f;
  rock.block_material = block;
  rock.atk_dmg = 1.5f;
  _launch_projectile(rock);
  _play_action_sound("zombie_tank_throw", 0.08, 0.0, _npc_voice_pitch(npc));
  _set_npc_emoji(npc, "🪨", 1.2);
  // Bites wait on the same cooldown, so a throw also holds back the next bite.
  npc.attack_cooldown = 2.5f;
}

void People::_roll_zombie_infection(NpcRecord& npc) {
  // Only the living below a fifth of their health are rolled for: with max_hp 100, under 20.
  if (!npc.alive() || _is_zombie(npc) || npc.zombie_checked || npc.hp >= 0.2f * npc.max_hp) return;
  if (!npc.zombie_infected && npc.hit_type.value() != NpcHit::Acid) return;
  // Set before the roll and whatever its result, so each NPC gets one chance; those who fail a
  // test above stay unmarked and can still be rolled for later.
  npc.zombie_checked = true;
  if (world_._get_lut_rand() < 0.5f) _convert_to_zombie(npc);
}

void People::_convert_to_zombie(NpcRecord& npc) {
  // Erases the old sprite while the record still has its old type.
  _draw_npc_pixels(npc, 0);
  if (world_._get_lut_rand() < 0.2f) {
    npc.type = "zombie_tank";
    npc.max_hp = static_cast<float>(world_._get_lut_rand_range(280.0, 320.0));
  } else {
    npc.type = "zombie";
    npc.max_hp = static_cast<float>(world_._get_lut_rand_range(80.0, 110.0));
  }
  npc.team = TEAM_ZOMBIES;
  // Comes after the kind is chosen, because it fills up to the new maximum.
  npc.hp = npc.max_hp;
  npc.morale_broken = npc.is_fleeing = npc.has_spotted_enemy = false;
  npc.social_timer = npc.dance_timer = 0.0f;
  npc.zombie_checked = true;
  npc.current_emoji.clear();
  npc.emoji_timer = 0.0f;
  _play_action_sound("damage_npc");
  _set_npc_emoji(npc, "🧟", 2.0);
  for (int i = 0; i < 12; ++i)
    _add_spark(static_cast<float>(npc.pos_x + world_._get_lut_rand_range(0, 2)),
               static_cast<float>(npc.pos_y + world_._get_lut_rand_range(0, 5)),
               static_cast<float>(world_._get_lut_rand_range(-60, 60)),
               static_cast<float>(world_._get_lut_rand_range(-100, -30)), ZOMBIE_GREEN,
               static_cast<float>(world_._get_lut_rand_range(0.4, 0.8)));
  _unlock_achievement("patient-zero");
  // A zombie of the world counts from this very turn.
  state_._cached_has_zombies = true;
}

int People::_tear_out_block(int px, int py) {
  for (int y = py - 4; y <= py + 6; ++y)
    for (int x = px - 5; x <= px + 5; ++x) {
      const int id = world_._get_cell(x, y);
      // Rows are searched from the top, each from left to right, and the first cell that passes is
      // taken. Empty cells, cells outside the grid, sand and bodies are passed over.
      if (id <= 0 || id == mat::SAND || (catalogue_tags(world_, id) & GranulMaterial::NPC) != 0) continue;
      world_._set_cell(x, y, mat::EMPTY);
      const Color c = _material_color_1(id, Color::hex(0xBEBEBE));
      for (int i = 0; i < 5; ++i)
        _add_spark(static_cast<float>(x), static_cast<float>(y),
                   static_cast<float>(world_._get_lut_rand_range(-30, 30)),
                   static_cast<float>(world_._get_lut_rand_range(-50, -10)), c, 0.4f);
      return id;
    }
  return mat::WATER;
}
