// The mind of a living NPC that no player controls: sleep, chat, leaders, dances, fear, panic,
// moods and morale, then the rules of its kind.
#include <array>
#include <cmath>

#include "granul/npc/npc_turn.h"
#include "granul/npc/people.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/world.h"

namespace {
// Decides what an NPC left to itself wants to do, and leaves the answer in its direction, speed,
// timers and flags. _npc_mind runs the stages in a fixed order; the early ones may set
// t.socialising or t.dancing, and either shuts out the target search, disasters, moods and kind
// rules for that turn. Neighbour searches wait for thinking ticks, with the target remembered in
// between. The stages share _world_peace_timer: a sighting or a disaster sets it to zero, which
// wakes sleepers, and falling asleep needs it to be high.
constexpr std::array<Color, 6> DANCE_SPARK_COLORS = {Color::hex(0xFF0000), Color::hex(0xFFFF00), Color::hex(0x00FFFF),
                                                     Color::hex(0x00FF00), Color::hex(0xFF00FF), Color::hex(0xFFFFFF)};

// The hue wraps around, so 1.25 equals 0.25. For hue 0.5, saturation 0.8 and value 1, hh is 3 and
// f is 0, which gives p = 0.2 and q = 1: the colour (0.2, 1, 1).
Color hsv(double h, double s, double v) {
  const double hh = (h - std::floor(h)) * 6.0;
  // The remainder catches a hue just below zero, whose fraction can round up to 1 and make hh
  // exactly 6.
  const int i = static_cast<int>(hh) % 6;
  const double f = hh - std::floor(hh), p = v * (1 - s), q = v * (1 - s * f), u = v * (1 - s * (1 - f));
  double r = v, g = u, b = p;
  switch (i) {
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = u; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = u, g = p, b = v; break;
    case 5: r = v, g = p, b = q; break;
    default: break;
  }
  return Color{static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), 1.0f};
}

int sign_of(int v) { return (v > 0) - (v < 0); }
}  // namespace

void People::_npc_mind(NpcTurn& t) {
  const NpcKind kind = npc_kind(t.npc);
  _npc_mind_lying(t);
  _npc_mind_chat(t);
  if (t.thinking) _npc_mind_leadership(t);
  _npc_mind_celebration_fuse(t);
  _npc_mind_dance(t);
  // Taken after the lying, chat and dance stages, because these are the ones that set the two
  // flags.
  const bool free_mind = !t.dancing && !t.socialising;
  if (t.thinking && free_mind) _npc_mind_contagion(t);
  if (free_mind) {
    if (kind == NpcKind::Medic)
      _run_medic_rules(t);
    else if (kind != NpcKind::Miner)
      _npc_acquire_target(t);
    // Comes after the medic's rules, so its escape direction replaces theirs. The other kinds'
    // rules run later and see the is_fleeing flag it may set.
    _npc_mind_disasters(t);
  }
  if (t.thinking && free_mind && !t.npc.is_fleeing && !t.target) _npc_mind_moods(t);
  // Stands before the return below so that morale can break in the middle of a dance or a chat
  // too.
  _npc_mind_morale(t);
  if (!free_mind) return;
  switch (kind) {
    case NpcKind::Warrior:
    case NpcKind::Archer:
    case NpcKind::Bomber: _run_fighter_rules(t); break;
    case NpcKind::ZombieTank: _run_zombie_tank_rules(t); break;
    case NpcKind::Zombie: _run_zombie_rules(t); break;
    case NpcKind::Miner: _run_miner_rules(t); break;
    case NpcKind::Medic: break;  // its rules ran in place of the target search
  }
}

// Sleep lasts until the peace breaks; injured rest until its timer runs out.
void People::_npc_mind_lying(NpcTurn& t) {
  NpcRecord& npc = t.npc;
  if (!npc.is_lying) return;
  // Comparing with exactly 0.0 works because the timer is assigned that value when an enemy is
  // spotted or a disaster is near.
  if (state_._world_peace_timer == 0.0) {
    npc.lying_timer = 0.0f;
    npc.is_lying = false;
    npc.current_emoji.clear();
    npc.emoji_timer = 0.0f;
    return;
  }
  npc.lying_timer -= NPC_TIMER_STEP;
  npc.dir = 0;
  if (npc.lying_timer <= 0.0f) {
    npc.is_lying = false;
    npc.social_cooldown = 5.0f;
    // Counts the turn of getting up as social, which holds back the kind's rules until the next
    // one.
    t.socialising = true;
  }
}

