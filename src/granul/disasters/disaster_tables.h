#pragma once
// The numbers the disasters are tuned by, one row per level where they vary with it.
#include <array>

namespace disaster {

// Weather: the chance per frame that a batch of drops falls, by level 1-3; a batch is 2 x level drops.
constexpr std::array<double, 3> RAIN_CHANCE = {0.05, 0.2, 0.5};
constexpr int CLOUD_CELLS = 5;
constexpr int CLOUD_ROW = 1;
constexpr int DROP_FIRST_ROW = 5;
constexpr int DROP_ROWS = 5;
constexpr double LIGHTNING_CHANCE = 0.01;  // per frame, storms only
constexpr int LIGHTNING_RADIUS = 5;
constexpr double GRASS_CHANCE = 0.2;
constexpr int GRASS_PROBES = 100;
constexpr double GRASS_SPROUT_CHANCE = 0.1;

// Earthquake.
constexpr int QUAKE_SWAPS_PER_LEVEL = 4000;
constexpr double QUAKE_REACH_PER_LEVEL = 8.0;
constexpr double QUAKE_EXPLOSION_SECONDS = 2.0;

// Tornado.
constexpr double TORNADO_SECONDS = 15.0;
constexpr double TORNADO_ELEMENT_SECONDS = 6.0;
constexpr int TORNADO_SAMPLES_PER_LEVEL = 2000;
constexpr int TORNADO_GROUND_TOP_ROW = 41;  // the ground scan stops here
constexpr double TORNADO_LANDING_GAP = 50.0;
constexpr double TORNADO_ELEC_THRESHOLD = 150.0;
constexpr double TORNADO_ACID_THRESHOLD = 200.0;
constexpr double TORNADO_FIRE_THRESHOLD = 200.0;
constexpr std::array<double, 3> TORNADO_LIFT = {-8.0, -16.0, -32.0};
constexpr double TORNADO_PANIC_COLUMNS = 180.0;
// What a gust of each kind of funnel (plain, fire, acid, electric) takes from a person it spins.
constexpr std::array<float, 4> TORNADO_PEOPLE_DAMAGE = {0.0f, 0.6f, 1.0f, 0.5f};

// Tsunami.
constexpr double TSUNAMI_SECONDS = 15.0;
constexpr double TSUNAMI_RUN_OUT = 150.0;  // columns past the right edge where the wave ends
constexpr int TSUNAMI_TOP_ROWS = 5;        // rows 0-5 never receive raised liquid

// Bomber, by level 1-3.
struct BomberLevel {
  double drop_chance;
  int drop_points;
  int bomb_radius;
};
constexpr std::array<BomberLevel, 3> BOMBER_LEVELS = {{{0.3, 4, 6}, {0.55, 8, 12}, {0.8, 12, 20}}};
constexpr float BOMBER_ROW = 12.0f;
constexpr float BOMBER_EDGE = 40.0f;  // columns beyond the world where it starts and ends
constexpr float BOMBER_ENGINE_DB = -6.0f;
constexpr float BOMB_DRIFT = 15.0f;  // cells per second in the flight direction
constexpr float BOMB_FALL = 50.0f;   // cells per second downward at release
constexpr float BOMB_GRAVITY = 200.0f;
constexpr float BOMB_LIFE = 8.0f;

}  // namespace disaster
