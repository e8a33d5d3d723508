// What medics, warriors, archers and bombers do once the shared mind has run, and the melee hit.
#include <algorithm>
#include <cmath>

#include "granul/npc/npc_nearby.h"
#include "granul/npc/npc_turn.h"
#include "granul/npc/people.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/world.h"

namespace {
// Runs the part of a turn that belongs to the kind: medics look for patients or danger, fighters
// close in, shoot or run, and _attack_npc settles one melee hit. Both rule methods steer by
// setting npc.dir and use attack_cooldown to space out their actions. They work on t.px and t.py,
// the turn's own position, while _attack_npc measures and moves the record's pos_x and pos_y. So
// the turn's position is written into the record before a strike or a shot, and read back after a
// strike.
constexpr Color WHITE = Color::hex(0xFFFFFF);
constexpr Color HEAL_GREEN = Color::hex(0x00FF00);
constexpr Color ZOMBIE_BLOOD = Color::hex(0x5D9C36);
constexpr Color TEAM_BLOOD[4] = {Color::hex(0xFF0000), Color::hex(0x1E90FF), Color::hex(0xFFFF00),
                                 Color::hex(0x00FF00)};

// Gives -1 for equal columns too, so the result is never 0.
int toward(int from, int to) { return to > from ? 1 : -1; }
}  // namespace

// Zombies get a fixed pitch per id, from 0.65 to 1.04: id 2 gives 46 % 40 = 6, so 0.65 + 6 / 40 *
// 0.4 = 0.71. The added 40 and the second remainder keep negative ids in range, and long long
// keeps the product from overflowing.
double People::_npc_voice_pitch(const NpcRecord& npc) {
  if (!npc_is_zombie_kind(npc_kind(npc))) return 1.0;
  return 0.65 + static_cast<double>(((23 * static_cast<long long>(npc.id)) % 40 + 40) % 40) / 40.0 * 0.4;
}

// One draw decides whether to change direction at all, a second picks the new one. The last two
// parameters are cumulative bounds: 0.35 and 0.7 split the second draw into right below 0.35, left
// up to 0.7 and standing above that.
void People::_npc_wander(NpcRecord& npc, float p_standing, float p_walking, float right_below, float left_below) {
  if (world_._get_lut_rand() >= (npc.dir == 0 ? p_standing : p_walking)) return;
  const float r = world_._get_lut_rand();
  npc.dir = r < right_below ? 1 : r < left_below ? -1 : 0;
}

void People::_npc_shed_tear(const NpcTurn& t) {
  // The tear falls on the side away from the walk: the second column when heading left, the first
  // otherwise.
  const int x = t.npc.dir == -1 ? t.px + 1 : t.px;
  if (world_._get_cell(x, t.py) == mat::EMPTY) world_._set_cell(x, t.py, mat::WATER);
}

