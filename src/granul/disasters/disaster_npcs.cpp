// The little the disasters need from an NPC beyond its record's fields: its speech bubble and
// the box of cells its body takes.
#include "granul/granul_grid.h"

void GranulGrid::_disaster_npc_emoji(NpcRecord& npc, const std::string& text, float duration) {
  // The same bubble is not renewed, so a steady disaster does not keep an emoji up forever.
  if (npc.current_emoji == text) return;
  npc.current_emoji = text;
  npc.emoji_timer = duration;
}

bool GranulGrid::_npc_body_contains(const NpcRecord& npc, int x, int y) {
  const int w = npc.type == "zombie_tank" ? 3 : 2;
  const int h = npc.type == "zombie_tank" ? 6 : 5;
  const int px = static_cast<int>(npc.pos_x), py = static_cast<int>(npc.pos_y);
  return x >= px && x < px + w && y >= py && y < py + h;
}
