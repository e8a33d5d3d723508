// The sprite painter: an NPC's body as cells of the NPC materials, and its erasure.
#include <cmath>

#include "granul/npc/npc_kinds.h"
#include "granul/npc/people.h"
#include "granul/sim/cell_access.h"
#include "granul/sim/world.h"

namespace {
enum Role { H, S, T, O, B, X };  // head, skin, torso, shoes (O), band; X: the medic's cross

// Standing 2 x 5, back and front columns.
constexpr Role STAND[5][2] = {{H, H}, {H, S}, {T, B}, {B, T}, {O, O}};
constexpr Role STAND_MEDIC[5][2] = {{H, H}, {H, S}, {X, X}, {B, B}, {O, O}};
constexpr Role STAND_ARCHER[5][2] = {{H, H}, {H, S}, {B, B}, {B, B}, {O, O}};
// Standing zombie tank: back, middle, front.
constexpr Role STAND_TANK[6][3] = {{H, H, H}, {H, S, S}, {B, T, T}, {T, B, B}, {B, B, B}, {O, O, O}};
// Lying, rows sy + 3 and sy + 4, left to right.
constexpr Role LIE_RIGHT[2][5] = {{H, S, B, T, O}, {H, H, T, B, O}};
constexpr Role LIE_LEFT[2][5] = {{H, S, T, B, O}, {H, H, B, T, O}};
// Lying zombie tank, rows sy + 3..sy + 5, facing right; facing left mirrors each row.
constexpr Role LIE_TANK[3][6] = {{H, S, B, T, B, O}, {H, H, T, B, B, O}, {H, S, T, T, B, O}};

bool has_npc_tag(const World& g, int id) {
  return id > 0 && id < MATERIAL_COUNT && (g.material_tags_raw[static_cast<std::size_t>(id)] & GranulMaterial::NPC);
}

// World::_get_cell for whole cells, inline: the sprite reads up to a few hundred cells a turn.
int id_at(const World& g, int x, int y) {
  if (!g._in_playfield(x, y)) return -1;
  return cell_id(cell_load(g.cells, static_cast<std::size_t>(y) * g.grid_width + x));
}

// Whether World::_set_cell(x, y, id) would leave the cell as it is: outside the playfield, or
// the cell already of that material (empty being the plain empty word).
bool set_keeps(const World& g, int x, int y, int id) {
  if (!g._in_playfield(x, y)) return true;
  const std::int32_t word = cell_load(g.cells, static_cast<std::size_t>(y) * g.grid_width + x);
  const int want = id & CELL_ID_MASK;
  return want == 0 ? word == 0 : cell_id(word) == want;
}
}  // namespace

void People::_draw_npc_pixels(NpcRecord& npc, int override_mat) {
  const NpcKind kind = npc_kind(npc);
  const bool tank = kind == NpcKind::ZombieTank;
  if (override_mat == 0) {
    // Only NPC cells are lifted: whatever the body stood in stays.
    const int x0 = npc.last_render_lying ? -7 : -1, x1 = npc.last_render_lying ? 7 : (tank ? 3 : 2);
    const int y1 = tank ? 6 : 5;
    const int anchors[2][2] = {{npc.pos_x, npc.pos_y}, {npc.render_x(), npc.render_y()}};
    for (int a = 0; a < 2; ++a) {
      if (a == 1 && anchors[1][0] == anchors[0][0] && anchors[1][1] == anchors[0][1]) break;
      for (int dy = -1; dy <= y1; ++dy)
        for (int dx = x0; dx <= x1; ++dx) {
          const int x = anchors[a][0] + dx, y = anchors[a][1] + dy;
          if (has_npc_tag(world_, id_at(world_, x, y))) world_._set_cell(x, y, 0);
        }
    }
    return;
  }

  int sx = npc.pos_x, sy = npc.pos_y;
  const bool flashing = npc.hit_flash > 0;
  bool blank = false;
  if (flashing && npc.alive()) {
    sx += static_cast<int>(world_._get_lut_rand_range(-1.0, 1.9));  // the hit shake
    sy += static_cast<int>(world_._get_lut_rand_range(-1.0, 1.9));
  }
  if (!npc.alive()) {
    sx += npc.dir > 0 ? 1 : -1;  // the corpse slumps toward its facing side
    sy += 2;
    blank = npc.hit_flash % 2 == 0;
  }
  npc.last_render_x = sx;
  npc.last_render_y = sy;
  npc.last_render_lying = npc.is_lying;

  NpcSpriteRoles r = npc_sprite_roles(npc);
  int cross = MEDIC_CROSS_ID;
  if (flashing || blank) {
    const int status = blank ? 0 : npc_status_material(npc);
    r = {status, status, status, status, status};
    cross = status;
  }
  const auto role_id = [&](Role role) {
    switch (role) {
      case H: return r.head;
      case S: return r.skin;
      case T: return r.torso;
      case O: return r.shoes;
      case B: return r.band;
      case X: return cross;
    }
    return r.band;
  };
  if (npc.dir != 0) npc.last_dir = npc.dir;
  const int facing = npc.dir != 0 ? npc.dir : npc.last_dir;

  // The fit-tested body box may be painted over; a shaken, slumped or lying sprite reaching past
  // it touches only empty and NPC cells, so the ground never turns into body cells.
  const NpcBox box = npc_box(npc);
  const auto put = [&](int x, int y, Role role) {
    const bool in_box = x >= npc.pos_x && x < npc.pos_x + box.w && y >= npc.pos_y && y < npc.pos_y + box.h;
    if (!in_box) {
      const int held = id_at(world_, x, y);
      if (held < 0 || (held != 0 && !has_npc_tag(world_, held))) return;
    }
    const int id = role_id(role);
    if (!set_keeps(world_, x, y, id)) world_._set_cell(x, y, id);
  };

  const bool plain = !flashing && !blank;
  if (!npc.is_lying) {
    if (tank) {
      for (int row = 0; row < 6; ++row)
        for (int c = 0; c < 3; ++c) put(facing > 0 ? sx + c : sx + 2 - c, sy + row, STAND_TANK[row][c]);
      return;
    }
    const auto& layout = plain && kind == NpcKind::Medic    ? STAND_MEDIC
                         : plain && kind == NpcKind::Archer ? STAND_ARCHER
                                                            : STAND;
    const int back = facing > 0 ? sx : sx + 1, front = facing > 0 ? sx + 1 : sx;
    for (int row = 0; row < 5; ++row) {
      put(back, sy + row, layout[row][0]);
      put(front, sy + row, layout[row][1]);
    }
    return;
  }
  if (tank) {
    for (int row = 0; row < 3; ++row)
      for (int c = 0; c < 6; ++c) put(sx + c, sy + 3 + row, LIE_TANK[row][facing > 0 ? c : 5 - c]);
    return;
  }
  const int left = facing > 0 ? sx : sx - 4;
  const auto& lie = facing > 0 ? LIE_RIGHT : LIE_LEFT;
  for (int row = 0; row < 2; ++row)
    for (int c = 0; c < 5; ++c) put(left + c, sy + 3 + row, lie[row][c]);
}
