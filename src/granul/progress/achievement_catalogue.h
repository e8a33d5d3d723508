#pragma once
// The 22 achievements in menu order: id, translation keys, icon file and the game-services id
// each one is reported under. The order is also the one of the detail pop-up's position line.
#include <array>
#include <cstddef>
#include <string_view>

struct AchievementEntry {
  std::string_view id;
  std::string_view title_key;
  std::string_view desc_key;
  std::string_view icon_file;    // in assets/icon_ach/
  std::string_view services_id;  // the platform's achievement id (configuration of the build)
};

constexpr std::size_t ACHIEVEMENT_COUNT = 22;

// clang-format off
constexpr std::array<AchievementEntry, ACHIEVEMENT_COUNT> ACHIEVEMENT_CATALOGUE = {{
    {"massive_fight",     "ach_massive_fight_title",  "ach_massive_fight_desc",  "ach_massive_fight.png",  "granul.ach.massive_fight"},
    {"electrifying",      "ach_electrifying_title",   "ach_electrifying_desc",   "ach_electrifying.png",   "granul.ach.electrifying"},
    {"miner_plan",        "ach_miner_plan_title",     "ach_miner_plan_desc",     "ach_miner_plan.png",     "granul.ach.miner_plan"},
    {"god",               "ach_god_title",            "ach_god_desc",            "ach_god.png",            "granul.ach.god"},
    {"mad_scientist",     "ach_mad_scientist_title",  "ach_mad_scientist_desc",  "ach_mad_scientist.png",  "granul.ach.mad_scientist"},
    {"paint",             "ach_paint_title",          "ach_paint_desc",          "ach_pain.png",           "granul.ach.paint"},
    {"party_rock",        "ach_party_rock_title",     "ach_party_rock_desc",     "ach_party_rock.png",     "granul.ach.party_rock"},
    {"wind_master",       "ach_wind_master_title",    "ach_wind_master_desc",    "ach_wind_master.png",    "granul.ach.wind_master"},
    {"compositor",        "ach_compositor_title",     "ach_compositor_desc",     "ach_compositor.png",     "granul.ach.compositor"},
    {"tsunami_master",    "ach_tsunami_master_title", "ach_tsunami_master_desc", "ach_tsunami_master.png", "granul.ach.tsunami_master"},
    {"retro_time",        "ach_retro_time_title",     "ach_retro_time_desc",     "ach_retro_time.png",     "granul.ach.retro_time"},
    {"good_night",        "ach_good_night_title",     "ach_good_night_desc",     "ach_good_night.png",     "granul.ach.good_night"},
    {"volcano_giant",     "ach_volcano_title",        "ach_volcano_desc",        "ach_volcano.png",        "granul.ach.volcano_giant"},
    {"boom",              "ach_boom_title",           "ach_boom_desc",           "ach_boom.png",           "granul.ach.boom"},
    {"special_boom",      "ach_special_boom_title",   "ach_special_boom_desc",   "ach_special_boom.png",   "granul.ach.special_boom"},
    {"short_circuit",     "ach_short_circuit_title",  "ach_short_circuit_desc",  "ach_short_circui.png",   "granul.ach.short_circuit"},
    {"world_war",         "ach_world_war_title",      "ach_world_war_desc",      "ach_world_war.png",      "granul.ach.world_war"},
    {"supreme_alchemist", "ach_alchemist_title",      "ach_alchemist_desc",      "ach_alchemist.png",      "granul.ach.supreme_alchemist"},
    {"war-z",             "ach_war-z_title",          "ach_war-z_desc",          "ach_war-z.png",          "granul.ach.war_z"},
    {"patient-zero",      "ach_patient-zero_title",   "ach_patient-zero_desc",   "ach_patient-zero.png",   "granul.ach.patient_zero"},
    {"dancing-rain",      "ach_dancing-rain_title",   "ach_dancing-rain_desc",   "ach_dancing-rain.png",   "granul.ach.dancing_rain"},
    {"great-bomber",      "ach_great-bomber_title",   "ach_great-bomber_desc",   "ach_great-bomber.png",   "granul.ach.great_bomber"},
}};
// clang-format on

// Position in the catalogue, or -1 for an id it does not know.
constexpr int achievement_index(std::string_view id) {
  for (std::size_t i = 0; i < ACHIEVEMENT_COUNT; ++i)
    if (ACHIEVEMENT_CATALOGUE[i].id == id) return static_cast<int>(i);
  return -1;
}

// ACHIEVEMENT_ICONS: the icon file of an id ("" for an unknown id).
constexpr std::string_view achievement_icon(std::string_view id) {
  const int i = achievement_index(id);
  return i < 0 ? std::string_view{} : ACHIEVEMENT_CATALOGUE[static_cast<std::size_t>(i)].icon_file;
}

// GOOGLE_PLAY_ACHIEVEMENTS: the game-services id of an id ("" for an unknown id).
constexpr std::string_view achievement_services_id(std::string_view id) {
  const int i = achievement_index(id);
  return i < 0 ? std::string_view{} : ACHIEVEMENT_CATALOGUE[static_cast<std::size_t>(i)].services_id;
}

// The 21 materials "god" asks to see at once.
constexpr std::array<int, 21> GOD_MATERIALS = {1,  2, 3,  5,  6,  8,  9,  10, 11, 12, 13,
                                               16, 4, 18, 20, 21, 24, 25, 26, 27, 70};

constexpr double ACHIEVEMENT_SCAN_INTERVAL = 2.0;  // seconds between scans
constexpr int ACHIEVEMENT_SCAN_STEPS = 13;         // one step per frame
constexpr int ACHIEVEMENT_SAMPLE_STRIDE = 4;       // sampled cells: every 4th column of every 4th row
constexpr double RETRO_TIME_DELAY = 2.0;
constexpr double FAST_NOTE_GAP = 1.0;  // seconds allowed between notes of a fast melody
constexpr int FAST_MELODY_NOTES = 5;
constexpr int TORNADO_KINDS = 4;  // 0 plain, 1 fire, 2 acid, 3 electric
constexpr const char* ACHIEVEMENTS_FILE = "achievements.cfg";
constexpr const char* ACHIEVEMENTS_SECTION = "progression";
