// Living and exotic materials: virus, radiation, vortex, repeller, flying sparks, and the
// growth of grass and vines with the wetting and drying of soil.
#include <cmath>
#include <mutex>

#include "granul/sim/cell_access.h"
#include "granul/sim/charge_word.h"
#include "granul/sim/interaction_util.h"
#include "granul/sim/living_constants.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/world.h"

using M = GranulMaterial;

namespace {
// A random reach sample around (x, y): a table angle and a distance below `reach`.
void reach_sample(World& g, int x, int y, int reach, int& sx, int& sy) {
  // The scale of LUT_SIZE - 1 keeps the index at or below the last table entry for a draw of up to
  // 1.
  const auto l = static_cast<std::size_t>(g._get_lut_rand() * (LUT_SIZE - 1));
  // A distance of 0 gives back the centre itself, so both callers skip a sample equal to (x, y).
  const int d = static_cast<int>(g._get_lut_rand() * reach);
  sx = x + static_cast<int>(g.cos_lut[l] * static_cast<float>(d));
  sy = y + static_cast<int>(g.sin_lut[l] * static_cast<float>(d));
}
}  // namespace

// ---- Virus ----

void World::_rule_virus(int x, int y, int pure_id) {
  if (_get_lut_rand() >= VIRUS_CHANCE) return;
  const double a = _get_lut_rand_range(-1, 1), b = _get_lut_rand_range(-1, 1);
  int tx = 0, ty = 0;
  // _real_target tests the bounds before it cuts the fraction, so -0.5 is refused instead of
  // becoming column 0.
  if (!_real_target(x + a, y + b, tx, ty)) return;
  const int tid = _cell_id_at(tx, ty);
  if (tid <= 0 || tid == pure_id || tid >= NPC_ID_START) return;  // NPC pixels are immune
  const std::int64_t ttags = catalogue_tags(*this, tid);
  // Another virus material is overwritten even when it is acid-proof or invincible; anything else
  // must carry neither tag.
  if ((ttags & M::VIRUS) != 0 || (ttags & (M::ANTI_ACID | M::INVINCIBLE)) == 0) _set_cell(tx, ty, pure_id);
}

// ---- Radiation ----

void World::_rule_radiation(int x, int y) {
  // A steady emitter: its rare bursts write no cell, so it keeps its own chunk awake.
  _activate_chunk(x, y);
  if (_get_lut_rand() >= RADIATION_CHANCE) return;
  for_each_playfield_neighbor(*this, x, y, [&](int nx, int ny) {
    const int n = ny * grid_width + nx;
    // Empty cells take no charge (nothing could ever clear it), and a charge word that holds a
    // countdown, fuse, course, heat, fuel or growth is not an electric charge to overwrite.
    const int id = _cell_id_at(nx, ny);
    if (id == mat::EMPTY || mat::charge_holds_state(id) || (catalogue_tags(*this, id) & M::VOLATILE) != 0) return false;
    // A neighbour still at or above ENERGISED_CHARGE keeps its running charge and is not
    // restarted.
    if (_charge_at(n) < ENERGISED_CHARGE) {
      _set_charge(n, FRESH_CHARGE);
      _register_charge(n);
    }
    // Returning false carries the walk on to the next neighbour.
    return false;
  });
  // On the top row the cell above reads as -1, which is not EMPTY, so no spark is written off the
  // grid.
  if (_get_lut_rand() < RADIATION_SPARK_CHANCE && _cell_id_at(x, y - 1) == mat::EMPTY)
    _set_cell(x, y - 1, mat::ELECTRIC_SPARK);
}

// ---- Vortex ----

