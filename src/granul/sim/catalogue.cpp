// The material catalogue: registration and the table of built-in materials.
#include "granul/sim/world.h"

namespace {
using M = GranulMaterial;

// A row carries its own id because the ids have gaps, for example from 30 to 43; the position in
// the table means nothing. An empty c2 or c3 is filled from the colour before it on registration.
struct BuiltinRow {
  int id;
  Color c1;
  std::optional<Color> c2;
  std::optional<Color> c3;
  std::int64_t tags;
};

// Keeps the table rows short and takes 0xRRGGBB as a plain number.
constexpr Color hx(std::uint32_t rgb) { return Color::hex(rgb); }

// One row per built-in material, in id order.
const BuiltinRow BUILTIN_MATERIALS[] = {
    {0, Color{0, 0, 0, 0}, {}, {}, M::NONE},
    {1, hx(0xFFF9C4), hx(0xFDEB7A), {}, M::POWDER | M::SOLID | M::GRAV_NORMAL | M::TEXTURE_DOUBLE | M::MIX_LOW},
    {2, hx(0x80D0FF), {}, {}, M::LIQUID | M::GRAV_NORMAL | M::CONDUCTOR},
    {3, hx(0xEBB400), hx(0xFF4500), {}, M::INCENDIARY | M::GRAV_STATIC | M::TEXTURE_DOUBLE | M::MIX_MEDIUM},
    {4, hx(0x041200), {}, {}, M::LIQUID | M::FLAMMABLE | M::GRAV_NORMAL | M::BURN_SMOKE},
    {5, hx(0xE30000), {}, {}, M::SOLID | M::EXPLOSIVE | M::ELECTRIC_ACTIVATED | M::EXP_ELECTRIC | M::GRAV_STATIC},
    {6, hx(0x66380C), hx(0x4D2A09), {}, M::SOLID | M::POWDER | M::GRAV_SLOW | M::TEXTURE_DOUBLE | M::MIX_LOW},
    {7, hx(0xFFFFFF), {}, {}, M::GRAV_STATIC | M::EXPLOSIVE},
    {8, hx(0xE3E3E3), {}, {}, M::SOLID | M::CONDUCTOR | M::GRAV_STATIC},
    {9, hx(0xFFF300), {}, {}, M::ELECTRICITY | M::INCENDIARY | M::GRAV_STATIC},
    {10, hx(0x4D4D4D), hx(0x292929), {}, M::SOLID | M::POWDER | M::GRAV_NORMAL | M::TEXTURE_DOUBLE | M::MIX_LOW},
    {11, hx(0xFF4000), hx(0xFF7A00), hx(0x2A0000),
     M::LIQUID | M::INCENDIARY | M::GRAV_SLOW | M::TEXTURE_TRIPLE | M::MIX_MEDIUM},
    {12,
     hx(0x0E0017),
     hx(0x59008F),
     {},
     M::SOLID | M::GRAV_STATIC | M::ANTI_ACID | M::ANTI_EXPLOSIVE | M::TEXTURE_DOUBLE | M::MIX_LOW},
    {13, hx(0x39FF14), hx(0xB7FC49), hx(0xF2FF00),
     M::LIQUID | M::ACID | M::GRAV_NORMAL | M::ANTI_ACID | M::TEXTURE_TRIPLE | M::MIX_LOW},
    {14,
     hx(0x1A1110),
     hx(0x3D1A10),
     {},
     M::SOLID | M::FLAMMABLE | M::GRAV_STATIC | M::INCENDIARY | M::TEXTURE_DOUBLE | M::MIX_LOW},
    {15, hx(0x454545), {}, {}, M::GAS | M::GRAV_UP | M::BURN_NONE},
    {16, hx(0x3E2609), {}, {}, M::FLAMMABLE | M::GRAV_STATIC | M::BURN_COAL | M::SOLID},
    {17, hx(0x8C8C8C), {}, {}, M::GAS | M::GRAV_UP},
    {18, hx(0xFF7D7D), {}, {}, M::SOLID | M::FLAMMABLE | M::GRAV_STATIC | M::ELECTRIC_ACTIVATED | M::ANTI_EXPLOSIVE},
    {19, Color{1.0f, 0.8f, 0.9f, 1.0f}, {}, {}, M::GRAV_STATIC},
    {20, hx(0x6B6A66), {}, {}, M::POWDER | M::GRAV_SLOW | M::EXPLOSIVE | M::ELECTRIC_ACTIVATED},
    {21, hx(0x4CAF50), {}, {}, M::PLANT | M::GRAV_STATIC | M::FLAMMABLE | M::BURN_COAL},
    {22, hx(0xC2B280).darkened(0.2f), {}, {}, M::POWDER | M::GRAV_NORMAL | M::FERTILE},
    {23, hx(0x8B4513).darkened(0.2f), {}, {}, M::POWDER | M::GRAV_SLOW | M::FERTILE | M::BURN_COAL},
    {24, hx(0x3E5E2A), {}, {}, M::SOLID | M::GRAV_STATIC | M::PLANT | M::FLAMMABLE | M::BURN_COAL},
    {25, hx(0xD3C1A9), hx(0x757570), {}, M::LIQUID | M::GRAV_NORMAL | M::MIX_LOW},
    {26, hx(0xC2B280), {}, {}, M::SOLID | M::GRAV_STATIC},
    {27, hx(0xFF5F1F), {}, {}, M::SOLID | M::EXPLOSIVE | M::ELECTRIC_ACTIVATED | M::GRAV_STATIC | M::ANTI_EXPLOSIVE},
    {28, hx(0xFFFF00), {}, {}, M::INCENDIARY | M::GRAV_UP | M::ANTI_EXPLOSIVE},
    {29, hx(0xFF4500), {}, {}, M::INCENDIARY | M::GRAV_STATIC | M::ANTI_EXPLOSIVE},
    {30, hx(0x8A8A8A), hx(0xAFAFAF), {}, M::SOLID | M::GRAV_STATIC | M::TEXTURE_DOUBLE},
    {43, hx(0xFFFF00), {}, {}, M::ELECTRICITY | M::INCENDIARY | M::VOLATILE | M::GRAV_STATIC},
    {44, hx(0x39FF14), {}, {}, M::ACID | M::INCENDIARY | M::VOLATILE | M::GRAV_STATIC},
    {70, hx(0xBBE0FC), {}, {}, M::SOLID | M::GRAV_STATIC},
    {71, hx(0xFFFFFF), {}, {}, M::GRAV_STATIC | M::EXPLOSIVE},
    {72, hx(0xCCFF00), {}, {}, M::GRAV_STATIC | M::EXPLOSIVE},
    {77, hx(0xFF0000), {}, {}, M::GRAV_STATIC | M::ANTI_EXPLOSIVE | M::EXPLOSIVE},
};

// Shared by the NPC sprite pixels and the status colours, so all of them get the same tag word.
constexpr std::int64_t NPC_TAGS = M::NPC | M::GRAV_STATIC;

// NPC sprite pixels, team bands and fixed status colours.
const std::pair<int, std::uint32_t> NPC_SPRITE_COLORS[] = {
    {1000, 0x1B977C}, {1001, 0x717E80}, {1002, 0x1F1F1F}, {1003, 0xFFE2BD}, {1008, 0x717E80}, {1010, 0x228B22},
    {1011, 0x9C5B00}, {1013, 0xFFBC78}, {1014, 0x9D00FF}, {1015, 0x594E61}, {1020, 0x555555}, {1021, 0xFFFB00},
    {1022, 0x7D522D}, {1023, 0xFF8D00}, {1024, 0x000000}, {1040, 0xEEEEEE}, {1041, 0x7A0000}, {1042, 0xFFA691},
    {1043, 0xEEEEEE}, {1044, 0xFFFFFF}, {1045, 0xDEDEDE}, {1050, 0x4A7C2A}, {1051, 0x5D9C36}, {1052, 0x4B245C},
    {1053, 0x717E80}, {1054, 0x5D9C36}, {1060, 0x365C1F}, {1061, 0x4E822E}, {1062, 0x361B43}, {1063, 0x555F61},
    {1064, 0x4E822E}, {1004, 0xE00000}, {1005, 0x008EE6}, {1006, 0xFFD000}, {1007, 0x00E317}, {1035, 0x00FFFF},
};
}  // namespace

