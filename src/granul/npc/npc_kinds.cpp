// The kinds of NPC as tables: permissions, sprite materials and menu ids.
#include "granul/npc/npc_kinds.h"

#include <algorithm>

namespace {
// Translates between the forms a kind takes: name, enum value, menu id, permission row and sprite
// materials. KIND_NAMES serves the name lookup in both directions, and NpcType stores the text and
// its enum together, so behaviour can switch on the enum without comparing strings. Unknown names
// and menu ids fall back to the warrior, whereas npc_profile gives null for a bomber, which its
// callers must check.
struct KindName {
  NpcKind kind;
  std::string_view name;
};
// A kind without a row here would be read back from its name as a warrior, and be named as one.
constexpr KindName KIND_NAMES[] = {
    {NpcKind::Warrior, "warrior"}, {NpcKind::Archer, "archer"}, {NpcKind::Miner, "miner"},
    {NpcKind::Medic, "medic"},     {NpcKind::Zombie, "zombie"}, {NpcKind::ZombieTank, "zombie_tank"},
    {NpcKind::Bomber, "bomber"},
};
}  // namespace

NpcKind npc_kind_of(std::string_view type) {
  for (const KindName& k : KIND_NAMES)
    if (k.name == type) return k.kind;
  return NpcKind::Warrior;  // an unknown kind walks and fights as a warrior
}

NpcType& NpcType::operator=(std::string_view name) {
  // The text is kept as given even when it is unknown; only kind_ falls back to Warrior.
  name_ = std::string(name);
  kind_ = npc_kind_of(name);
  return *this;
}

std::string_view npc_type_name(NpcKind kind) {
  for (const KindName& k : KIND_NAMES)
    if (k.kind == kind) return k.name;
  return "warrior";
}

NpcKind npc_kind_for_menu_id(int mat_id) {
  // Both ids of a pair count: 1010 and 1011 give an archer. The warrior's own 1000 goes through
  // the default.
  switch (mat_id) {
    case NPC_MENU_ARCHER:
    case NPC_MENU_ARCHER + 1: return NpcKind::Archer;
    case NPC_MENU_MINER:
    case NPC_MENU_MINER + 1: return NpcKind::Miner;
    case NPC_MENU_MEDIC:
    case NPC_MENU_MEDIC + 1: return NpcKind::Medic;
    case NPC_MENU_ZOMBIE:
    case NPC_MENU_ZOMBIE + 1: return NpcKind::Zombie;
    case NPC_MENU_ZOMBIE_TANK:
    case NPC_MENU_ZOMBIE_TANK + 1: return NpcKind::ZombieTank;
    default: return NpcKind::Warrior;
  }
}

// clang-format off
const std::array<NpcProfile, 6> NPC_PROFILES = {{
    // type          social sleep  celeb  flee   panic  attack sound          hit emoji
    {"warrior",      true,  true,  true,  true,  true,  "warrior_attack",     "⚔️"},
    {"archer",       true,  true,  true,  true,  true,  "archer_shoot",       "🏹"},
    {"miner",        true,  true,  true,  true,  true,  "miner_dig",          "⚒️"},
    {"medic",        true,  true,  true,  true,  true,  "medic_heal",         "💚"},
    {"zombie",       false, false, false, false, false, "zombie_attack",      "🧟"},
    {"zombie_tank",  false, false, false, false, false, "zombie_tank_melee",  "🧟"},
}};

// The count is part of the type declared in the header, so adding a topic means changing both
// places.
const std::array<std::string_view, 29> NPC_CHAT_TOPICS = {
    "🍎", "🧪", "🔥", "🏠", "⚔️", "💎", "🌧️", "🌳", "⚡", "📜", "💰", "👑", "🗣️", "🍻", "🐺",
    "💀", "🗺️", "🏹", "🛡️", "🔮", "👁️", "☄️", "🍄", "🗝️", "🍞", "⚒️", "⚖️", "🐎", "🕯️"};
// clang-format on

const NpcProfile* npc_profile(const NpcRecord& npc) {
  // The indexes follow the row order of NPC_PROFILES. Moving a row without changing them would
  // give a kind another's permissions and sounds.
  switch (npc_kind(npc)) {
    case NpcKind::Warrior: return &NPC_PROFILES[0];  // unknown names too: the same permissions
    case NpcKind::Archer: return &NPC_PROFILES[1];
    case NpcKind::Miner: return &NPC_PROFILES[2];
    case NpcKind::Medic: return &NPC_PROFILES[3];
    case NpcKind::Zombie: return &NPC_PROFILES[4];
    case NpcKind::ZombieTank: return &NPC_PROFILES[5];
    case NpcKind::Bomber: break;
  }
  return nullptr;
}

NpcSpriteRoles npc_sprite_roles(const NpcRecord& npc) {
  // Teams outside 0 to 3 borrow the nearest band: team -1 gets 1004 like team 0, and team 3 gets
  // 1007.
  const int band = NPC_TEAM_BAND_ID + std::clamp(npc.team, 0, 3);
  switch (npc_kind(npc)) {
    case NpcKind::Archer: return {1011, 1013, 1014, 1015, band};
    case NpcKind::Miner: return {1021, 1022, 1023, 1024, band};
    case NpcKind::Medic: return {1044, 1042, 1043, 1045, band};
    // Zombies have a fixed last id in place of the team band, so their team does not show in the
    // sprite.
    case NpcKind::Zombie: return {1051, 1051, 1052, 1054, 1053};
    case NpcKind::ZombieTank: return {1061, 1061, 1062, 1064, 1063};
    case NpcKind::Warrior:
    case NpcKind::Bomber: break;
  }
  return {1001, 1003, 1002, 1008, band};
}

int npc_status_material(const NpcRecord& npc) {
  // Death is tested first, so a body killed by fire takes the dead id and not the fire one.
  if (!npc.alive()) return NPC_STATUS_DEAD;
  if (npc.hit_type == NpcHit::Acid) return NPC_STATUS_ACID;
  if (npc.hit_type == NpcHit::Fire) return NPC_STATUS_FIRE;
  if (npc.hit_type == NpcHit::Explosive) return NPC_STATUS_EXPLOSIVE;
  if (npc.hit_type == NpcHit::Electric) return NPC_STATUS_ELECTRIC;
  return NPC_STATUS_HIT;
}

bool is_panic_emoji(std::string_view text) {
  return std::find(PANIC_EMOJI.begin(), PANIC_EMOJI.end(), text) != PANIC_EMOJI.end();
}
