#pragma once
// NPC kinds: body boxes, permissions, sprite materials, and the strings the behaviour shows.
#include <array>
#include <string_view>

#include "granul/npc/npc_state.h"

NpcKind npc_kind_of(std::string_view type);
std::string_view npc_type_name(NpcKind kind);
inline NpcKind npc_kind(const NpcRecord& npc) { return npc.type.kind(); }

inline bool npc_is_zombie_kind(NpcKind k) { return k == NpcKind::Zombie || k == NpcKind::ZombieTank; }

// Body box: the cells, with "pos" as the top-left, the NPC occupies for fit tests.
struct NpcBox {
  int w = 2, h = 5;
};
inline NpcBox npc_box(const NpcRecord& npc) {
  return npc_kind(npc) == NpcKind::ZombieTank ? NpcBox{3, 6} : NpcBox{2, 5};
}

// The people menu's ids: with one selected, a press places that kind. The id after each also
// selects it (it is the kind's first sprite material).
constexpr int NPC_MENU_WARRIOR = 1000;
constexpr int NPC_MENU_ARCHER = 1010;
constexpr int NPC_MENU_MINER = 1020;
constexpr int NPC_MENU_MEDIC = 1040;
constexpr int NPC_MENU_ZOMBIE = 1050;
constexpr int NPC_MENU_ZOMBIE_TANK = 1060;

// The kind an NPC menu id places (a warrior for any other id).
NpcKind npc_kind_for_menu_id(int mat_id);

// Permissions and combat presentation of a kind.
struct NpcProfile {
  std::string_view type;
  bool can_socialize, can_sleep, can_celebrate, can_flee, can_panic_disaster;
  std::string_view attack_sound;
  std::string_view hit_emoji;
};
extern const std::array<NpcProfile, 6> NPC_PROFILES;
// The row of a kind; null for kinds without one (the bomber), which may do everything.
const NpcProfile* npc_profile(const NpcRecord& npc);

// Sprite roles of a kind, as material ids.
struct NpcSpriteRoles {
  int head, skin, torso, shoes, band;
};
NpcSpriteRoles npc_sprite_roles(const NpcRecord& npc);
// The id a whole sprite takes while it flashes.
int npc_status_material(const NpcRecord& npc);

constexpr int NPC_ID_FIRST = 1000;
constexpr int NPC_TEAM_BAND_ID = 1004;  // + team
constexpr int MEDIC_CROSS_ID = 1041;
constexpr int ARROW_ID = 1012;
constexpr int NPC_STATUS_ACID = 1030;
constexpr int NPC_STATUS_FIRE = 1031;
constexpr int NPC_STATUS_EXPLOSIVE = 1032;
constexpr int NPC_STATUS_HIT = 1033;
constexpr int NPC_STATUS_DEAD = 1034;
constexpr int NPC_STATUS_ELECTRIC = 1035;

// Panic bubbles of fear and disasters.
constexpr std::array<std::string_view, 4> PANIC_EMOJI = {"😱", "😰", "🏃", "😨"};
bool is_panic_emoji(std::string_view text);

// Chat topics.
extern const std::array<std::string_view, 29> NPC_CHAT_TOPICS;

// Timing and reach of the behaviour loop.
constexpr double NPC_TICK_SECONDS = 0.05;
constexpr float NPC_TIMER_STEP = 0.05f;  // every record timer falls by this per tick
constexpr int NPC_THINK_PERIOD = 6;
constexpr double NPC_THINK_PEACE_GAIN = 0.3;
constexpr double NPC_SLEEP_PEACE = 120.0;
constexpr std::size_t MAX_NPCS_FOR_BLAST_SPAWN = 100;
constexpr int NPC_PLACE_MAX_RING = 14;
// Velocity bound per axis, so one physics step never walks more than this many cells.
constexpr float NPC_MAX_SPEED = 8.0f;
