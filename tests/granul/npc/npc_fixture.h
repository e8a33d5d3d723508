#pragma once
// A small world for NPC tests: records placed by hand, ground painted by rows, the tick run
// one step at a time, and a millisecond clock the test sets.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "granul/hud/hud.h"
#include "granul/npc/npc_kinds.h"
#include "granul/npc/npc_turn.h"
#include "granul/npc/people_rig.h"
#include "granul/sim/material_ids.h"
#include "world_fixture.h"

struct NpcWorld {
  std::unique_ptr<HeadlessWorld> world;
  GranulGrid& g;
  std::int64_t now_ms = 0;

  explicit NpcWorld(int width = 96, int height = 64, std::uint64_t seed = 1)
      : world(make_world(width, height, -1, seed, 1)), g(world->grid()) {
    g.hud.audio()->set_clock([this] { return now_ms; });
  }

  // A record with the fixed creation values of a blast spawn, not painted.
  NpcRef add(const std::string& type, int x, int y, int team = TEAM_RED, int dir = 0) {
    auto npc = std::make_shared<NpcRecord>();
    npc->id = PeopleRig::state(g.people)._npc_id_counter++;
    npc->type = type;
    npc->team = People::_is_zombie(*npc) ? TEAM_ZOMBIES : team;
    npc->pos_x = x;
    npc->pos_y = y;
    npc->last_pos_x = x;
    npc->dir = dir;
    PeopleRig::npcs(g.people).push_back(npc);
    return npc;
  }

  // Rows y0..y1 of material id over columns x0..x1.
  void fill(int x0, int y0, int x1, int y1, int id) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) g._set_cell(x, y, id);
  }
  void floor(int row, int id = mat::STONE) { fill(0, row, g.grid_width - 1, g.grid_height - 1, id); }

  // The searches see what the frame loop's rebuild would show them.
  void rebuild() {
    g.people._update_zombie_presence();
    g.people._update_npc_spatial_hash();
  }
  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      rebuild();
      g.people._process_npcs(NPC_TICK_SECONDS);
    }
  }

  // One movement step of a record outside the tick; the position is written back.
  void move(const NpcRef& npc, const NpcRef& target = nullptr, bool controlled = false) {
    rebuild();
    NpcTurn t(npc, npc_profile(*npc));
    t.target = target;
    t.controlled = controlled;
    g.people._npc_move(t);
    npc->pos_x = t.px;
    npc->pos_y = t.py;
  }

  int id_at(int x, int y) const { return g._get_cell(x, y); }
};
