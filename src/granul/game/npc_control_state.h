#pragma once
#include <string>

#include "granul/material.h"

namespace engine::ui {
class Control;
}

// What the arcade menu button shows: the active disaster, NPC kind or material.
struct ArcadeChoice {
  enum Kind { NONE, DISASTER, NPC_KIND, MATERIAL } kind = NONE;
  std::string name;    // translated
  std::string detail;  // a disaster's level, or the brush size
  Color color;         // swatch of a kind or material
};

// Choosing an NPC to take control of, and driving it.
struct NpcControlState {
  bool is_selecting_npc_to_control = false;
  // The arcade menu (the usual controls over the control view) is open.
  bool is_npc_mode_menu_open = false;
  engine::ui::Control* npc_control_gui = nullptr;  // "NPCControlGUI"
  // The pad: held since a press on it, and the pointer's offset from its centre (logical pixels).
  bool npc_pad_active = false;
  float npc_pad_dx = 0.0f;
  float npc_pad_dy = 0.0f;
};