// A running chat.
void People::_npc_mind_chat(NpcTurn& t) {
  NpcRecord& npc = t.npc;
  if (npc.social_timer > 0.0f) {
    npc.social_timer -= NPC_TIMER_STEP;
    // A chat ends in one of three ways, each with its own pause: time runs out (25 to 45), the
    // partner is gone or dead (15 to 30), or this NPC flees (10). The pause keeps it from starting
    // another at once.
    const NpcRef partner = npc.social_target.lock();
    if (npc.social_timer <= 0.0f) {
      npc.social_timer = 0.0f;
      npc.social_cooldown = static_cast<float>(world_._get_lut_rand_range(25.0, 45.0));
      npc.social_target.reset();
    } else if (partner && partner->alive()) {
      const int gap = partner->pos_x - t.px;
      // More than 8 columns apart, the NPC walks after its partner with an occasional hop; closer,
      // it stops and turns to face them.
      if (std::abs(gap) > 8) {
        npc.dir = sign_of(gap);
        if (world_._get_lut_rand() < 0.1f) npc.vy = -2.0f;
      } else {
        npc.dir = 0;
        npc.last_dir = gap > 0 ? 1 : -1;
        if (world_._get_lut_rand() < 0.12f)
          _set_npc_emoji(npc, world_._get_lut_rand() > 0.5f ? "💬" : npc.social_topic, 1.4);
        if (t.thinking && world_._get_lut_rand() < 0.05f) {
          _for_each_nearby_npc(t.px, t.py, 45.0, [&](const NpcRef& other) {
            if (other->team != npc.team || other == t.self || other == partner) return false;
            if (other->social_timer > 0.0f || other->social_cooldown > 0.0f) return false;
            // The newcomer takes over the remaining time and the topic, so the group finishes at
            // about the same moment.
            other->social_timer = npc.social_timer;
            other->social_target = t.self;
            other->social_topic = npc.social_topic;
            _set_npc_emoji(*other, "👋", 1.2);
            return true;
          });
        }
      }
      t.socialising = true;
    } else {
      npc.social_timer = 0.0f;
      npc.social_cooldown = static_cast<float>(world_._get_lut_rand_range(15.0, 30.0));
    }
  }
  // Dropping the flag here frees the mind in this same turn, so the fleeing NPC gets its escape
  // rules without delay.
  if (npc.is_fleeing && t.socialising) {
    npc.social_timer = 0.0f;
    npc.social_cooldown = 10.0f;
    t.socialising = false;
  }
}

// Five team-mates close together raise a leader, who keeps the others' spirits up.
void People::_npc_mind_leadership(NpcTurn& t) {
  NpcRecord& npc = t.npc;
  if (npc.is_leader) {
    const bool zombies = _has_active_zombies();
    _for_each_nearby_npc(t.px, t.py, 140.0, [&](const NpcRef& other) {
      // The boost is short but renewed on each of the leader's thinking ticks, so it fades soon
      // after the leader is gone. It halves the chance to panic in _npc_mind_disasters.
      if (other != t.self && _is_ally(npc, *other, zombies)) other->morale_boost_timer = 2.0f;
      return false;
    });
    if (state_._ai_tick_count % 30 == 0 && npc.emoji_timer <= 0.0f) _set_npc_emoji(npc, "👑", 2.0);
    return;
  }
  int mates = 0;
  bool leader_found = false;
  _for_each_nearby_npc(t.px, t.py, 100.0, [&](const NpcRef& other) {
    if (other->team != npc.team) return false;
    // Assigns and returns true in one go: one leader of the team in range is enough to rule out a
    // second.
    if (other->is_leader) return leader_found = true;
    ++mates;
    return false;
  });
  if (leader_found || mates < 5) return;
  npc.is_leader = true;
  // Both values grow by the same factor, so the share of health stays the same: 40 of 100 becomes
  // 60 of 150. The is_leader check above keeps this from being applied twice.
  npc.max_hp *= 1.5f;
  npc.hp *= 1.5f;
  npc.knockback_mult *= 0.7f;
  _set_npc_emoji(npc, "👑", 5.0);
}

// fw_timer is the wait before the first firework. The mode is drawn from 0 to 3, and 3 means none,
// so about one celebration in four goes without. recently_celebrated stops the NPC from catching
// the next dance from a neighbour.
void People::_npc_start_celebration(NpcRecord& npc, double fw_timer) {
  npc.dance_timer = 5.0f;
  npc.recently_celebrated = true;
  npc.celebration_mode = static_cast<int>(world_.rng() % 4);
  npc.celebration_fw_timer = static_cast<float>(fw_timer);
  _set_npc_emoji(npc, "😎", 5.0);
}

