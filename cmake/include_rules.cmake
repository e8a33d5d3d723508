# Which part of the game may include what: the direction of the links (docs/architecture.md),
# checked on every build before the libraries compile (cmake/check_includes.cmake). A file that
# breaks a rule stops the build with its name and the include.
#
# One row per folder under src/: the folder, then what its files may include. An entry ending
# in "/" is a folder and everything under it, any other entry one file. Only "..." includes are
# checked; <...> are the system's and the libraries'.
set(GRANUL_INCLUDE_RULES
  "granul/sim|engine/ granul/material.h granul/sim/"
  "granul/npc|engine/ granul/material.h granul/sim/ granul/npc/"
  "granul/disasters|engine/ granul/material.h granul/sim/ granul/disasters/"
  "granul/progress|engine/ granul/material.h granul/sim/ granul/progress/ granul/npc/npc_state.h"
  "granul/share|engine/ granul/material.h granul/share/ granul/render/cell_composition.h granul/persistence/save_slots.h granul/persistence/save_writer.h granul/persistence/snapshot.h"
)
# Onboarding draws from the game's generator with the portable draws (granul/sim/random_picks.h,
# a header alone): the welcome's fireworks and the photo cycle take the numbers they always took.
list(APPEND GRANUL_INCLUDE_RULES
  "granul/onboarding|engine/ granul/material.h granul/onboarding/ granul/sim/random_picks.h"
)
# The lab edits the world's catalogue through the World's operations.
list(APPEND GRANUL_INCLUDE_RULES
  "granul/lab|engine/ granul/material.h granul/sim/ granul/lab/"
)
# Music: its tables, the world's ids and events, and the tools' interface the note tool
# implements (granul/world_tool.h names the game only by a declaration).
list(APPEND GRANUL_INCLUDE_RULES
  "granul/music|engine/ granul/material.h granul/sim/ granul/music/ granul/world_tool.h"
)
# The interface's core (granul_interface): the parts below it and its own two folders.
list(APPEND GRANUL_INCLUDE_RULES
  "granul/hud|engine/ granul/material.h granul/sim/ granul/npc/ granul/disasters/ granul/progress/ granul/hud/ granul/achievements/"
  "granul/achievements|engine/ granul/material.h granul/sim/ granul/progress/ granul/hud/ granul/achievements/"
)
# What no file under src/ may include: hand-set scenes are for tests, benchmarks and tools.
set(GRANUL_INCLUDE_NEVER granul/disasters/disasters_rig.h granul/npc/people_rig.h)
# The paint: its panel and the colour pop-up reach the interface through its hooks.
list(APPEND GRANUL_INCLUDE_RULES
  "granul/paint|engine/ granul/material.h granul/sim/ granul/paint/"
)
list(APPEND GRANUL_INCLUDE_NEVER granul/paint/paint_rig.h)
# The undo history: the World's snapshots and its own state.
list(APPEND GRANUL_INCLUDE_RULES
  "granul/history|engine/ granul/material.h granul/sim/ granul/history/"
)
# The saves: the codec, the slots, the writer and the settings' files; the whole game's snapshot
# and the rest of the game only through their surroundings (game/saves_wiring.cpp).
list(APPEND GRANUL_INCLUDE_RULES
  "granul/persistence|engine/ granul/material.h granul/persistence/"
)
# The picture: the world it shows and its own folder. The overlay reads the people's records and
# the projectiles in flight in place (their emoji and the bomber's bombs), handed through its
# view: the records' headers alone (npc_ref.h, npc_state.h, projectile_state.h), never the people.
list(APPEND GRANUL_INCLUDE_RULES
  "granul/render|engine/ granul/material.h granul/sim/ granul/render/ granul/npc/npc_ref.h granul/npc/npc_state.h granul/npc/projectile_state.h"
)
list(APPEND GRANUL_INCLUDE_NEVER granul/render/render_rig.h)
