// The cue tables: which sound each material pours with and each action plays.
#include "granul/hud/audio_state.h"

// Three columns of id and name, as the brush sounds are listed.
// clang-format off
const std::unordered_map<int, std::string_view> AudioState::material_sfx = {
    {1, "sand"},   {10, "gravel"},    {20, "sand"},
    {2, "water"},  {11, "lava"},      {21, "grass"},
    {3, "fire"},   {12, "obsidian"},  {24, "vine"},
    {4, "oil"},    {13, "acid"},      {25, "cem_fresh"},
    {5, "tnt"},    {14, "coal"},      {26, "cement"},
    {6, "earth"},  {16, "wood"},      {27, "volcan_brush"},
    {8, "metal"},  {18, "fireworks"}, {29, "volcan_active"},
    {9, "elec"},   {19, "fuse"},      {30, "stone"},
    {70, "ice"},
};
// clang-format on

const std::unordered_map<std::string_view, std::string_view> AudioState::action_sfx = {
    {"npc_hit", "hit"},
    {"damage_npc", "damage_npc"},
    {"npc_death", "death"},
    {"npc_place", "spawn"},
    {"explosion", "explode"},
    {"lightning", "lightning"},
    {"earthquake", "quake"},
    {"tornado", "tornado"},
    {"tsunami", "tsunami"},
    {"bomb_drop", "bomb_drop"},
    {"bomber_engine", "bomber_engine"},
    {"ui_click", "click"},
    {"warrior_attack", "sword_swing"},
    {"archer_shoot", "bow_shoot"},
    {"miner_dig", "pickaxe_hit"},
    {"medic_heal", "medic_heal"},
    {"zombie_attack", "zombie_attack"},
    {"weather_1", "rain_light"},
    {"weather_2", "rain_med"},
    {"weather_3", "rain_storm"},
    {"quake_loop", "quake_loop"},
    {"tornado_loop", "tornado_loop"},
    {"firework_launch", "rocket_launch"},
    {"firework_ascent", "rocket_launch_ascent"},
    {"firework_burst", "firework_explode"},
    {"fuse_burning", "fuse"},
    {"volcan_brush", "volcan"},
    {"volcan_active", "volcan_bubbles"},
    {"volcan_burst", "volcan_explode"},
    {"burn_loop", "fire_crackle"},
    {"achievement_menu_unlock", "achievement_menu_unlock"},
    {"achievement_unlock", "achievement_unlock"},
    {"zombie_tank_throw", "zombie_tank_attack"},
    {"zombie_tank_melee", "zombie_tank_melee"},
};
