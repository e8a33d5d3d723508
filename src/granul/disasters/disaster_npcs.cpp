// The box of cells an NPC's body takes, as the bombs test it.
#include "granul/granul_grid.h"
#include "granul/npc/npc_kinds.h"

bool GranulGrid::_npc_body_contains(const NpcRecord& npc, int x, int y) {
  const NpcBox box = npc_box(npc);
  const int px = static_cast<int>(npc.pos_x), py = static_cast<int>(npc.pos_y);
  return x >= px && x < px + box.w && y >= py && y < py + box.h;
}
