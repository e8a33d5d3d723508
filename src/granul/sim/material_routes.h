#pragma once
// What a material's id and tags decide about a visit of the falling pass and about chunk
// presence, as small per-material tables: a cell whose tag word is its material's is routed by
// one table lookup instead of a chain of tag and id tests.
#include <array>
#include <cstdint>

#include "granul/material.h"
#include "granul/sim/material_ids.h"

constexpr std::uint8_t PRESENCE_RISING = 1;  // rises (GRAV_UP), or primed TNT that keeps its chunk awake
constexpr std::uint8_t PRESENCE_WATER = 2;
constexpr std::uint8_t PRESENCE_CARRIED = 4;  // a positive charge or element paint, which swaps move along
// A cell whose tag word is not its material's (its id changed in place, a primed TNT blinking
// with the tags of 7): only there must the step read the cached tag word.
constexpr std::uint8_t PRESENCE_OWN_TAGS = 8;

constexpr std::uint8_t presence_bits(int id, std::int64_t tags) {
  std::uint8_t bits = 0;
  if (GranulMaterial::has_tag(tags, GranulMaterial::GRAV_UP) || id == mat::TNT_PRIMED_LIGHT) bits |= PRESENCE_RISING;
  if (id == mat::WATER) bits |= PRESENCE_WATER;
  return bits;
}

// The tags that let a block other than the plants-and-wetting block act.
constexpr std::int64_t TAGS_OF_OTHER_BLOCKS =
    GranulMaterial::VIRUS | GranulMaterial::RADIOACTIVE | GranulMaterial::VORTEX | GranulMaterial::REPEL |
    GranulMaterial::INCENDIARY | GranulMaterial::FLAMMABLE | GranulMaterial::EXPLOSIVE | GranulMaterial::MUSIC |
    GranulMaterial::VOLATILE | GranulMaterial::ELECTRICITY | GranulMaterial::ACID;
// The ids that have a block of their own.
constexpr bool has_block_of_its_own(int id) {
  return id == mat::ELECTRICITY || id == METRONOME_ID || id == mat::FIREWORKS_LIT || mat::is_primed(id) ||
         id == mat::ICE || mat::is_volcano_family(id) || id == mat::CEMENT_FRESH;
}
// A visit of such a cell runs the plants-and-wetting block alone (most visits: sand, earth, water).
constexpr bool only_plant_block_acts(int id, std::int64_t tags) {
  return (tags & TAGS_OF_OTHER_BLOCKS) == 0 && !has_block_of_its_own(id);
}
// A visit of such a cell can run the heat, ignition and plants-and-wetting blocks only (fire,
// burning coal, wood, oil, the explosives).
constexpr bool only_heat_blocks_act(int id, std::int64_t tags) {
  using M = GranulMaterial;
  return (tags & TAGS_OF_OTHER_BLOCKS & ~(M::INCENDIARY | M::FLAMMABLE | M::EXPLOSIVE)) == 0 &&
         !has_block_of_its_own(id);
}
// The ids the plants-and-wetting block does anything for (living.cpp); the others only draw.
constexpr bool has_plant_rule(int id) {
  return id == mat::GRASS || id == mat::SAND || id == mat::EARTH || id == mat::WET_SAND || id == mat::MUD ||
         id == mat::VINE;
}
// Whether a cell reaches the rules in the falling pass.
constexpr bool falls_into_the_rules(int id, std::int64_t tags) {
  return (tags & TAGS_INTERACTIVE) != 0 || mat::always_interacts(id) || mat::falls_into_rules(id);
}

// The falling pass's route for a cell: bits of falling_route().
constexpr std::uint8_t ROUTE_RISES = 1;       // rises: the rising pass moves it, this one does nothing
constexpr std::uint8_t ROUTE_RULES = 2;       // reaches the rules
constexpr std::uint8_t ROUTE_PLANT_ONLY = 4;  // ... of which only the plants-and-wetting block can act
constexpr std::uint8_t ROUTE_PLANT_RULE = 8;  // ... and that block does something for this id
constexpr std::uint8_t ROUTE_FALLS = 16;      // falls (has tags, not GRAV_STATIC)
constexpr std::uint8_t ROUTE_HEAT_ONLY = 32;  // reaches the rules, of which only_heat_blocks_act()
// ... and, not a heat source itself, not falling and with no plant rule, its visit draws one number
// and does nothing else unless a neighbour is incendiary or its charge energised (wood, TNT).
constexpr std::uint8_t ROUTE_QUIET_UNHEATED = 64;
// ... or fire or burning coal with their own tags (static, no acid, nothing the ignition block
// acts on): what its visit does follows from the numbers it will draw and its neighbours.
constexpr std::uint8_t ROUTE_QUIET_HEAT_SOURCE = 128;
// The cells a visit may take in a run along the row (quiet_run()).
constexpr std::uint8_t ROUTE_RUNS = ROUTE_QUIET_UNHEATED | ROUTE_QUIET_HEAT_SOURCE;

