#pragma once
// One NPC's turn in the tick: what the mind decided so far and where the body stands.
#include "granul/npc/npc_kinds.h"

struct NpcTurn {
  NpcTurn(const NpcRef& s, const NpcProfile* p) : self(s), npc(*s), profile(p), px(s->pos_x), py(s->pos_y) {}
  const NpcRef& self;
  NpcRecord& npc;
  const NpcProfile* profile;  // null: every permission
  bool thinking = false;
  bool controlled = false;
  bool socialising = false;
  bool dancing = false;
  NpcRef target;  // acquired by the mind; none for medics, miners and the controlled NPC
  int px = 0;     // working position; written back as "pos" after the move
  int py = 0;

  bool can_socialize() const { return !profile || profile->can_socialize; }
  bool can_sleep() const { return !profile || profile->can_sleep; }
  bool can_celebrate() const { return !profile || profile->can_celebrate; }
  bool can_flee() const { return !profile || profile->can_flee; }
  bool can_panic() const { return !profile || profile->can_panic_disaster; }
};