void World::_rule_vortex(int x, int y, int pure_id) {
  if (_get_lut_rand() < VORTEX_CHANCE) {
    for (int i = 0; i < VORTEX_SAMPLES; ++i) {
      int sx = 0, sy = 0;
      reach_sample(*this, x, y, VORTEX_REACH, sx, sy);
      if (!_in_playfield(sx, sy) || (sx == x && sy == y)) continue;
      const int sid = _cell_id_at(sx, sy);
      // Musical blocks, lab materials and NPC pixels (ids 500 and up) are never touched.
      if (sid <= 0 || sid == pure_id || sid >= MUSIC_ID_START) continue;
      const std::int64_t stags = catalogue_tags(*this, sid);
      if (stags & M::INVINCIBLE) continue;
      const int ddx = x - sx, ddy = y - sy;
      if (ddx * ddx + ddy * ddy <= VORTEX_SWALLOW_DIST2) {
        _set_cell(sx, sy, mat::EMPTY);
        if (_get_lut_rand() < 0.05f) _raise_spark(sx, sy, 0.0f, 0.0f, Color{0, 0, 0, 1}, 0.4f);
      } else if ((stags & M::GRAV_STATIC) == 0) {
        // One step towards the centre on each axis: with the vortex at (10, 10), a grain at (14,
        // 10) has ddx -4 and aims for (13, 10). Whatever stood there is swapped outwards.
        const int tx = sx + sign_of(ddx), ty = sy + sign_of(ddy);
        const int tid = _cell_id_at(tx, ty);
        if (tid >= 0 && tid < MUSIC_ID_START) _swap_in_playfield(sx, sy, tx, ty);
      }
    }
  }
  // This draw is separate from the sampling above, so the event can be raised on a visit that
  // moved no cell.
  if (_get_lut_rand() < VORTEX_NPC_CHANCE) world_events.raise(ForceEvent{ForceEvent::Vortex, x, y});
}

// ---- Repeller ----

void World::_rule_repel(int x, int y, int pure_id) {
  if (_get_lut_rand() < REPEL_CHANCE) {
    for (int i = 0; i < REPEL_SAMPLES; ++i) {
      int sx = 0, sy = 0;
      reach_sample(*this, x, y, REPEL_REACH, sx, sy);
      if (!_in_playfield(sx, sy) || (sx == x && sy == y)) continue;
      const int sid = _cell_id_at(sx, sy);
      // The limit is higher than the vortex's, so musical blocks can be pushed unless they are
      // static.
      if (sid <= 0 || sid == pure_id || sid >= NPC_ID_START) continue;
      if (catalogue_tags(*this, sid) & M::GRAV_STATIC) continue;
      const double dx = sign_of(sx - x) * _get_lut_rand_range(2, 6);
      double dy = sign_of(sy - y) * _get_lut_rand_range(1, 4);
      // A grain in the repeller's own row has no vertical sign, so it is lifted by one. From a
      // repeller at (10, 10), a grain at (13, 10) with a horizontal draw of 4 aims for (17, 9).
      if (dy == 0.0) dy = -1.0;
      int tx = 0, ty = 0;
      if (!_real_target(sx + dx, sy + dy, tx, ty) || _cell_id_at(tx, ty) != mat::EMPTY) continue;
      _swap_in_playfield(sx, sy, tx, ty);
      if (_get_lut_rand() < FLING_SPARK_CHANCE)
        _raise_spark(sx, sy, static_cast<float>(dx), static_cast<float>(dy), Color{1, 1, 1, 1}, 0.4f);
    }
  }
  if (_get_lut_rand() < REPEL_NPC_CHANCE) world_events.raise(ForceEvent{ForceEvent::Repel, x, y});
}

// ---- Flying spark ----

void World::_rule_flying_spark(int x, int y, int idx, int pure_id) {
  const std::int32_t charge = _charge_at(idx);
  const int energy = spark_energy_of(charge), dir = spark_direction_of(charge);
  if (energy <= 0) {
    _set_cell(x, y, mat::EMPTY);
    return;
  }
  const int tx = x + SPARK_DX[dir], ty = y + SPARK_DY[dir];
  const int tid = _cell_id_at(tx, ty);
  if (tid < 0) {
    _set_cell(x, y, mat::EMPTY);
  } else if (tid == mat::EMPTY) {
    // Energy drops only on even drawn frames: visited once a frame, a spark of energy 3 makes five
    // or six moves before it is removed.
    const int next = _drawn_frames() % 2 == 0 ? energy - 1 : energy;
    // The charge must be written before the swap, because afterwards idx names the cell the spark
    // has left.
    _set_charge(idx, spark_charge(next, dir));
    _register_charge(idx);
    _swap_in_playfield(x, y, tx, ty);  // the charge travels with the spark
  } else {
    // The struck cell is untouched; an acid spark turns to acid in the last free cell it reached.
    _set_cell(x, y, pure_id == mat::ACID_SPARK ? mat::ACID : mat::EMPTY);
  }
}

// ---- Plants and wetting ----

bool World::_is_wet(int idx, const OvalLookup& lookup) const {
  // Rain counts as wet everywhere and spares the table scan.
  return _raining() || _has_id_in_lookup(idx, mat::WATER, lookup);
}