// A dance caught from a neighbour starts when its fuse burns down.
void People::_npc_mind_celebration_fuse(NpcTurn& t) {
  NpcRecord& npc = t.npc;
  // Zero or less means no fuse is burning, so the celebration starts once, on the tick that takes
  // the timer down to zero.
  if (npc.contagion_wait_timer <= 0.0f) return;
  npc.contagion_wait_timer -= NPC_TIMER_STEP;
  if (npc.contagion_wait_timer <= 0.0f) _npc_start_celebration(npc, world_._get_lut_rand_range(0.3, 1.2));
}

// Waits until the timer has run out, sets off one of three effects at equal odds, then draws a new
// wait of 0.8 to 2.0.
void People::_npc_celebration_fireworks(NpcRecord& npc, int x, int y) {
  if (npc.celebration_fw_timer > 0.0f) {
    npc.celebration_fw_timer -= NPC_TIMER_STEP;
    return;
  }
  switch (world_.rng() % 3) {
    case 0: {
      const Color c = DANCE_SPARK_COLORS[world_.rng() % DANCE_SPARK_COLORS.size()];
      for (int i = 0; i < 12; ++i)
        _add_spark(static_cast<float>(x), static_cast<float>(y - 12),
                   static_cast<float>(world_._get_lut_rand_range(-70, 70)),
                   static_cast<float>(world_._get_lut_rand_range(-190, -70)), c, 0.8f);
      break;
    }
    case 1: _launch_firework(x, y - 5); break;
    default: _explode_firework(x, y - 15, hsv(world_._get_lut_rand(), 0.8, 1.0)); break;
  }
  npc.celebration_fw_timer = static_cast<float>(world_._get_lut_rand_range(0.8, 2.0));
}

// Dancing sways left and right to the NPC's own rhythm, with hops and fireworks.
void People::_npc_mind_dance(NpcTurn& t) {
  NpcRecord& npc = t.npc;
  if (npc.dance_timer <= 0.0f) return;
  npc.dance_timer -= NPC_TIMER_STEP;
  // The id shifts the phase and also sets the tempo, so neighbours do not sway in step: id 7
  // starts 959 ms ahead and turns every 187 ms.
  const std::int64_t m = _npc_clock_msec() + 137LL * npc.id;
  const int id = std::abs(npc.id);
  npc.dir = (m / (180 + id % 50)) % 2 == 0 ? 1 : -1;
  // Hops need ground underfoot, and their strength comes from the id, between -3 and -5: id 7
  // jumps at -4.
  if ((m / (350 + id % 150)) % 2 == 0 && !_can_npc_fit(t.px, t.py + 1, &npc))
    npc.vy = -3.0f - 0.5f * static_cast<float>(id % 5);
  if (npc.celebration_mode != 3) _npc_celebration_fireworks(npc, t.px, t.py);
  // Forgetting the enemy means that the next sighting after the dance is announced afresh.
  // Clearing the social timer ends a running chat.
  npc.has_spotted_enemy = false;
  npc.social_timer = 0.0f;
  t.dancing = true;
}

// Dances and fear spread among team-mates.
void People::_npc_mind_contagion(NpcTurn& t) {
  NpcRecord& npc = t.npc;
  _for_each_nearby_npc(t.px, t.py, 80.0, [&](const NpcRef& other) {
    if (other->team != npc.team || other == t.self) return false;
    // Dancing in its last second is no longer catching. The roll is made per dancing neighbour, so
    // a bigger crowd is harder to resist.
    if (t.can_celebrate() && other->dance_timer > 1.0f && !npc.recently_celebrated) {
      if (world_._get_lut_rand() < 0.35f && npc.contagion_wait_timer <= 0.0f) {
        npc.contagion_wait_timer = static_cast<float>(world_._get_lut_rand_range(0.4, 2.0));
        return true;
      }
      return false;
    }
    if (t.can_flee() && other->is_fleeing && is_panic_emoji(other->current_emoji) && !npc.is_fleeing &&
        world_._get_lut_rand() < npc.cowardice) {
      npc.is_fleeing = true;
      // The emoji is copied because it is what passes the fear on: a neighbour reacts only to
      // someone fleeing under a panic emoji.
      _set_npc_emoji(npc, other->current_emoji, 2.0);
      return true;
    }
    return false;
  });
}

