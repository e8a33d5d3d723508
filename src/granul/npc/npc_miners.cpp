// Miners dig: a ramp down, a gallery across, beams and floors of wood, walls at the world's
// edges, and near the bottom the saboteur who lays TNT and sets it alight.
#include <algorithm>

#include "granul/npc/npc_turn.h"
#include "granul/npc/people.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/world.h"

namespace {
constexpr float DIG_STEP = 0.15f;
constexpr int SABOTEUR_DEPTH = 15;  // rows above the playfield's floor where digging turns to sabotage
constexpr int EDGE = 5;
}  // namespace

void People::_run_miner_rules(NpcTurn& t) {
  NpcRecord& npc = t.npc;
  if (!npc.alive() || npc.is_lying) return;  // a miner on its back does not dig
  // A standing miner heads where it last went.
  if (npc.dir == 0) npc.dir = npc.last_dir != 0 ? npc.last_dir : 1;
  if (npc.hit_flash == 5) npc.dir = -npc.dir;
  npc.dig_timer += npc.hp < 100.0f ? 0.15f : 0.05f;
  if (npc.dig_timer < DIG_STEP - 1e-6f) return;
  npc.dig_timer = 0.0f;
  if (_can_npc_fit(t.px, t.py + 1, &npc)) return;  // only from solid footing

  const bool saboteur = npc.mine_state == MineState::Saboteur;
  if (!saboteur) npc.state_steps -= 1.0f;
  if (npc.mine_state == MineState::Gallery && world_._get_cell(t.px, t.py - 4) == mat::EMPTY) {
    npc.mine_state = MineState::Ramp;
    npc.state_steps = 25.0f;
  }
  if (npc.state_steps <= 0.0f) {
    if (saboteur) {
      world_._set_cell(t.px, t.py + 5, mat::FIRE);
      npc.hp = 0.0f;
      npc.hit_flash = 10;
      _unlock_achievement("miner_plan");
      return;
    }
    if (npc.mine_state == MineState::Ramp) {
      npc.mine_state = MineState::Gallery;
      npc.state_steps = static_cast<float>(static_cast<int>(world_._get_lut_rand_range(60, 101)));
    } else {
      npc.mine_state = MineState::Ramp;
      npc.state_steps = static_cast<float>(static_cast<int>(world_._get_lut_rand_range(15, 26)));
    }
  }

  const bool down = npc.mine_state == MineState::Ramp;
  npc.pos_x = t.px;
  npc.pos_y = t.py;
  _miner_dig(npc, down);
  int nx = t.px + npc.dir, ny = down ? t.py + 1 : t.py;
  if (ny >= world_.dynamic_grid_height - SABOTEUR_DEPTH && npc.mine_state.value() != MineState::Saboteur) {
    npc.mine_state = MineState::Saboteur;
    npc.saboteur_start_x = t.px;
    npc.saboteur_bounces = 0;
    npc.dir = world_._get_lut_rand() > 0.5f ? 1 : -1;
    nx = t.px + npc.dir;
    ny = t.py;
  }
  const bool now_saboteur = npc.mine_state == MineState::Saboteur;
  if (now_saboteur && npc.saboteur_bounces >= 3) {
    for (int x = t.px - 2; x <= t.px + 2; ++x)
      if (x >= 0 && x < world_.grid_width) {
        world_._set_cell(x, t.py + 5, mat::FIRE);
        world_._set_cell(x, t.py - 1, mat::FIRE);
      }
    npc.hp = 0.0f;
    npc.hit_flash = 10;
    _unlock_achievement("miner_plan");
    return;
  }

  bool wall = false;
  if (nx < EDGE || nx > world_.grid_width - EDGE) {
    wall = true;
  } else if (_can_npc_fit(nx, ny, &npc)) {
    t.px = nx;
    t.py = ny;
  } else if (!down && _can_npc_fit(nx, t.py - 1, &npc)) {
    t.px = nx;
    t.py = t.py - 1;
  } else {
    wall = true;
  }
  if (!wall) return;
  const int heading = npc.dir;
  npc.dir = -npc.dir;
  if ((nx <= EDGE || nx >= world_.grid_width - EDGE) && !(now_saboteur && npc.saboteur_bounces >= 2)) {
    const int c0 = heading > 0 ? t.px + 2 : t.px - 1;
    const int c1 = heading > 0 ? t.px + 3 : t.px - 2;
    for (int y = t.py - 1; y <= t.py + 5; ++y)
      for (int x : {c0, c1})
        if (world_._in_playfield(x, y)) world_._set_cell(x, y, mat::WOOD);
  }
  // Every turn at an edge counts, whether or not a wall went up there.
  if (now_saboteur && (nx <= EDGE || nx >= world_.grid_width - EDGE))
    npc.saboteur_bounces = std::min(4, npc.saboteur_bounces + 1);
}

void People::_miner_dig(NpcRecord& npc, bool dig_down) {
  if (!npc.alive()) return;
  const std::int64_t now = _npc_clock_msec();
  if (now - npc.last_dig_time >= 3000) {
    _play_action_sound("miner_dig");
    npc.last_dig_time = now;
  }
  const int x = npc.pos_x, y = npc.pos_y;
  const int d = npc.dir != 0 ? npc.dir : (npc.last_dir != 0 ? npc.last_dir : 1);
  const int top = y - 2 + (dig_down ? 1 : 0), bottom = y + 5 + (dig_down ? 1 : 0);
  const bool saboteur = npc.mine_state == MineState::Saboteur;
  const auto in_grid = [&](int cx, int cy) {
    return cx >= 0 && cx < world_.grid_width && cy >= 0 && cy < world_.grid_height;
  };

  // Ceiling beams over the loose parts of the roof.
  if (top >= 0)
    for (int k = 0; k < (dig_down ? 3 : 6); ++k) {
      const int bx = x + (3 + k) * d;
      if (bx < 0 || bx >= world_.grid_width) continue;
      bool loose_roof = saboteur;
      for (int j = 0; j < 4 && !loose_roof; ++j) {
        const int cx = bx + j * d;
        if (!in_grid(cx, top)) continue;
        const int id = world_._get_cell(cx, top);
        loose_roof = id > 0 && id != mat::WOOD;
      }
      if (!loose_roof) continue;
      world_._set_cell(bx, top, mat::WOOD);
      if (!dig_down) world_._set_cell(bx, top - 1, mat::WOOD);
    }

  // The floor: wood, or TNT once it is a saboteur.
  if (bottom >= 0 && bottom < world_.dynamic_grid_height)
    for (int k = -2; k <= 3; ++k) {
      const int fx = x + k * d;
      if (fx < 0 || fx >= world_.grid_width) continue;
      world_._set_cell(fx, bottom, saboteur ? mat::TNT : mat::WOOD);
      if (!dig_down) world_._set_cell(fx, bottom + 1, saboteur ? mat::TNT : mat::WOOD);
    }

  // The tunnel itself; live wires and obsidian stay.
  for (int k = 0; k < 4; ++k)
    for (int ty = top + 1; ty < bottom; ++ty) {
      const int tx = x + k * d;
      const int id = world_._get_cell(tx, ty);
      if (id > 0 && id != mat::ELECTRICITY && id != mat::OBSIDIAN) world_._set_cell(tx, ty, mat::EMPTY);
    }
}