constexpr std::uint8_t falling_route(int id, std::int64_t tags) {
  using M = GranulMaterial;
  if (M::has_tag(tags, M::GRAV_UP)) return ROUTE_RISES;
  std::uint8_t r = 0;
  if (falls_into_the_rules(id, tags)) {
    r |= ROUTE_RULES;
    if (only_plant_block_acts(id, tags))
      r |= ROUTE_PLANT_ONLY;
    else if (only_heat_blocks_act(id, tags))
      r |= ROUTE_HEAT_ONLY;
    if (has_plant_rule(id)) r |= ROUTE_PLANT_RULE;
  }
  if (tags != 0 && !M::has_tag(tags, M::GRAV_STATIC)) r |= ROUTE_FALLS;
  if ((r & (ROUTE_HEAT_ONLY | ROUTE_PLANT_RULE | ROUTE_FALLS)) == ROUTE_HEAT_ONLY) {
    if ((tags & M::INCENDIARY) == 0)
      r |= ROUTE_QUIET_UNHEATED;
    else if ((id == mat::FIRE || id == mat::BURNING_COAL) && (tags & (M::ACID | M::EXPLOSIVE)) == 0 &&
             ((tags & M::FLAMMABLE) == 0 || id == mat::BURNING_COAL))
      r |= ROUTE_QUIET_HEAT_SOURCE;
  }
  return r;
}

// What a cell's material means to the rules of its neighbours, as bits of neighbor_bits(): the
// rules that walk the eight neighbours OR these bytes first and skip the walk when it cannot act.
constexpr std::uint8_t NEAR_HEAT_TARGET = 1;  // a heat source's reaction can burn it or set it off
constexpr std::uint8_t NEAR_INCENDIARY = 2;   // it sets flammable neighbours alight

// (Assuming the heat source is neither acid nor lava or water.) Burning coal is already burning.
constexpr std::uint8_t neighbor_bits(int id, std::int64_t tags) {
  using M = GranulMaterial;
  if (id <= 0) return 0;
  std::uint8_t bits = 0;
  if (((tags & M::FLAMMABLE) != 0 && id != mat::BURNING_COAL) || (tags & M::EXPLOSIVE) != 0) bits |= NEAR_HEAT_TARGET;
  if ((tags & M::INCENDIARY) != 0) bits |= NEAR_INCENDIARY;
  return bits;
}

// What a cell of a run along the row (quiet_run()) is, beside its neighbor_bits(): a ROUTE_RUNS
// material's kind, 0 for anything that ends a run. Runs take only materials with no presence
// bits, so a run has none to report.
constexpr std::uint8_t RUN_QUIET = 4;  // ROUTE_QUIET_UNHEATED: one draw
constexpr std::uint8_t RUN_FIRE = 8;   // ROUTE_QUIET_HEAT_SOURCE fire: three draws
constexpr std::uint8_t RUN_COAL = 16;  // ROUTE_QUIET_HEAT_SOURCE burning coal: four draws
constexpr std::uint8_t run_bits(int id, std::int64_t tags) {
  std::uint8_t bits = neighbor_bits(id, tags);
  const std::uint8_t route = falling_route(id, tags);
  if (id <= 0 || presence_bits(id, tags) != 0) return bits;
  if ((route & ROUTE_QUIET_UNHEATED) != 0) bits |= RUN_QUIET;
  if ((route & ROUTE_QUIET_HEAT_SOURCE) != 0) bits |= id == mat::FIRE ? RUN_FIRE : RUN_COAL;
  return bits;
}

// The tables for every id with the tags `tags_of(id)`.
struct MaterialRoutes {
  std::array<std::uint8_t, MATERIAL_COUNT> presence{};
  std::array<std::uint8_t, MATERIAL_COUNT> falling{};
  std::array<std::uint8_t, MATERIAL_COUNT> near{};
  // run_bits(), with entry MATERIAL_COUNT (0) for every id past the catalogue; padded to whole
  // cache lines, so what follows the tables keeps its place within a line.
  std::array<std::uint8_t, MATERIAL_COUNT + 64> run{};

  void set(int id, std::int64_t tags) {
    presence[static_cast<std::size_t>(id)] = presence_bits(id, tags);
    falling[static_cast<std::size_t>(id)] = falling_route(id, tags);
    near[static_cast<std::size_t>(id)] = neighbor_bits(id, tags);
    run[static_cast<std::size_t>(id)] = run_bits(id, tags);
  }
  // Every id with no tags, as an empty catalogue has them.
  static constexpr MaterialRoutes untagged() {
    MaterialRoutes r;
    for (int id = 0; id < MATERIAL_COUNT; ++id) {
      r.presence[static_cast<std::size_t>(id)] = presence_bits(id, 0);
      r.falling[static_cast<std::size_t>(id)] = falling_route(id, 0);
      r.near[static_cast<std::size_t>(id)] = neighbor_bits(id, 0);
      r.run[static_cast<std::size_t>(id)] = run_bits(id, 0);
    }
    return r;
  }
};