// The closest enemy, searched on thinking ticks and remembered in between.
void People::_npc_acquire_target(NpcTurn& t) {
  NpcRecord& npc = t.npc;
  if (t.thinking) {
    t.target = _find_closest_enemy(npc, 250.0);
    npc.cached_target = t.target;
  } else {
    t.target = npc.cached_target.lock();
  }
  // An NPC with a target but broken morale takes neither branch, so it raises no alarm and does
  // not celebrate either.
  if (t.target && !npc.morale_broken) {
    npc.recently_celebrated = false;
    npc.contagion_wait_timer = 0.0f;
    // The flag limits the alarm to once per fight, since the target is found again turn after
    // turn.
    if (!npc.has_spotted_enemy) {
      _set_npc_emoji(npc, npc.is_leader ? "📣" : "❗", 1.2);
      npc.has_spotted_enemy = true;
      state_._world_peace_timer = 0.0;
      // A leader marks the team-mates in range as having spotted the enemy, which also keeps them
      // from raising their own alarm.
      if (npc.is_leader)
        _for_each_nearby_npc(t.px, t.py, 150.0, [&](const NpcRef& other) {
          if (other->team == npc.team && !other->has_spotted_enemy) {
            other->has_spotted_enemy = true;
            _set_npc_emoji(*other, "❗", 1.0);
          }
          return false;
        });
    }
  } else if (!t.target && npc.has_spotted_enemy) {
    // The fight is over.
    if (t.can_celebrate() && world_._get_lut_rand() < 0.4f) _npc_start_celebration(npc, 0.1);
    npc.has_spotted_enemy = false;
  }
}

bool People::_npc_tsunami_wave_x(double& wave_x) const {
  // While a tsunami is on, its wave's centre column.
  const NpcSurroundings s = _surroundings();
  // wave_x stays untouched on false, so callers may read it only after true.
  if (s.tsunami <= 0) return false;
  wave_x = s.wave_x;
  return true;
}

// Tornadoes, tsunamis and strong quakes make NPCs run.
void People::_npc_mind_disasters(NpcTurn& t) {
  NpcRecord& npc = t.npc;
  bool near = false, has_point = false;
  double flee_x = 0.0, wave_x = 0.0;
  const NpcSurroundings s = _surroundings();
  if (s.tornado > 0 && std::abs(t.px - s.tornado_x) <= 180.0) near = has_point = true, flee_x = s.tornado_x;
  // Tested after the tornado, so when both are near the NPC runs from the wave. A quake alone sets
  // no point to run from.
  if (_npc_tsunami_wave_x(wave_x) && std::abs(t.px - wave_x) <= 220.0) near = has_point = true, flee_x = wave_x;
  if (s.quake >= 2) near = true;
  if (near && t.can_panic()) {
    state_._world_peace_timer = 0.0;
    if (!npc.is_fleeing) {
      // A cowardice of 0.4 gives 0.72, or 0.36 with a leader's boost. The roll is repeated each
      // free turn while the danger lasts, so even brave ones may give way in time.
      double chance = 1.8 * npc.cowardice;
      if (npc.morale_boost_timer > 0.0f) chance *= 0.5;
      if (world_._get_lut_rand() < chance) {
        npc.is_fleeing = true;
        _set_npc_emoji(npc, PANIC_EMOJI[world_.rng() % PANIC_EMOJI.size()], 2.5);
      }
    }
    if (npc.is_fleeing) {
      if (has_point)
        npc.dir = t.px > flee_x ? 1 : -1;
      else if (world_._get_lut_rand() < 0.02f)
        npc.dir = world_._get_lut_rand() > 0.5f ? 1 : -1;
    }
  } else if (!near && npc.is_fleeing && !npc.morale_broken && !is_panic_emoji(npc.current_emoji)) {
    npc.is_fleeing = false;
  }
}

