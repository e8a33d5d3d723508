// The volcano: heating up, erupting with bombs, smoke and lava, and the lava bombs that climb,
// melt through what they break and burst.
#include <mutex>

#include "granul/sim/cell_access.h"
#include "granul/sim/charge_word.h"
#include "granul/sim/interaction_util.h"
#include "granul/sim/living_constants.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/world.h"

using M = GranulMaterial;

namespace {
// Offsets that are truncations of small table ranges: range(-1, 1) is 0 unless the table value is
// exactly 0 or 1; range(-2, 2) gives -1, 0 or +1.
int small_offset(World& g, double half) { return static_cast<int>(g._get_lut_rand_range(-half, half)); }

bool caps_a_volcano(int id) { return id == mat::ACID || id == mat::CEMENT || id == mat::TNT || id == mat::VOLCANO; }
bool lava_bomb_passes(int id) {
  return id == mat::EMPTY || id == mat::LAVA || id == mat::SMOKE || id == mat::FIRE || id == mat::ELECTRICITY;
}

const Color ORANGE = Color::hex(0xFF8C00);
}  // namespace

// ---- Volcano (27) ----

bool World::_rule_volcano(int x, int y, int idx) {
  if (_charge_at(idx) <= 10 && !_has_tag_neighbor(x, y, M::INCENDIARY)) return false;
  if (_get_lut_rand() < VOLCANO_ERUPT_CHANCE) {
    _set_cell_with_charge(x, y, mat::VOLCANO_ERUPTING, static_cast<std::int32_t>(_get_lut_rand_range(80, 150)));
    return false;
  }
  _set_charge(idx, _charge_at(idx) + 1);
  if (_get_lut_rand() < VOLCANO_HEAT_CHANCE) {
    const int hx = x + small_offset(*this, 1), hy = y + small_offset(*this, 1);
    if (_in_playfield(hx, hy)) {
      const int h = hy * grid_width + hx;
      _set_charge(h, _charge_at(h) + 10);
      _register_charge(h);
    }
  }
  return false;
}

// ---- Erupting volcano (29) ----

bool World::_rule_erupting_volcano(int x, int y, int idx) {
  is_volcano_active.store(true, std::memory_order_relaxed);
  // A capped vent writes no cell while it burns its fuel; it must stay visited to the end.
  _activate_chunk(x, y);
  const std::int32_t fuel = _charge_at(idx) - 1;
  _set_charge(idx, fuel);
  if (fuel % VOLCANO_BOMB_PERIOD == 0) {
    const int tx = x + small_offset(*this, 1);
    // Acid, cement, TNT or another volcano on top caps the vent: no bomb.
    if (!caps_a_volcano(_cell_id_at(tx, y - 1))) {
      const bool loud = (fuel / VOLCANO_BOMB_PERIOD) % 2 != 0;
      _explode(x, y - 1, 2, loud ? "volcan_burst" : "");
      if (_in_playfield(tx, y - 1))
        _set_cell_with_charge(tx, y - 1, mat::LAVA_BOMB, static_cast<std::int32_t>(_get_lut_rand_range(80, 150)));
    }
  }
  if (_get_lut_rand() < ERUPTION_SMOKE_CHANCE) {
    const int sx = x + small_offset(*this, 2);
    if (_cell_id_at(sx, y - 1) == mat::EMPTY) _set_cell(sx, y - 1, mat::SMOKE);
  }
  if (_get_lut_rand() < ERUPTION_LAVA_CHANCE) {
    const int lx = x + small_offset(*this, 2);
    if (_cell_id_at(lx, y - 1) == mat::EMPTY) _set_cell(lx, y - 1, mat::LAVA);
  }
  if (fuel <= 0) {
    // Blast first, lava after: the other order would blast the fresh lava away.
    _explode(x, y, 10, "volcan_burst");
    _draw_circle(x, y, 5, mat::LAVA);
    world_events.post(SoundCueEvent{"explosion", 0.08, -10.0});
    return true;
  }
  return false;
}

// ---- Lava bomb (28) ----

