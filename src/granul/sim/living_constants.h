/*
 * Compile-time tuning values with no state of their own; the chances are fractions of 1, on the
 * scale of the table draws in [0, 1) that the step makes.
 */
#pragma once
// Rates and reaches of the living, exotic and volcanic rules.
constexpr float VIRUS_CHANCE = 0.05f;
constexpr float RADIATION_CHANCE = 0.005f;
constexpr float RADIATION_SPARK_CHANCE = 0.1f;
constexpr float VORTEX_CHANCE = 0.1f;
constexpr int VORTEX_SAMPLES = 20;
constexpr int VORTEX_REACH = 45;          // sample distances 0..44
// Squared, so no root is needed: an offset of (3, 5) gives 34 and lies inside, (4, 5) gives 41 and
// lies outside.
constexpr int VORTEX_SWALLOW_DIST2 = 36;  // within 6 cells material vanishes
constexpr float VORTEX_NPC_CHANCE = 0.1f;
constexpr double VORTEX_NPC_RADIUS = 30.0;
constexpr float REPEL_CHANCE = 0.1f;
constexpr int REPEL_SAMPLES = 30;
constexpr int REPEL_REACH = 35;
constexpr float REPEL_NPC_CHANCE = 0.02f;
constexpr double REPEL_NPC_RADIUS = 5.0;
constexpr float FLING_SPARK_CHANCE = 0.05f;

constexpr float GRASS_SPREAD_CHANCE = 0.3f;
constexpr float GRASS_TAKE_ROOT_CHANCE = 0.7f;
constexpr int GRASS_CROWD_LIMIT = 4;
constexpr float SOIL_GRASS_CHANCE = 0.05f;
constexpr float SOIL_VINE_CHANCE = 0.15f;
constexpr float SOIL_DRY_CHANCE = 0.1f;
constexpr float VINE_GROW_CHANCE = 0.3f;

constexpr float VOLCANO_ERUPT_CHANCE = 0.05f;
constexpr float VOLCANO_HEAT_CHANCE = 0.1f;
constexpr int VOLCANO_BOMB_PERIOD = 25;  // an erupting volcano throws a bomb every 25 fuel
constexpr float ERUPTION_SMOKE_CHANCE = 0.3f;
constexpr float ERUPTION_LAVA_CHANCE = 0.15f;
// Rows count down from 0 at the top, as falling adds 1 to y, so this is the sixth row.
constexpr int LAVA_BOMB_TOP_ROW = 5;
constexpr int LAVA_BOMB_TRAIL_SMOKE_FUEL = 60;