void People::_attack_npc(NpcRecord& attacker, NpcRecord& victim) {
  if (!attacker.alive() || !victim.alive()) return;
  const NpcProfile* profile = npc_profile(attacker);
  if (!attacker.morale_broken) _set_npc_emoji(attacker, profile ? profile->hit_emoji : "⚔️", 0.5);

  const bool controlled = state_.controlled_npc.get() == &victim;
  // A controlled victim takes 60 percent: with atk_dmg 1 it loses 9 points instead of 15.
  victim.hp -= 15.0f * attacker.atk_dmg * (controlled ? 0.6f : 1.0f);
  victim.hit_flash = 5;
  victim.hit_type = NpcHit::Normal;
  const bool zombie_attacker = _is_zombie(attacker);
  if (zombie_attacker) victim.zombie_infected = true;
  // Turning needs a killing blow from a zombie against a victim that is not one yet; a survivor is
  // only marked as infected above.
  if (!victim.alive() && !_is_zombie(victim) && zombie_attacker) _convert_to_zombie(victim);

  if (attacker.is_fire_variant) {
    const int fx = static_cast<int>(victim.pos_x + world_._get_lut_rand_range(0, 1));
    const int fy = static_cast<int>(victim.pos_y + world_._get_lut_rand_range(2, 4));
    if (world_._get_cell(fx, fy) == mat::EMPTY) world_._set_cell(fx, fy, mat::FIRE);
  }

  _play_action_sound("npc_hit");
  _play_action_sound(profile ? profile->attack_sound : "warrior_attack", 0.08, 0.0, _npc_voice_pitch(attacker));

  // The range check guards the index into TEAM_BLOOD; a team outside 0 to 3, such as -1, bleeds
  // white.
  const Color bleed = _is_zombie(victim)                    ? ZOMBIE_BLOOD
                      : victim.team >= 0 && victim.team < 4 ? TEAM_BLOOD[victim.team]
                                                            : WHITE;
  for (int i = 0; i < 10; ++i)
    _add_spark(static_cast<float>(victim.pos_x + world_._get_lut_rand_range(0, 2)),
               static_cast<float>(victim.pos_y + world_._get_lut_rand_range(0, 5)),
               static_cast<float>(world_._get_lut_rand_range(-80, 80)),
               static_cast<float>(world_._get_lut_rand_range(-120, -30)), world_._get_lut_rand() < 0.4f ? WHITE : bleed,
               static_cast<float>(world_._get_lut_rand_range(0.3, 0.7)));

  // The lunge: as far toward the victim as fits, one row up.
  const int side = toward(attacker.pos_x, victim.pos_x);
  // Tries three columns, then two, then one, and takes the first place that fits. If none does,
  // the attacker stays where it is.
  for (int step = 3; step >= 1; --step)
    if (_can_npc_fit(attacker.pos_x + side * step, attacker.pos_y - 1, &attacker)) {
      attacker.pos_x += side * step;
      attacker.pos_y -= 1;
      break;
    }

  // Measured again because the lunge can carry the attacker past its victim: from column 10
  // against 12 a three-column step lands on 13, and the push then points left.
  const int push = attacker.pos_x < victim.pos_x ? 1 : -1;
  // Against an archer it is the attacker who bounces back, away from the victim. Any other victim
  // is thrown in 35 percent of hits, with the attacker's knockback_mult scaling the sideways part
  // only.
  if (npc_kind(victim) == NpcKind::Archer) {
    attacker.vx = -3.5f * push;
    attacker.vy = -4.0f;
  } else if (world_._get_lut_rand() < 0.35f) {
    victim.vx = push * static_cast<float>(world_._get_lut_rand_range(3.0, 5.0)) * attacker.knockback_mult;
    victim.vy = static_cast<float>(world_._get_lut_rand_range(-4.0, -8.0));
  }
}

// Searches on thinking ticks and stores the results; in between it locks the stored weak
// references, which give null once an NPC is gone. Then the first case that applies wins: run,
// treat or approach a patient, wander.
void People::_run_medic_rules(NpcTurn& t) {
  NpcRecord& npc = t.npc;
  NpcRef enemy, patient;
  float patient_dist = 999.0f;
  if (t.thinking) {
    enemy = _find_closest_enemy(npc, 180.0);
    const bool zombies = _has_active_zombies();
    _for_each_nearby_npc(t.px, t.py, 180.0, [&](const NpcRef& other) {
      if (other.get() == &npc || !other->alive() || npc_kind(*other) == NpcKind::Medic) return false;
      if (!_is_ally(npc, *other, zombies) || other->hp >= other->max_hp) return false;
      const float d = static_cast<float>(std::hypot(other->pos_x - t.px, other->pos_y - t.py));
      if (d < patient_dist) {
        patient_dist = d;
        patient = other;
      }
      return false;
    });
    npc.cached_closest_enemy = enemy;
    npc.cached_closest_ally = patient;
    npc.cached_ally_dist = patient ? patient_dist : 999.0f;
  } else {
    enemy = npc.cached_closest_enemy.lock();
    patient = npc.cached_closest_ally.lock();
    // This is the distance from the last search, not a fresh one.
    patient_dist = npc.cached_ally_dist;
  }
  const bool critical = npc.hp < 0.5f * npc.max_hp;
  const bool enemy_close = enemy && std::hypot(enemy->pos_x - t.px, enemy->pos_y - t.py) < 120.0;
  // A medic below half its hit points runs from a close enemy even with a patient waiting; a
  // healthier one runs only when there is nobody to treat.
  if (enemy_close && (critical || !patient)) {
    npc.dir = enemy->pos_x < t.px ? 1 : -1;
    npc.is_fleeing = true;
    return;
  }
  // The flight ends as soon as the test above fails. _npc_mind_disasters runs after these rules
  // and can set the flag again.
  npc.is_fleeing = false;
  if (patient) {
    if (patient_dist < 25.0f) {
      npc.dir = 0;
      if (npc.attack_cooldown <= 0.0f) {
        patient->hp = std::min(patient->max_hp, patient->hp + npc.heal_power);
        npc.attack_cooldown = 1.0f;
        _play_action_sound("medic_heal");
        _set_npc_emoji(npc, "💚", 1.0);
        // The bound matches the one in _npc_mind_morale. Restoring morale at or below it would
        // only let it break again on the patient's next check.
        if (patient->hp > 0.3f * patient->max_hp) {
          patient->morale_broken = false;
          patient->is_fleeing = false;
        }
        _set_npc_emoji(*patient, "😊", 1.5);
        for (int i = 0; i < 6; ++i)
          _add_spark(static_cast<float>(patient->pos_x + world_._get_lut_rand_range(-3, 3)),
                     static_cast<float>(patient->pos_y + world_._get_lut_rand_range(-5, 0)), 0.0f,
                     -static_cast<float>(world_._get_lut_rand_range(15, 35)), HEAL_GREEN, 0.6f);
      }
    } else {
      npc.dir = toward(t.px, patient->pos_x);
    }
    return;
  }
  if (npc.has_spotted_enemy && t.can_celebrate() && world_._get_lut_rand() < 0.4f) _npc_start_celebration(npc, 0.1);
  // Cleared whether or not the roll succeeded, so one sighting gives one chance to celebrate.
  npc.has_spotted_enemy = false;
  _npc_wander(npc, 0.045f, 0.012f, 0.35f, 0.7f);
}

