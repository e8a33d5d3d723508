#pragma once
// The game's own snapshot: the stored form of every part's section together (the world's
// arrays, the paint's background layer, the people's records), taken here and mapped back by
// GranulGrid::_map_grid_data (game/game_snapshot.cpp). The codec and its checks are the saves'
// (persistence/snapshot.h).
#include "engine/io/variant.h"

class GranulGrid;
struct NpcRecord;

// The world's keys ("width", "height", "grid", "charge", "tags", "cell_paint", "bg_paint",
// "npcs"), each NPC with its reference fields null. The caller adds its own keys.
engine::io::Variant build_world_snapshot(const GranulGrid& g);

// The stored form of one NPC, the people's own (npc/npc_record_io.h); a loaded world's records
// go back to the people as they are, who place them (People::_place_stored_people).
engine::io::Variant stored_npc_form(const NpcRecord& npc);
