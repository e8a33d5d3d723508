#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "granul/npc/npc_ref.h"
#include "granul/npc/stored_state.h"

// Team numbers; bands are drawn in id 1004 + team.
constexpr int TEAM_RED = 0;
constexpr int TEAM_BLUE = 1;
constexpr int TEAM_YELLOW = 2;
constexpr int TEAM_GREEN = 3;
constexpr int TEAM_ZOMBIES = -1;

enum class NpcKind { Warrior, Archer, Miner, Medic, Zombie, ZombieTank, Bomber };

// The record's "type": its stored name, and the kind the behaviour branches on without
// comparing strings. An unknown name keeps its text and behaves as a warrior.
class NpcType {
 public:
  NpcType() = default;
  NpcType(std::string_view name) { *this = name; }
  NpcType(const char* name) : NpcType(std::string_view(name)) {}
  NpcType(const std::string& name) : NpcType(std::string_view(name)) {}
  NpcType& operator=(std::string_view name);
  NpcType& operator=(const char* name) { return *this = std::string_view(name); }
  NpcType& operator=(const std::string& name) { return *this = std::string_view(name); }
  const std::string& str() const { return name_; }
  operator const std::string&() const { return name_; }
  NpcKind kind() const { return kind_; }
  bool operator==(std::string_view other) const { return name_ == other; }
  bool operator==(const char* other) const { return name_ == other; }
  bool operator==(const std::string& other) const { return name_ == other; }
  bool operator==(const NpcType& other) const { return name_ == other.name_; }
  friend std::ostream& operator<<(std::ostream& os, const NpcType& t) { return os << t.name_; }

 private:
  std::string name_ = "warrior";
  NpcKind kind_ = NpcKind::Warrior;
};

// What last hurt an NPC, for the colour of its flash.
enum class NpcHit { None, Normal, Acid, Fire, Explosive, Electric, Unknown };
struct NpcHitNames {
  static constexpr std::array<std::string_view, 6> names = {"none", "normal", "acid", "fire", "explosive", "electric"};
  static constexpr std::string_view initial = "none";
};
using NpcHitType = StoredState<NpcHit, NpcHitNames>;

// A miner's plan: dig a ramp down, a gallery along, or (near the bottom) lay a floor of TNT.
enum class MineState { Ramp, Gallery, Saboteur, Unknown };
struct MineStateNames {
  static constexpr std::array<std::string_view, 3> names = {"ramp", "gallery", "saboteur"};
  static constexpr std::string_view initial = "ramp";
};
using NpcMineState = StoredState<MineState, MineStateNames>;

// One NPC. Field names are the stored keys; reals are the values the behaviour counts with.
struct NpcRecord {
  // Set when the record is created.
  int id = 0;
  NpcType type;  // "warrior", "archer", "miner", "medic", "zombie", "zombie_tank", "bomber"
  int team = TEAM_RED;
  int pos_x = 0;  // top-left cell of the body box
  int pos_y = 0;
  int dir = 0;  // -1, 0 (standing) or +1
  float hp = 100.0f;
  float max_hp = 100.0f;
  float atk_dmg = 1.0f;
  float knockback_mult = 1.0f;
  float cowardice = 0.3f;
  float precision = 0.0f;
  float heal_power = 25.0f;
  bool is_fire_variant = false;
  float attack_cooldown = 0.0f;
  int hit_flash = 0;
  NpcHitType hit_type;  // "none", "normal", "acid", "fire", "explosive", "electric"
  float vx = 0.0f;      // cells per NPC tick, y downward
  float vy = 0.0f;
  int fall_depth = 0;
  float stuck_timer = 0.0f;
  int last_pos_x = 0;
  float emoji_timer = 0.0f;
  std::string current_emoji;
  bool has_spotted_enemy = false;
  int miss_counter = 0;
  float dig_timer = 0.0f;
  NpcMineState mine_state;  // "ramp", "gallery" or "saboteur"
  float state_steps = 25.0f;
  std::int64_t last_dig_time = 0;
  int spawn_y = 0;
  float idle_emote_timer = 2.0f;

  // Added by behaviour; the defaults are what an absent key reads as.
  int last_dir = 1;
  std::optional<int> last_render_x;  // absent: the current position
  std::optional<int> last_render_y;
  bool last_render_lying = false;
  bool is_lying = false;
  float lying_timer = 0.0f;
  float social_timer = 0.0f;
  float social_cooldown = 0.0f;
  NpcLink social_target;
  std::string social_topic = "🍎";
  bool recently_bored = false;
  bool is_leader = false;
  float morale_boost_timer = 0.0f;
  float dance_timer = 0.0f;
  bool recently_celebrated = false;
  int celebration_mode = 0;
  float celebration_fw_timer = 0.0f;
  float contagion_wait_timer = 0.0f;
  bool is_fleeing = false;
  bool morale_broken = false;
  bool zombie_infected = false;
  bool zombie_checked = false;
  NpcLink cached_target;
  NpcLink cached_closest_enemy;
  NpcLink cached_closest_ally;
  float cached_ally_dist = 999.0f;
  int bump_counter = 0;
  int saboteur_start_x = 0;
  int saboteur_bounces = 0;
  float manual_dig_timer = 0.0f;

  bool alive() const { return hp > 0.0f; }
  int render_x() const { return last_render_x.value_or(pos_x); }
  int render_y() const { return last_render_y.value_or(pos_y); }
};

constexpr int SPATIAL_CELL_SIZE = 32;

// What the people feel of the disasters: the levels (0-3) and where the funnel and the wave
// are. The people never ask the disasters; the game wires `surroundings` to them.
struct NpcSurroundings {
  int rain = 0, acid_rain = 0, quake = 0, tornado = 0, tsunami = 0, bomber = 0;
  float tornado_x = 0.0f;  // the funnel's column
  float wave_x = 0.0f;     // the tsunami wave's centre column
};

struct NpcState {
  std::vector<NpcRef> active_npcs;  // alive or in their death flash, in creation order
  NpcRef controlled_npc;            // the player-controlled NPC, if any
  int selected_team = 0;            // team the NPC panel gives to new NPCs
  int _npc_id_counter = 0;
  bool _cached_has_zombies = false;  // any living zombie, as _update_zombie_presence last saw

  // Buckets of 32 x 32 cells, row-major; rebuilt on even frames before the step.
  std::vector<std::vector<NpcRef>> npc_spatial_grid;
  int spatial_grid_w = 0;
  int spatial_grid_h = 0;

  double npc_update_timer = 0.0;  // the NPC tick clock
  int _ai_tick_count = 0;
  // Seconds of peace the minds count while thinking; a fight, a blast or the pointer ends it.
  double _world_peace_timer = 0.0;
};
