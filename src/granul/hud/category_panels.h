#pragma once
// The one table of the panels that stand on the HUD: which link holds each, the name its
// controls begin with, its category button's registry key, and what each operation that opens,
// closes, rebuilds or hit-tests panels does with it. Every such operation walks this table.
#include <array>
#include <string_view>

#include "granul/hud/hud_state.h"

enum class PanelClose {
  HIDE,        // made invisible
  REMOVE,      // freed (the save panel is made anew when opened)
  MUSIC_MENU,  // closed through _close_music_menu, which also ends the music panel's blocking
};

// Which panels count as interface under the pointer.
enum class PanelBlocks {
  WHEN_VISIBLE,
  WHILE_IT_EXISTS,
};

struct CategoryPanel {
  engine::ui::Control* HudState::*link;
  std::string_view name;        // the panel's name; the rebuild removes the controls on "UI" that begin with it
  std::string_view button_key;  // registry key of its category button, lit while it is open; may be empty
  // The HUD rebuild removes and remakes it, keeping its visibility under this key on "UI"
  // (empty: the rebuild leaves it alone).
  std::string_view remembered;
  PanelClose close;
  bool closes_on_world_press;  // the paint panel closes by itself once painting starts
  bool hidden_at_start;        // start-up hides it after the first build
  PanelBlocks blocks;
};

// In the order they are closed: panels first, then the save panel, then the music menu.
inline constexpr std::array<CategoryPanel, 8> CATEGORY_PANELS = {{
    {&HudState::tools_panel, "ToolsPanel", "tools_btn", "tools_v", PanelClose::HIDE, true, true,
     PanelBlocks::WHEN_VISIBLE},
    {&HudState::lab_panel, "LabPanel", "lab_btn", "lab_v", PanelClose::HIDE, true, false, PanelBlocks::WHEN_VISIBLE},
    {&HudState::disaster_panel, "DisasterPanel", "disaster_btn", "disaster_v", PanelClose::HIDE, true, true,
     PanelBlocks::WHEN_VISIBLE},
    {&HudState::npc_panel, "NPCPanel", "npc_btn", "npc_v", PanelClose::HIDE, true, true, PanelBlocks::WHEN_VISIBLE},
    {&HudState::paint_panel, "PaintPanel", "paint_btn", "paint_v", PanelClose::HIDE, false, false,
     PanelBlocks::WHEN_VISIBLE},
    {&HudState::achievement_panel, "AchievementMenu", "", "", PanelClose::HIDE, true, false, PanelBlocks::WHEN_VISIBLE},
    {&HudState::save_panel, "SavePanel", "", "", PanelClose::REMOVE, true, false, PanelBlocks::WHILE_IT_EXISTS},
    {&HudState::music_panel, "MusicPanel", "music_btn", "", PanelClose::MUSIC_MENU, true, false,
     PanelBlocks::WHEN_VISIBLE},
}};

// The row whose category button has this registry key, or null.
inline const CategoryPanel* category_panel_of_button(std::string_view key) {
  for (const CategoryPanel& p : CATEGORY_PANELS)
    if (!p.button_key.empty() && p.button_key == key) return &p;
  return nullptr;
}