// Writes everything the catalogue holds for one id: three colours, the tag word and the routes
// derived from it. Registering an id again overwrites the earlier entry.
void World::_register_material(int id, Color color1, std::int64_t tags, std::optional<Color> color2,
                               std::optional<Color> color3) {
  // An id out of range is skipped without a message. The highest one registered in this file is
  // 1064, so MATERIAL_COUNT has to be above that for every entry to take effect.
  if (id < 0 || id >= MATERIAL_COUNT) return;
  const auto i = static_cast<std::size_t>(id);
  mat_colors_1[i] = color1;
  // Missing colours fall back step by step. Material 2 has one colour and gets it three times;
  // material 1 has two, so its third equals its second, 0xFDEB7A.
  mat_colors_2[i] = color2.value_or(color1);
  mat_colors_3[i] = color3 ? *color3 : mat_colors_2[i];
  // Cells placed before keep the tag word they had, which is now not their material's.
  if (material_tags_raw[i] != tags) _invalidate_chunk_presence();
  // Stored only after the comparison above, which needs the old word to notice a change.
  material_tags_raw[i] = tags;
  // The routes are built from the tags, so the two must be written together; a changed tag word
  // without this call leaves the routes on the old one.
  material_routes.set(id, tags);
}

// Fills the catalogue in three steps: the table, the extra tag for two of its rows, then the NPC
// colours and the arrow cell.
void World::_register_builtin_materials() {
  for (const BuiltinRow& row : BUILTIN_MATERIALS) _register_material(row.id, row.c1, row.tags, row.c2, row.c3);
  // Has to come after the table loop, because registering a material replaces its whole tag word
  // and would drop the added bit.
  material_tags_raw[1] |= M::FERTILE;
  material_tags_raw[6] |= M::FERTILE;
  // The two lines above change the tag words directly, past _register_material, so the routes of
  // both materials are set again here.
  for (const int id : {1, 6}) material_routes.set(id, material_tags_raw[static_cast<std::size_t>(id)]);

  // Only one colour is given, so all three colour slots of an NPC material are the same.
  for (const auto& [id, rgb] : NPC_SPRITE_COLORS) _register_material(id, Color::hex(rgb), NPC_TAGS);
  // These colours come from members and are copied as they are now; a later change to a member
  // shows in the catalogue only after registering again.
  _register_material(1030, npc_color_acid, NPC_TAGS);
  _register_material(1031, npc_color_fire, NPC_TAGS);
  _register_material(1032, npc_color_exp, NPC_TAGS);
  _register_material(1033, npc_color_hit, NPC_TAGS);
  _register_material(1034, npc_color_death, NPC_TAGS);
  // The cell a flying arrow occupies.
  _register_material(1012, Color::hex(0xD46E00), M::SOLID | M::GRAV_STATIC);
}

