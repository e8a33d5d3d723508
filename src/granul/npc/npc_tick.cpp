// The NPC tick: every 0.05 s each NPC takes its turn, in list order.
#include <algorithm>
#include <array>
#include <map>

#include "granul/npc/npc_turn.h"
#include "granul/npc/people.h"
#include "granul/sim/cell_access.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/world.h"

namespace {
constexpr Color ACID_SPARK_COLOR = Color::hex(0x39FF14);
constexpr Color FIRE_SPARK_COLOR = Color::hex(0xFF8200);
constexpr Color ELECTRIC_SPARK_COLOR = Color::hex(0x00FFFF);
// Offsets from the top-left body cell as {dx, dy}. Columns -1 and 2 flank the two-wide standing
// body, and row 5 lies just under its feet.
constexpr int PROBES[7][2] = {{0, 0}, {1, 2}, {0, 4}, {0, 5}, {1, 5}, {-1, 2}, {2, 2}};
constexpr std::int64_t ELECTRIC_FLAGS =
    GranulMaterial::ELECTRICITY | GranulMaterial::CONDUCTOR | GranulMaterial::ELECTRIC_ACTIVATED;

// The bubbles an NPC may show this tick, at most nine, kept on the stack: every NPC chooses
// every tick.
class BubbleChoices {
 public:
  // There is room for nine entries and the index is not checked; the fullest path through
  // _npc_choose_bubble adds seven. Entries are views, so the text must outlive the choice, as
  // string literals do.
  void push_back(std::string_view e) { items_[n_++] = e; }
  std::size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  std::string_view operator[](std::size_t i) const { return items_[i]; }

 private:
  std::array<std::string_view, 9> items_{};
  std::size_t n_ = 0;
};
}  // namespace

void People::_process_npcs(double delta) {
  state_.npc_update_timer += delta;
  if (state_.npc_update_timer < NPC_TICK_SECONDS) return;
  // Starting again from zero drops any overshoot, so a delta of 0.2 s runs one tick and not four.
  state_.npc_update_timer = 0.0;

  std::map<int, int> living_per_team;
  int living = 0;
  for (const NpcRef& npc : state_.active_npcs)
    if (npc && npc->alive()) {
      ++living_per_team[npc->team];
      ++living;
    }
  // A leader needs at least 70% of the living and a living rival team. Dominance also fails if
  // another team has more than ten: 40 against 12 leads with 77%, yet the 12 cancel it, while 40
  // against 8 dominates.
  int winning_team = -1;
  if (living_per_team.size() > 1)
    for (const auto& [team, count] : living_per_team)
      if (count >= 0.7 * living) winning_team = team;
  bool dominance = winning_team != -1;
  for (const auto& [team, count] : living_per_team)
    if (team != winning_team && count > 10) dominance = false;

  ++state_._ai_tick_count;

  std::vector<std::size_t> dead;
  // A turn may add records (blast spawns); those wait for the next tick.
  const std::size_t count = state_.active_npcs.size();
  for (std::size_t i = 0; i < count; ++i) {
    const NpcRef npc = state_.active_npcs[i];  // a copy: the turn may grow the list
    if (!npc) continue;
    bool died = false;
    _npc_take_turn(npc, winning_team, dominance, died);
    if (died) dead.push_back(i);
  }
  // Indices were collected in ascending order, so erasing from the back keeps the remaining ones
  // valid: with 2 and 5 dead, removing 2 first would shift 5 to 4.
  for (auto it = dead.rbegin(); it != dead.rend(); ++it)
    state_.active_npcs.erase(state_.active_npcs.begin() + static_cast<std::ptrdiff_t>(*it));
  // An erase in one turn may have cleared cells of a neighbour.
  for (const NpcRef& npc : state_.active_npcs)
    if (npc) _draw_npc_pixels(*npc);
}

