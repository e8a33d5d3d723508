#pragma once
// An NPC record as the plain string-keyed map that snapshots store. The four references to other
// records are written as null and never read back.
#include "engine/io/variant.h"
#include "granul/npc/npc_state.h"

engine::io::Variant npc_to_variant(const NpcRecord& npc);
// A new record from a stored map; absent or mistyped keys read as their defaults. Null for a
// value that is not a map.
NpcRef npc_from_variant(const engine::io::Variant& stored);
