#pragma once

// Choosing an NPC to take control of.
struct NpcControlState {
  bool is_selecting_npc_to_control = false;
  double _world_peace_timer = 0.0;
};