void People::_npc_choose_bubble(NpcRecord& npc, bool winning, bool losing) {
  BubbleChoices c;
  if (!npc.alive()) {
    c.push_back("💀");
  } else {
    if (npc.is_fleeing) c.push_back("😭");
    if (npc.dance_timer > 0.0f) c.push_back("🎵");
    if (losing) {
      c.push_back("😱");
    } else if (npc.has_spotted_enemy) {
      c.push_back("😡");
      if (winning) c.push_back("😎");
    }
    if (npc.mine_state == MineState::Saboteur) {
      c.push_back("⭐");
      c.push_back("😄");
    }
    if (npc.is_lying) c.push_back(npc.hp < 0.3f * npc.max_hp ? "🤕" : "😴");
    if (!npc.is_lying && !npc.has_spotted_enemy && !losing && npc_kind(npc) != NpcKind::Zombie) {
      c.push_back("👀");
      if (winning) c.push_back("😎");
    }
  }
  // While the timer runs, the bubble already showing is kept and the choices gathered above are
  // dropped.
  if (npc.emoji_timer > 0.0f) {
    npc.emoji_timer -= NPC_TIMER_STEP;
    return;
  }
  // Several choices take turns, one second each: with three of them, 7400 ms gives 7 % 3 = 1, the
  // second. The eyes alone show only for the first of every three seconds.
  const std::int64_t ms = _npc_clock_msec();
  if (c.size() == 1 && c[0] == "👀")
    npc.current_emoji = ms % 3000 < 1000 ? "👀" : "";
  else if (!c.empty())
    npc.current_emoji = std::string(c[static_cast<std::size_t>(ms / 1000) % c.size()]);
  else
    npc.current_emoji.clear();
}

// The order matters: the sprite is lifted from its old place, the surroundings do their damage,
// mind and movement work on t.px and t.py, and the body is painted at the result. A finished death
// is only reported through died; _process_npcs removes the record after the loop.
void People::_npc_take_turn(const NpcRef& ref, int winning_team, bool dominance, bool& died) {
  NpcRecord& npc = *ref;
  NpcTurn t(ref, npc_profile(npc));
  t.controlled = ref == state_.controlled_npc;
  const bool winning = dominance && npc.team == winning_team;
  const bool losing = dominance && npc.team != winning_team;

  _npc_choose_bubble(npc, winning, losing);
  // The countdown runs before this turn's damage, so a new hit keeps its full flash count until
  // the next turn. The hit type lasts exactly as long as the flash.
  if (npc.hit_flash > 0 && --npc.hit_flash == 0) npc.hit_type = NpcHit::None;
  // With the body lifted first, the damage probes inside the box do not read the NPC's own cells.
  _draw_npc_pixels(npc, 0);
  _check_npc_environment_damage(npc);
  _roll_zombie_infection(npc);

  t.px = npc.pos_x;
  t.py = npc.pos_y;
  if (npc.alive()) {
    for (float* timer : {&npc.attack_cooldown, &npc.social_cooldown, &npc.morale_boost_timer})
      if (*timer > 0.0f) *timer -= NPC_TIMER_STEP;
    // The id offsets the turn to think, so NPCs with different remainders think in different ticks
    // and the cost is spread. Each living thinker adds to the peace timer, so it grows faster with
    // a larger population.
    t.thinking = npc.id % NPC_THINK_PERIOD == state_._ai_tick_count % NPC_THINK_PERIOD;
    if (t.thinking) state_._world_peace_timer += NPC_THINK_PEACE_GAIN;
    if (!t.controlled) _npc_mind(t);
  }
  _npc_move(t);
  // The working position wins over any change made to "pos" during the turn (a lunge, say).
  npc.pos_x = t.px;
  npc.pos_y = t.py;
  _draw_npc_pixels(npc);

  // A dead NPC stays listed until its flash has run out, so the corpse is still drawn and moved. A
  // killing blast that sets hit_flash to 12 leaves it for twelve turns if nothing renews the
  // flash.
  if (!npc.alive() && npc.hit_flash <= 0) {
    _draw_npc_pixels(npc, 0);
    _play_action_sound("npc_death");
    // A dying saboteur leaves two rows of fire up to five columns wide, one directly above the
    // standing body and one directly below it.
    if (npc_kind(npc) == NpcKind::Miner && npc.mine_state == MineState::Saboteur)
      for (int x = t.px - 2; x <= t.px + 2; ++x)
        if (x >= 0 && x < world_.grid_width) {
          world_._set_cell(x, t.py + 5, mat::FIRE);
          world_._set_cell(x, t.py - 1, mat::FIRE);
        }
    npc.current_emoji.clear();
    died = true;
  }
}