bool World::_rule_lava_bomb(int x, int y, int idx) {
  is_volcano_active.store(true, std::memory_order_relaxed);
  std::int32_t fuel = _charge_at(idx);

  if (fuel <= 0) {
    // The blast clears the ground first, so the burst really leaves its lava and smoke.
    _explode(x, y, 12, "volcan_burst");
    _draw_circle(x, y, 6, mat::LAVA);
    _draw_circle(x, y, 4, mat::SMOKE);
    world_events.post(SoundCueEvent{"explosion", 0.08, -8.0});
    static const Color colours[] = {Color::hex(0xFFFF00), Color::hex(0xFFFFFF), ORANGE};
    for (int i = 0; i < 25; ++i) {
      const auto vx = static_cast<float>(_get_lut_rand_range(-120, 120));
      const auto vy = static_cast<float>(_get_lut_rand_range(-150, 50));
      Color c;
      {
        std::lock_guard lock(sim_mutex);  // the ordinary generator is shared
        c = colours[rng() % 3];
      }
      world_events.raise(SparkEvent{static_cast<float>(x), static_cast<float>(y), vx, vy, c, 0.3f});
    }
    return true;
  }
  if (y < LAVA_BOMB_TOP_ROW) {
    _explode(x, y, 6, "volcan_burst");
    _set_cell(x, y, mat::LAVA);
    return true;
  }

  // Up, up-left, up-right, left, right.
  static constexpr int DX[5] = {0, -1, 1, -1, 1};
  static constexpr int DY[5] = {-1, -1, -1, 0, 0};
  for (int d = 0; d < 5; ++d) {
    const int tx = x + DX[d], ty = y + DY[d];
    if (tx < 0 || tx >= grid_width || ty < 0 || ty >= grid_height) continue;
    const int tid = cell_id(cell_load(cells, static_cast<std::size_t>(ty) * grid_width + tx));
    if (tid == mat::LAVA_BOMB) continue;
    if (tid != mat::EMPTY && (catalogue_tags(*this, tid) & M::INVINCIBLE) != 0) continue;
    if (!lava_bomb_passes(tid)) {
      const float hold = d < 3 ? 0.98f : 0.99f;
      if (_get_lut_rand() < hold) {
        fuel -= 2;
        _set_charge(idx, fuel);
        if (_get_lut_rand() < 0.2f)
          _raise_spark(x, y, static_cast<float>(_get_lut_rand_range(-40, 40)),
                       static_cast<float>(_get_lut_rand_range(-30, 10)), ORANGE, 0.2f);
        continue;
      }
      fuel -= 5;
      // Breaks through: the block around the target melts in place.
      for (int by = ty - 1; by <= ty + 1; ++by)
        for (int bx = tx - 1; bx <= tx + 1; ++bx) {
          if (bx < 0 || bx >= grid_width || by < 0 || by >= grid_height) continue;
          const auto b = static_cast<std::size_t>(by) * grid_width + bx;
          const int bid = cell_id(cell_load(cells, b));
          if (bid == mat::EMPTY || bid == mat::LAVA_BOMB || (cell_load(tags_array, b) & M::INVINCIBLE) != 0) continue;
          const float r = _get_lut_rand();
          const int melt = r < 0.3f                                          ? mat::LAVA
                           : (r < 0.5f && fuel < LAVA_BOMB_TRAIL_SMOKE_FUEL) ? mat::SMOKE
                                                                             : mat::EMPTY;
          if (melt == mat::EMPTY) {
            // An emptied cell is a plain empty word, not an id 0 with a stale variant and tags.
            cell_store(cells, b, 0);
            cell_store(tags_array, b, std::int64_t{0});
          } else {
            _replace_id_in_place(static_cast<int>(b), melt);
          }
        }
    }
    const bool smoke_trail = fuel < LAVA_BOMB_TRAIL_SMOKE_FUEL && _get_lut_rand() < 0.2f;
    _set_cell(x, y, smoke_trail ? mat::SMOKE : mat::LAVA);
    _set_cell_with_charge(tx, ty, mat::LAVA_BOMB, fuel - 1);
    return true;
  }

  fuel -= 2;
  _set_charge(idx, fuel);
  _activate_chunk(x, y);  // a stuck bomb still burns down to its burst
  if (fuel > 5 && fuel < 60 && fuel % 20 == 0 && _get_lut_rand() < 0.15f) {
    _explode(x, y, 18, "volcan_burst");
    _draw_circle(x, y, 10, mat::LAVA);
    world_events.post(SoundCueEvent{"explosion", 0.08, -6.0});
  }
  return true;
}
