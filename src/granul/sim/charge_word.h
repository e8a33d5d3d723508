#pragma once
// The charge word means different things for different materials; these helpers name each
// reading so the rules never scatter bare masks.
#include <cstdint>

// Primed explosives: countdown in bits 0-5, blast effect flags in bits 6-31.
constexpr std::int32_t COUNTDOWN_MASK = 63;
constexpr int PRIME_COUNTDOWN = 40;
constexpr std::uint8_t PRIMED_GLOW = 160;

constexpr int countdown_of(std::int32_t charge) { return charge & COUNTDOWN_MASK; }
constexpr std::int32_t blast_flags_of(std::int32_t charge) { return charge & ~COUNTDOWN_MASK; }
constexpr std::int32_t primed_charge(std::int32_t flags, int countdown) {
  return blast_flags_of(flags) | (countdown & COUNTDOWN_MASK);
}

// Blast effect flags.
constexpr std::int32_t BLAST_ACID = 64;
constexpr std::int32_t BLAST_ELECTRIC = 128;
constexpr std::int32_t BLAST_WATER = 256;
constexpr std::int32_t BLAST_LAVA = 512;
constexpr std::int32_t BLAST_NPC = 1024;
constexpr std::int32_t BLAST_LIFE = 2048;
constexpr std::int32_t BLAST_TEAM_RED = 4096;
constexpr std::int32_t BLAST_TEAM_BLUE = 8192;
constexpr std::int32_t BLAST_TEAM_GREEN = 16384;
constexpr std::int32_t BLAST_TEAM_YELLOW = 32768;
constexpr std::int32_t BLAST_TEAM_MIXED = 65536;
constexpr std::int32_t BLAST_GAS = 131072;
constexpr std::int32_t BLAST_QUAKE = 262144;
constexpr std::int32_t BLAST_PINATA = 524288;

// Flying sparks: energy x 8 + direction 0-7.
constexpr int spark_energy_of(std::int32_t charge) { return charge >> 3; }
constexpr int spark_direction_of(std::int32_t charge) { return charge & 7; }
constexpr std::int32_t spark_charge(int energy, int direction) { return energy * 8 + (direction & 7); }

// Direction index -> step: up, then clockwise.
constexpr int SPARK_DX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int SPARK_DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// Anything above this counts as energised: ignites, primes, lights.
constexpr std::int32_t ENERGISED_CHARGE = 50;
constexpr std::int32_t FRESH_CHARGE = 101;       // received in the last phase
constexpr std::int32_t CONDUCTING_CHARGE = 100;  // passes a charge on in this phase
constexpr std::int32_t CHARGE_FADE = 10;         // lost per phase