// Damage adds up over the probes, with no early exit when hp reaches zero: seven acid cells cost
// 24.5 hp in one turn. The player-controlled NPC takes half.
bool People::_check_npc_environment_damage(NpcRecord& npc) {
  if (!npc.alive()) return false;
  const float f = state_.controlled_npc.get() == &npc ? 0.5f : 1.0f;
  bool hurt = false;
  // An empty type leaves hit_type as it was, which suffocation uses because it has no type of its
  // own.
  const auto hit = [&](float amount, int flash, std::optional<NpcHit> type) {
    npc.hp -= amount;
    npc.hit_flash = flash;
    if (type) npc.hit_type = *type;
    hurt = true;
  };
  for (const auto& probe : PROBES) {
    const int x = npc.pos_x + probe[0], y = npc.pos_y + probe[1];
    if (!world_._in_playfield(x, y)) continue;
    const std::size_t idx = static_cast<std::size_t>(y) * world_.grid_width + x;
    const std::int64_t tags = cell_load(world_.tags_array, idx);
    if (tags & GranulMaterial::ACID) {
      hit(3.5f * f, 5, NpcHit::Acid);
      if (world_._get_lut_rand() < 0.4f)
        _add_spark(static_cast<float>(x + world_._get_lut_rand_range(-2, 2)), static_cast<float>(y),
                   static_cast<float>(world_._get_lut_rand_range(-10, 10)),
                   static_cast<float>(world_._get_lut_rand_range(-40, -20)), ACID_SPARK_COLOR, 0.6f);
    } else if (tags & GranulMaterial::INCENDIARY) {
      // Fire does not go through hit, so that an acid flash keeps its type and count while the
      // burn still costs hp.
      npc.hp -= 1.2f * f;
      hurt = true;
      if (npc.hit_type.value() != NpcHit::Acid) {
        npc.hit_flash = 5;
        npc.hit_type = NpcHit::Fire;
      }
      if (world_._get_lut_rand() < 0.3f)
        _add_spark(static_cast<float>(x), static_cast<float>(y),
                   static_cast<float>(world_._get_lut_rand_range(-15, 15)),
                   static_cast<float>(world_._get_lut_rand_range(-35, -15)), FIRE_SPARK_COLOR, 0.5f);
    }
    // The charge word holds curing time, heat and fuel for other materials: only electric
    // materials shock, and a volcano's word is its heat.
    const bool electric = (tags & ELECTRIC_FLAGS) && !mat::is_volcano_family(cell_id(cell_load(world_.cells, idx)));
    // This test stands apart from the acid and fire branches, so a charged cell can shock and burn
    // in the same probe.
    if (electric && cell_load(world_.charge_array, idx) > 50) {
      hit(2.5f * f, 5, NpcHit::Electric);
      if (world_._get_lut_rand() < 0.4f)
        _add_spark(static_cast<float>(x), static_cast<float>(y),
                   static_cast<float>(world_._get_lut_rand_range(-20, 20)),
                   static_cast<float>(world_._get_lut_rand_range(-40, -10)), ELECTRIC_SPARK_COLOR, 0.4f);
    }
  }
  // Suffocation: no air in the ring just outside the body box.
  const NpcBox box = npc_box(npc);
  // For a 2 x 5 box the ring has 4 x 7 - 10 = 18 cells, corners included. A single cell of air,
  // smoke or steam is enough and ends both loops.
  bool air = false;
  for (int dy = -1; dy <= box.h && !air; ++dy)
    for (int dx = -1; dx <= box.w && !air; ++dx) {
      if (dx >= 0 && dx < box.w && dy >= 0 && dy < box.h) continue;
      const int id = world_._get_cell(npc.pos_x + dx, npc.pos_y + dy);
      air = id == mat::EMPTY || id == mat::SMOKE || id == mat::STEAM;
    }
  // f is below 1 only for the controlled NPC, which loses 1 hp here and not 3.
  if (!air) hit(f < 1.0f ? 1.0f : 3.0f, 4, std::nullopt);
  if (hurt) _play_action_sound("damage_npc", 0.4);
  return hurt;
}
