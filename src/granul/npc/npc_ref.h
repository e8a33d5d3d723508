#pragma once
// How the rest of the game holds an NPC: by its shared record, without the record's layout.
#include <memory>

struct NpcRecord;
// Records are shared: the world list, the spatial grid and the controlled slot hold them strongly.
using NpcRef = std::shared_ptr<NpcRecord>;
// Records pointing at other records hold them weakly, so two chat partners never keep each
// other alive once both have left the world.
using NpcLink = std::weak_ptr<NpcRecord>;