void People::_run_fighter_rules(NpcTurn& t) {
  NpcRecord& npc = t.npc;
  const NpcRef& target = t.target;
  if (npc.is_fleeing) {
    if (target) npc.dir = target->pos_x < t.px ? 1 : -1;
    if (npc.dir == 0) npc.dir = world_._get_lut_rand() > 0.5f ? 1 : -1;
    if (world_._get_lut_rand() < 0.1f) _npc_shed_tear(t);
    return;
  }
  if (!target) {
    _npc_wander(npc, 0.045f, 0.012f, 0.35f, 0.7f);
    return;
  }
  const int dx = target->pos_x - t.px, dy = target->pos_y - t.py;
  const auto random_side = [&] { return world_._get_lut_rand() > 0.5f ? 1 : -1; };
  switch (npc_kind(npc)) {
    case NpcKind::Warrior: {
      // With the target more than 8 rows lower the warrior keeps its direction instead of turning
      // toward the target's column.
      const bool below = dy > 8;
      if (below) {
        if (npc.dir == 0) npc.dir = random_side();
      } else {
        npc.dir = toward(t.px, target->pos_x);
      }
      if (std::abs(dx) < 6 && std::abs(dy) < 6 && npc.attack_cooldown <= 0.0f) {
        // _attack_npc lunges from the record's position. Without the copy back afterwards the turn
        // would go on from the old place and lose the lunge.
        npc.pos_x = t.px;
        npc.pos_y = t.py;
        _attack_npc(npc, *target);
        t.px = npc.pos_x;
        t.py = npc.pos_y;
        npc.attack_cooldown = 0.6f;
      }
      if (std::abs(dx) < 4 && !below) npc.dir = 0;
      break;
    }
    case NpcKind::Archer: {
      const bool below = dy > 12;
      const int adx = std::abs(dx);
      // A negative counter marks a spell of plain walking. Each shot adds one; at 3 the counter
      // drops to -40 and then climbs by one per pass, while the archer keeps its direction and
      // ignores the distance rules. Shots go on during the spell.
      if (npc.miss_counter < 0) {
        ++npc.miss_counter;
        if (npc.dir == 0) npc.dir = random_side();
      } else if (adx > 120) {
        npc.dir = toward(t.px, target->pos_x);
      } else if (adx < 50) {
        // Closer than 50 columns the archer backs off, beyond 120 it approaches, and between them
        // it stands still unless the target is more than 12 rows below.
        npc.dir = -toward(t.px, target->pos_x);
      } else if (!below) {
        npc.dir = 0;
      }
      if (npc.attack_cooldown <= 0.0f) {
        npc.pos_x = t.px;
        npc.pos_y = t.py;
        _shoot_arrow(npc, *target);
        if (++npc.miss_counter >= 3) npc.miss_counter = -40;
        npc.attack_cooldown = adx > 50 ? 1.1f : 1.5f;
      }
      break;
    }
    default: break;  // a bomber only keeps its distance by the shared rules
  }
}
