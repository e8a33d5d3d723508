#pragma once
// The material record and its behaviour flags. The flag names are stored by the lab, so each
// name binds exactly as written.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/gfx/canvas.h"

struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  bool operator==(const Color&) const = default;

  static constexpr Color hex(std::uint32_t rgb, float alpha = 1.0f) {
    const engine::Rgba c = engine::Rgba::hex(rgb, alpha);
    return Color{c.r, c.g, c.b, c.a};
  }
  constexpr Color darkened(float amount) const {
    return Color{r * (1.0f - amount), g * (1.0f - amount), b * (1.0f - amount), a};
  }
};

struct GranulMaterial {
  enum Tags : std::int64_t {
    NONE = 0,
    SOLID = 1LL << 0,
    LIQUID = 1LL << 1,
    GAS = 1LL << 2,
    POWDER = 1LL << 3,
    FLAMMABLE = 1LL << 4,
    INCENDIARY = 1LL << 5,
    EXPLOSIVE = 1LL << 6,
    ELECTRICITY = 1LL << 7,
    CONDUCTOR = 1LL << 8,
    ELECTRIC_ACTIVATED = 1LL << 9,
    GRAV_NORMAL = 1LL << 10,
    GRAV_SLOW = 1LL << 11,
    GRAV_UP = 1LL << 12,
    GRAV_STATIC = 1LL << 13,
    ACID = 1LL << 14,
    ANTI_ACID = 1LL << 15,
    BURN_SMOKE = 1LL << 16,
    BURN_COAL = 1LL << 17,
    BURN_NONE = 1LL << 18,
    ANTI_EXPLOSIVE = 1LL << 19,
    PLANT = 1LL << 20,
    EXP_ELECTRIC = 1LL << 21,
    FERTILE = 1LL << 22,
    NPC = 1LL << 23,
    VOLATILE = 1LL << 24,
    TEXTURE_DOUBLE = 1LL << 25,
    TEXTURE_TRIPLE = 1LL << 26,
    MIX_LOW = 1LL << 27,
    MIX_MEDIUM = 1LL << 28,
    MIX_HIGH = 1LL << 29,
    MUSIC = 1LL << 30,
    EXP_ACID = 1LL << 31,
    EXP_WATER = 1LL << 32,
    EXP_LAVA = 1LL << 33,
    EXP_NPC = 1LL << 34,
    EXP_LIFE = 1LL << 35,
    EXP_TEAM_RED = 1LL << 36,
    EXP_TEAM_BLUE = 1LL << 37,
    EXP_TEAM_GREEN = 1LL << 38,
    EXP_TEAM_YELLOW = 1LL << 39,
    EXP_TEAM_MIXED = 1LL << 40,
    VIRUS = 1LL << 41,
    RADIOACTIVE = 1LL << 42,
    INVINCIBLE = 1LL << 43,
    VORTEX = 1LL << 44,
    EXP_GAS = 1LL << 45,
    EXP_QUAKE = 1LL << 46,
    EXP_PINATA = 1LL << 47,
    REPEL = 1LL << 48,
  };

  static constexpr int TAG_COUNT = 49;

  std::string name = "Material";
  Color color{};
  std::int64_t tags = NONE;

  static constexpr bool has_tag(std::int64_t material_tags, std::int64_t tag) { return (material_tags & tag) != 0; }

  // The stored vocabulary: bit i is named tag_name(i).
  static std::string_view tag_name(int bit);
  // The flag a stored name binds to; nullopt for an unknown name ("NONE" binds to 0).
  static std::optional<std::int64_t> tag_from_name(std::string_view name);
};

using Tags = GranulMaterial::Tags;

constexpr std::int64_t TAGS_INTERACTIVE =
    GranulMaterial::INCENDIARY | GranulMaterial::FLAMMABLE | GranulMaterial::EXPLOSIVE | GranulMaterial::ELECTRICITY |
    GranulMaterial::CONDUCTOR | GranulMaterial::ELECTRIC_ACTIVATED | GranulMaterial::ACID | GranulMaterial::PLANT |
    GranulMaterial::VIRUS | GranulMaterial::RADIOACTIVE | GranulMaterial::VORTEX | GranulMaterial::REPEL |
    GranulMaterial::VOLATILE | GranulMaterial::FERTILE | GranulMaterial::MUSIC;

// Material id ranges.
constexpr int MATERIAL_COUNT = 2048;
constexpr int MUSIC_ID_START = 500;
constexpr int MUSIC_ID_END = 579;
constexpr int METRONOME_ID = 600;
constexpr int LAB_ID_START = 900;
constexpr int NPC_ID_START = 1000;
constexpr int NPC_ID_END = 1064;

// Whether an id plays a note when charged or heated: the note range and the metronome. No other
// id does (a lab material may carry the music flag); which note is music's (music_note_of).
constexpr bool is_note_block(int id) { return id == METRONOME_ID || (id >= MUSIC_ID_START && id <= MUSIC_ID_END); }

// Cell word: id in bits 0-15, bits 16-23 zero, texture variant in bits 24-31.
constexpr std::int32_t CELL_ID_MASK = 65535;
constexpr std::uint32_t CELL_KEEP_MASK = 4294901760u;  // bits 16-31: keeps the variant on an in-place change

constexpr int cell_id(std::int32_t word) { return word & CELL_ID_MASK; }
constexpr int cell_variant(std::int32_t word) { return static_cast<int>(static_cast<std::uint32_t>(word) >> 24); }
constexpr std::int32_t make_cell(int id, int variant) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(id & CELL_ID_MASK) |
                                   (static_cast<std::uint32_t>(variant) << 24));
}
// The same cell with another material, keeping its texture variant.
constexpr std::int32_t with_cell_id(std::int32_t word, int id) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(word) & CELL_KEEP_MASK) |
                                   static_cast<std::uint32_t>(id & CELL_ID_MASK));
}
