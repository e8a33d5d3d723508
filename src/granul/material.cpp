/*
 * Maps tag bits to their stored names and back through one table. Both lookups use a name's
 * position as its bit number, so the table and the Tags enum have to keep the same order.
 */
#include "granul/material.h"

namespace {
// A missing entry still compiles and leaves an empty name at the end.
constexpr std::array<std::string_view, GranulMaterial::TAG_COUNT> TAG_NAMES = {
    "SOLID",
    "LIQUID",
    "GAS",
    "POWDER",
    "FLAMMABLE",
    "INCENDIARY",
    "EXPLOSIVE",
    "ELECTRICITY",
    "CONDUCTOR",
    "ELECTRIC_ACTIVATED",
    "GRAV_NORMAL",
    "GRAV_SLOW",
    "GRAV_UP",
    "GRAV_STATIC",
    "ACID",
    "ANTI_ACID",
    "BURN_SMOKE",
    "BURN_COAL",
    "BURN_NONE",
    "ANTI_EXPLOSIVE",
    "PLANT",
    "EXP_ELECTRIC",
    "FERTILE",
    "NPC",
    "VOLATILE",
    "TEXTURE_DOUBLE",
    "TEXTURE_TRIPLE",
    "MIX_LOW",
    "MIX_MEDIUM",
    "MIX_HIGH",
    "MUSIC",
    "EXP_ACID",
    "EXP_WATER",
    "EXP_LAVA",
    "EXP_NPC",
    "EXP_LIFE",
    "EXP_TEAM_RED",
    "EXP_TEAM_BLUE",
    "EXP_TEAM_GREEN",
    "EXP_TEAM_YELLOW",
    "EXP_TEAM_MIXED",
    "VIRUS",
    "RADIOACTIVE",
    "INVINCIBLE",
    "VORTEX",
    "EXP_GAS",
    "EXP_QUAKE",
    "EXP_PINATA",
    "REPEL",
};
}  // namespace

std::string_view GranulMaterial::tag_name(int bit) {
  if (bit < 0 || bit >= TAG_COUNT) return {};
  return TAG_NAMES[static_cast<std::size_t>(bit)];
}

std::optional<std::int64_t> GranulMaterial::tag_from_name(std::string_view name) {
  // Zero has no bit, so the table cannot hold it. Otherwise position becomes flag: "ACID" at 14
  // gives 1 << 14.
  if (name == "NONE") return NONE;
  for (int bit = 0; bit < TAG_COUNT; ++bit)
    if (TAG_NAMES[static_cast<std::size_t>(bit)] == name) return std::int64_t{1} << bit;
  return std::nullopt;
}