// Idle moods, chats, yawns and sleep.
void People::_npc_mind_moods(NpcTurn& t) {
  NpcRecord& npc = t.npc;
  // This one draw serves the whole chain and the boredom test further down, so the bounds overlap
  // on purpose of order: at 0.12 the NPC looks for metal first and, finding none, for fire.
  // Testing c before any_cell skips the scan of 25 or 36 cells on most ticks.
  const float c = world_._get_lut_rand();
  const auto any_cell = [&](std::initializer_list<int> offsets, std::initializer_list<int> ids) {
    for (int oy : offsets)
      for (int ox : offsets) {
        const int id = world_._get_cell(t.px + ox, t.py + oy);
        for (int want : ids)
          if (id == want) return true;
      }
    return false;
  };
  if (_surroundings().rain > 0 && c < 0.1f)
    _set_npc_emoji(npc, "☔", 3.0);
  else if (c < 0.15f && any_cell({-6, -3, 0, 3, 6}, {mat::METAL, mat::ELECTRICITY, mat::VOLCANO}))
    _set_npc_emoji(npc, "🤩", 2.0);
  else if (c < 0.2f && any_cell({-5, -3, -1, 1, 3, 5}, {mat::FIRE, mat::LAVA}))
    _set_npc_emoji(npc, "😰", 1.5);

  // Boredom raises the chance to look for a chat from 1.2 to 20 percent.
  const float chance = npc.recently_bored ? 0.2f : 0.012f;
  bool chatted = false;
  if (t.can_socialize() && world_._get_lut_rand() < chance && npc.social_cooldown <= 0.0f) {
    const bool zombies = _has_active_zombies();
    NpcRef partner;
    _for_each_nearby_npc(t.px, t.py, 42.0, [&](const NpcRef& other) {
      if (other == t.self || !_is_ally(npc, *other, zombies) || std::abs(other->vx) >= 0.2f) return false;
      if (other->dance_timer > 0.0f || other->social_cooldown > 0.0f || other->is_lying) return false;
      partner = other;
      return true;
    });
    if (partner) {
      const float length = static_cast<float>(world_._get_lut_rand_range(3.0, 5.0));
      const std::string_view topic = NPC_CHAT_TOPICS[world_.rng() % NPC_CHAT_TOPICS.size()];
      // Both sides get the same length and topic and point at each other, because each runs the
      // chat from its own record. The links are weak, so neither keeps the other alive.
      for (NpcRecord* r : {&npc, partner.get()}) {
        r->social_timer = length;
        r->social_topic = std::string(topic);
        r->recently_bored = false;
        _set_npc_emoji(*r, "👋", 1.2);
      }
      npc.social_target = partner;
      partner->social_target = t.self;
      chatted = true;
    }
  }
  if (!chatted) {
    if (npc.social_cooldown <= 0.0f && c < 0.25f) {
      if (world_._get_lut_rand() < 0.05f && !npc.recently_bored) {
        _set_npc_emoji(npc, "🥱", 2.0);
        npc.recently_bored = true;
      }
      // A leader has to pass a second roll, which cuts the chance from 25 to 3.75 percent.
      if (t.can_sleep() && state_._world_peace_timer > NPC_SLEEP_PEACE && world_._get_lut_rand() < 0.25f &&
          (!npc.is_leader || world_._get_lut_rand() < 0.15f)) {
        npc.is_lying = true;
        // Long enough to count as no end; the sleeper gets up when _npc_mind_lying finds the peace
        // timer at zero.
        npc.lying_timer = 9999.0f;
        _set_npc_emoji(npc, "😴", 9999.0);
        npc.recently_bored = false;
      }
    } else if (world_._get_lut_rand() < 0.01f) {
      npc.recently_bored = false;
    }
  }
  // Rest for the badly hurt does not wait for a long peace and ends by its own timer after 3 to 6.
  if (t.can_sleep() && npc.hp < 0.2f * npc.max_hp && world_._get_lut_rand() < 0.03f) {
    npc.is_lying = true;
    npc.lying_timer = static_cast<float>(world_._get_lut_rand_range(3.0, 6.0));
    _set_npc_emoji(npc, "🤕", 2.5);
  }
}

// At a third of its hit points an NPC's morale breaks; a coward runs crying.
void People::_npc_mind_morale(NpcTurn& t) {
  NpcRecord& npc = t.npc;
  if (!t.can_flee() || npc.hp > 0.3f * npc.max_hp || npc.morale_broken) return;
  // Set before the roll, so courage is tested once per break. Those who pass stay and fight with
  // broken morale until a medic restores it.
  npc.morale_broken = true;
  if (world_._get_lut_rand() >= npc.cowardice) return;
  npc.is_fleeing = true;
  _set_npc_emoji(npc, "😭", 3.0);
  const int tx = npc.dir == -1 ? t.px + 1 : t.px;
  if (world_._get_cell(tx, t.py) == mat::EMPTY) world_._set_cell(tx, t.py, mat::WATER);
}
