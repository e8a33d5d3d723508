// The NPC placer: one NPC of the selected kind per press.
#include "granul/game/npc_placer.h"

#include "granul/granul_grid.h"
#include "granul/npc/people.h"

void NpcPlacer::apply(GranulGrid& g, int x, int y) const { g.people._place_player_npc(kind_, x, y); }

void NpcPlacer::press(GranulGrid& game, int x, int y) {
  apply(game, x, y);
  game._play_action_sound("npc_place");
}

void GranulGrid::_place_npc(int x, int y) { NpcPlacer(selected_material).apply(*this, x, y); }