// Picks variant 0, 1 or 2 for a material with this tag word. If the random values spread evenly
// from 0 to 1, material 11 (triple, medium mix) gets 0 in 65 percent of cases, 2 in 0.35 x 0.35 =
// 12.25 percent and 1 in the remaining 22.75.
int World::_roll_texture_variant(std::int64_t tags) {
  // A material with neither texture tag leaves before any random value is drawn.
  if (!M::has_tag(tags, M::TEXTURE_DOUBLE | M::TEXTURE_TRIPLE)) return 0;
  // Applies to MIX_MEDIUM and also to materials without a mix tag, such as 30. If both MIX_LOW and
  // MIX_HIGH were set, the low one would win.
  float p = 0.35f;
  if (M::has_tag(tags, M::MIX_LOW))
    p = 0.15f;
  else if (M::has_tag(tags, M::MIX_HIGH))
    p = 0.55f;
  // A higher p means fewer cells with variant 0: MIX_LOW keeps about 85 percent of them there,
  // MIX_HIGH about 45.
  if (_get_lut_rand() >= p) return 0;
  // The second value is drawn only for triple textures that passed the first roll, so a call uses
  // up to two random values and a double texture never yields 2.
  if (M::has_tag(tags, M::TEXTURE_TRIPLE) && _get_lut_rand() < 0.35f) return 2;
  return 1;
}
