// The NPC placer: one NPC of the selected kind per press.
#include "granul/game/npc_placer.h"

#include "granul/granul_grid.h"
#include "granul/npc/people.h"

void NpcPlacer::apply(People& people, int x, int y) const { people._place_player_npc(kind_, x, y); }

void NpcPlacer::press(const WorldToolContext& at, int x, int y) {
  if (at.people) apply(*at.people, x, y);
  if (at.cue) at.cue("npc_place");
}

void GranulGrid::_place_npc(int x, int y) { NpcPlacer(tools.selected_material()).apply(people, x, y); }
