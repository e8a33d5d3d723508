#pragma once
#include <memory>
#include <string>
#include <vector>

// One NPC, shared by reference between the world list and whoever holds it.
struct NpcRecord {
  float pos_x = 0.0f;
  float pos_y = 0.0f;
  float vx = 0.0f;
  float vy = 0.0f;
  float hp = 100.0f;
  float max_hp = 100.0f;
  int team = 0;
  int hit_flash = 0;
  // Dancing and the emoji bubble: music sets them, the behaviour loop plays them out.
  float dance_timer = 0.0f;
  bool has_spotted_enemy = false;
  bool recently_celebrated = false;
  int celebration_mode = 0;
  std::string current_emoji;
  float emoji_timer = 0.0f;
  std::string hit_type = "none";  // "none", "normal", "acid", "fire", "explosive", "electric"
  int id = 0;
  std::string type = "warrior";
  int dir = 0;
};

using NpcRef = std::shared_ptr<NpcRecord>;

struct NpcState {
  std::vector<NpcRef> active_npcs;
  NpcRef controlled_npc;  // the player-controlled NPC, if any
  int selected_team = 0;  // team the NPC panel gives to new NPCs
  int _npc_id_counter = 0;
};
