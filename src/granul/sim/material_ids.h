#pragma once
// Names for the built-in material ids the rules refer to.
namespace mat {
constexpr int EMPTY = 0;
constexpr int SAND = 1;
constexpr int WATER = 2;
constexpr int FIRE = 3;
constexpr int OIL = 4;
constexpr int TNT = 5;
constexpr int EARTH = 6;
constexpr int TNT_PRIMED_LIGHT = 7;
constexpr int METAL = 8;
constexpr int ELECTRICITY = 9;
constexpr int GRAVEL = 10;
constexpr int LAVA = 11;
constexpr int OBSIDIAN = 12;
constexpr int ACID = 13;
constexpr int BURNING_COAL = 14;
constexpr int SMOKE = 15;
constexpr int WOOD = 16;
constexpr int STEAM = 17;
constexpr int FIREWORKS = 18;
constexpr int FIREWORKS_LIT = 19;
constexpr int GUNPOWDER = 20;
constexpr int GRASS = 21;
constexpr int WET_SAND = 22;
constexpr int MUD = 23;
constexpr int VINE = 24;
constexpr int CEMENT_FRESH = 25;
constexpr int CEMENT = 26;
constexpr int VOLCANO = 27;
constexpr int LAVA_BOMB = 28;
constexpr int VOLCANO_ERUPTING = 29;
constexpr int STONE = 30;
constexpr int ELECTRIC_SPARK = 43;
constexpr int ACID_SPARK = 44;
constexpr int ICE = 70;
constexpr int CHARGE_PRIMED_LIGHT = 71;
constexpr int CHARGE_PRIMED_LIME = 72;
constexpr int TNT_PRIMED_RED = 77;

constexpr bool is_primed(int id) {
  return id == TNT_PRIMED_LIGHT || id == TNT_PRIMED_RED || id == CHARGE_PRIMED_LIGHT || id == CHARGE_PRIMED_LIME;
}
constexpr bool is_volcano_family(int id) { return id == VOLCANO || id == LAVA_BOMB || id == VOLCANO_ERUPTING; }
// TNT and gunpowder hold a received charge unchanged until their own visit primes them.
constexpr bool is_plain_charge(int id) { return id == TNT || id == GUNPOWDER; }
// Materials whose charge word is a state of their own (countdown, fuse, spark course, heat, fuel,
// growth, curing time), never an electric charge to be overwritten.
constexpr bool charge_holds_state(int id) {
  return is_primed(id) || id == FIREWORKS_LIT || id == ELECTRIC_SPARK || id == ACID_SPARK || is_volcano_family(id) ||
         id == VINE || id == CEMENT_FRESH;
}

// The step's dispatch gate. From fireworks (18) on every id has a rule of its own, whatever its tags.
constexpr bool always_interacts(int id) { return id >= FIREWORKS; }
// Falling cells that reach the rules though their tags would not send them: primed TNT in its
// light phase, drawn electricity and acid.
constexpr bool falls_into_rules(int id) { return id == TNT_PRIMED_LIGHT || id == ELECTRICITY || id == ACID; }
// The lava bomb climbs by its own rule, never by the rising movement.
constexpr bool moves_by_own_rule(int id) { return id == LAVA_BOMB; }
}  // namespace mat
