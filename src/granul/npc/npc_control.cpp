// The controlled NPC's step: the walk, jump and dig the player asks for, and each kind's action.
// The game reads the keys and the pad into an NpcControl; the people carry it out.
#include <algorithm>
#include <cmath>

#include "granul/npc/npc_kinds.h"
#include "granul/npc/people.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/world.h"

namespace {
// Carries out one step of the player's orders for the controlled NPC. _step_controlled_npc eases
// the speed toward the wanted one, lets a miner dig its way along, starts jumps and, once the
// cooldown has run out, calls _act_controlled_npc, which picks the action by kind. Both return at
// once when nobody is controlled. Strikes and shots use the same _attack_npc and _shoot_arrow as
// the NPCs that steer themselves.
constexpr double ACTION_REACH = 30.0;
constexpr float MOVE_SPEED = 2.1f;
constexpr float MANUAL_DIG_SECONDS = 0.14f;
constexpr Color HEAL_GREEN = Color::hex(0x00FF00);
}  // namespace

void People::_step_controlled_npc(const NpcControl& c, double delta) {
  if (!state_.controlled_npc) return;
  NpcRecord& npc = *state_.controlled_npc;
  // Standing means that the body would not fit one row lower.
  const bool on_ground = !_can_npc_fit(npc.pos_x, npc.pos_y + 1, &npc);
  const int move = c.move;
  const float target_vx = MOVE_SPEED * static_cast<float>(move);
  // Closes half the gap to the wanted speed per step on the ground, 15 percent in the air: from
  // rest, 1.05 and then 1.575 against a first 0.315. With no key held, the same easing brakes.
  npc.vx += (target_vx - npc.vx) * (on_ground ? 0.5f : 0.15f);
  if (move != 0) {
    // last_dir keeps the facing after dir falls to 0, so an action taken while standing still
    // knows its side.
    npc.dir = npc.last_dir = move;
    if (npc_kind(npc) == NpcKind::Miner && (c.dig_down || !_can_npc_fit(npc.pos_x + move, npc.pos_y, &npc))) {
      npc.manual_dig_timer += static_cast<float>(delta);
      while (npc.manual_dig_timer >= MANUAL_DIG_SECONDS) {
        // Going back to zero drops any extra time, so a long delta still gives one dig per step.
        npc.manual_dig_timer = 0.0f;
        _miner_dig(npc, c.dig_down);
        const int nx = npc.pos_x + move, ny = npc.pos_y + (c.dig_down ? 1 : 0);
        if (_can_npc_fit(nx, ny, &npc)) {
          // Has to come before the position changes, since afterwards the record names the new
          // cells and the old body would be left behind.
          _draw_npc_pixels(npc, 0);
          npc.pos_x = nx;
          npc.pos_y = ny;
          npc.vx = npc.vy = 0.0f;
        }
      }
    }
  } else {
    npc.dir = 0;
  }
  if (c.jump && on_ground) {
    npc.vy = -5.5f;
    _play_action_sound("ui_click");
  }
  if (c.act && npc.attack_cooldown <= 0.0f) _act_controlled_npc();
}

void People::_act_controlled_npc() {
  if (!state_.controlled_npc) return;
  NpcRecord& npc = *state_.controlled_npc;
  const int facing = npc.last_dir != 0 ? npc.last_dir : 1;
  const NpcRef enemy = _find_closest_enemy(npc, ACTION_REACH);
  switch (npc_kind(npc)) {
    case NpcKind::Warrior:
      // A swing at nobody still costs a cooldown, but a shorter one: 0.4 instead of 0.6.
      if (enemy) {
        _attack_npc(npc, *enemy);
        npc.attack_cooldown = 0.6f;
      } else {
        _play_action_sound("warrior_attack");
        npc.attack_cooldown = 0.4f;
      }
      break;
    case NpcKind::Zombie:
      if (enemy) {
        _attack_npc(npc, *enemy);
        npc.attack_cooldown = 0.8f;
      } else {
        _play_action_sound("zombie_attack", 0.08, 0.0, _npc_voice_pitch(npc));
        npc.attack_cooldown = 0.5f;
      }
      break;
    case NpcKind::ZombieTank:
      // The search reaches 30 but the fist only 20, so an enemy between the two gets the rock, as
      // does empty air.
      if (enemy && std::hypot(enemy->pos_x - npc.pos_x, enemy->pos_y - npc.pos_y) < 20.0) {
        _attack_npc(npc, *enemy);
        npc.attack_cooldown = 1.0f;
      } else {
        int block = _tear_out_block(npc.pos_x, npc.pos_y);
        ProjectileRecord rock;
        rock.type = ProjectileKind::ThrownRock;
        rock.x = static_cast<float>(npc.pos_x + 3 * facing);
        rock.y = static_cast<float>(npc.pos_y + 1);
        rock.vx = 120.0f * facing;
        rock.vy = -80.0f;
        rock.team = npc.team;
        rock.life = 3.0f;
        rock.atk_dmg = 1.5f;
        rock.block_material = block;
        _launch_projectile(rock);
        _play_action_sound("zombie_tank_throw", 0.08, 0.0, _npc_voice_pitch(npc));
        _set_npc_emoji(npc, "🪨", 1.2);
        npc.attack_cooldown = 2.0f;
      }
      break;
    case NpcKind::Archer: {
      // A throwaway record serves as the target, 100 columns ahead on the facing side, so the
      // player shoots straight ahead without needing an enemy.
      NpcRecord aim;
      aim.pos_x = npc.pos_x + 100 * facing;
      aim.pos_y = npc.pos_y - 2;  // the arrow aims two rows below a target's top: its own row
      _shoot_arrow(npc, aim);
      npc.attack_cooldown = 1.0f;
      break;
    }
    case NpcKind::Medic: {
      bool healed = false;
      const bool zombies = _has_active_zombies();
      // Treats each hurt ally within 60, not just the nearest, and hit points stop at max_hp.
      _for_each_nearby_npc(npc.pos_x, npc.pos_y, 60.0, [&](const NpcRef& other) {
        if (other.get() == &npc || !other->alive() || other->hp >= other->max_hp) return false;
        if (!_is_ally(npc, *other, zombies)) return false;
        if (std::hypot(other->pos_x - npc.pos_x, other->pos_y - npc.pos_y) > 60.0) return false;
        other->hp = std::min(other->max_hp, other->hp + npc.heal_power);
        _set_npc_emoji(*other, "😊", 1.0);
        for (int i = 0; i < 4; ++i)
          _add_spark(static_cast<float>(other->pos_x), static_cast<float>(other->pos_y - 2), 0.0f, -20.0f, HEAL_GREEN,
                     0.5f);
        healed = true;
        return false;
      });
      // Without a patient there is no cooldown, so the player can try again at once.
      if (healed) {
        _play_action_sound("medic_heal");
        _set_npc_emoji(npc, "💚", 1.0);
        npc.attack_cooldown = 0.8f;
      }
      break;
    }
    case NpcKind::Miner: {
      const int x = npc.pos_x + 3 * facing, y = npc.pos_y + 2;
      // Keeps the 2 x 2 charge off the outermost cells: in a grid 100 wide, x may run from 1 to
      // 97, and the block then reaches column 98 at most.
      if (x >= 1 && y >= 1 && x + 1 < world_.grid_width - 1 && y + 1 < world_.dynamic_grid_height - 1) {
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) world_._set_cell(x + dx, y + dy, mat::TNT);
        _play_action_sound("npc_place");
        npc.attack_cooldown = 1.5f;
      }
      break;
    }
    case NpcKind::Bomber: break;
  }
}
