#pragma once
// One swatch entry of the material menu: the entry, its column, the icon's area and the swatch
// (with its rim), made on the menu's grid. The lab's entries (game/lab_menu_entries.cpp) are made
// the same way.
#include <string>

#include "engine/ui/widgets.h"
#include "granul/material.h"

struct MenuEntryParts {
  engine::ui::Panel* entry;
  engine::ui::VBox* column;
  engine::ui::Control* icon_area;
  engine::ui::Panel* icon;
};

MenuEntryParts add_menu_entry_skeleton(engine::ui::Control* grid, const std::string& name, float s, Color c);