// The dispatcher gets here only when a draw falls below PLANT_BLOCK_CHANCE, so the chances in the
// rules below apply on top of that one.
void World::_rule_plants_and_wetting(int x, int y, int idx, int pure_id) {
  // The ids of has_plant_rule().
  switch (pure_id) {
    case mat::GRASS: _rule_grass(x, y); break;
    case mat::SAND:
    case mat::EARTH:
      if (_is_wet(idx, oval_lookup_16x8)) _set_cell(x, y, pure_id == mat::SAND ? mat::WET_SAND : mat::MUD);
      break;
    case mat::WET_SAND:
    case mat::MUD: _rule_wet_soil(x, y, idx, pure_id); break;
    case mat::VINE: _rule_vine(x, y, idx); break;
    default: break;
  }
}

// Grass spreads by picking one empty cell up to two away, which needs a fertile cell in the 3 x 3
// block around it and fewer than GRASS_CROWD_LIMIT grass neighbours.
void World::_rule_grass(int x, int y) {
  if (!_is_wet(y * grid_width + x, oval_lookup_20x10)) return;
  if (_get_lut_rand() >= GRASS_SPREAD_CHANCE) return;
  const double u = _get_lut_rand_range(0, 4), v = _get_lut_rand_range(0, 4);
  int tx = 0, ty = 0;
  if (!_real_target(x + u - 2, y + v - 2, tx, ty) || _cell_id_at(tx, ty) != mat::EMPTY) return;
  bool fertile = false;
  for (int dy = -1; dy <= 1 && !fertile; ++dy)
    for (int dx = -1; dx <= 1 && !fertile; ++dx) {
      const int id = _cell_id_at(tx + dx, ty + dy);
      fertile = id > 0 && (catalogue_tags(*this, id) & M::FERTILE) != 0;
    }
  if (!fertile || _get_lut_rand() >= GRASS_TAKE_ROOT_CHANCE) return;
  if (_count_neighbor_id(tx, ty, mat::GRASS) < GRASS_CROWD_LIMIT) _set_cell(tx, ty, mat::GRASS);
}

void World::_rule_wet_soil(int x, int y, int idx, int pure_id) {
  // Drying asks the 20x10 table, wetting the 16x8 one: without rain, a lone water cell 20 columns
  // to the side wets no sand but keeps wet sand from drying.
  if (!_is_wet(idx, oval_lookup_20x10)) {
    if (_get_lut_rand() < SOIL_DRY_CHANCE) _set_cell(x, y, pure_id == mat::WET_SAND ? mat::SAND : mat::EARTH);
    return;
  }
  if (_get_lut_rand() < SOIL_GRASS_CHANCE && _has_tag_neighbor(x, y, M::PLANT)) {
    // The soil cell itself becomes grass. When crowding forbids it, the visit ends without trying
    // a vine.
    if (_count_neighbor_id(x, y, mat::GRASS) < GRASS_CROWD_LIMIT) _set_cell(x, y, mat::GRASS);
  } else if (_get_lut_rand() < SOIL_VINE_CHANCE && y > 0 && _cell_id_at(x, y - 1) == mat::EMPTY &&
             _count_neighbor_id_radius(x, y, mat::VINE, 4) == 0) {
    // The new vine's charge is its growth budget, the number of further cells it may add.
    _set_cell_with_charge(x, y - 1, mat::VINE, static_cast<std::int32_t>(_get_lut_rand_range(4, 8)));
  }
}

// Only a vine cell with growth left can extend, and it hands the remainder upwards: a tip holding
// 5 creates one holding 4 and drops to 0, so a vine planted with 5 adds at most five cells.
void World::_rule_vine(int x, int y, int idx) {
  const std::int32_t growth = _charge_at(idx);
  if (growth <= 0 || _get_lut_rand() >= VINE_GROW_CHANCE || y <= 0) return;
  // The growing vine itself is one of the neighbours counted.
  if (_cell_id_at(x, y - 1) != mat::EMPTY || _count_neighbor_id(x, y - 1, mat::VINE) >= 2) return;
  _set_cell_with_charge(x, y - 1, mat::VINE, growth - 1);
  // Clearing the old tip leaves a single growing end; otherwise it could grow again once the cell
  // above was emptied.
  _set_charge(idx, 0);
}
