// Heat: fire and burning coal, the heat reaction a heat source runs on its neighbours,
// ignition of flammable and explosive cells, lit fireworks and ice.
#include <algorithm>

#include "granul/sim/cell_access.h"
#include "granul/sim/charge_word.h"
#include "granul/sim/interaction_util.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/world.h"

using M = GranulMaterial;

// ---- Heat sources ----

void World::_rule_heat_source(int x, int y, int pure_id) { heat_source_visit(*this, x, y, pure_id); }

namespace {
// What a flammable neighbour of a heat source turns into.
void burn_neighbor(World& g, int nx, int ny, int nid, std::int64_t ntags) {
  if (nid == mat::FIREWORKS) {
    g._light_fireworks(nx, ny);
  } else if ((ntags & M::BURN_COAL) != 0) {
    g._set_cell(nx, ny, g._get_lut_rand() < 0.5f ? mat::BURNING_COAL : mat::FIRE);
  } else if ((ntags & M::BURN_SMOKE) != 0) {
    if (g._cell_id_at(nx, ny - 1) == mat::EMPTY) g._set_cell(nx, ny - 1, mat::SMOKE);
    g._set_cell(nx, ny, g._get_lut_rand() < SMOKY_FLAME_CHANCE ? mat::FIRE : mat::EMPTY);
  } else {
    g._set_cell(nx, ny, mat::FIRE);
  }
}
}  // namespace

void World::_check_neighbors_for_reaction(int x, int y, bool) {
  if (!_in_playfield(x, y)) return;
  const auto idx = static_cast<std::size_t>(y) * grid_width + x;
  // The centre as it is now: an earlier block may have changed it.
  const int my_id = cell_id(cell_load(cells, idx));
  const std::int64_t my_tags = cell_load(tags_array, idx);
  const bool electric = my_id == mat::ELECTRICITY || (my_tags & M::ELECTRICITY) != 0;
  const bool acid = (my_tags & M::ACID) != 0;
  const std::int32_t trigger = electric ? BLAST_ELECTRIC : acid ? BLAST_ACID : -1;
  // Burning coal inside a fire sees only burning, spent or empty neighbours: when none of the
  // eight can react, the walk below would draw nothing and change nothing.
  if (!acid && my_id != mat::LAVA && my_id != mat::WATER && (near_bits_around(*this, x, y) & NEAR_HEAT_TARGET) == 0)
    return;

  for_each_playfield_neighbor_at(*this, x, y, [&](int nx, int ny, std::size_t ni) {
    const int nid = id_at_index(*this, ni);
    if (nid <= 0) return false;
    if ((my_id == mat::LAVA && nid == mat::WATER) || (my_id == mat::WATER && nid == mat::LAVA)) {
      _set_cell(x, y, mat::OBSIDIAN);
      _set_cell(nx, ny, mat::OBSIDIAN);
      return true;
    }
    const std::int64_t ntags = catalogue_tags(*this, nid);
    if (acid && nid != mat::ACID && (ntags & M::ANTI_ACID) == 0 && _get_lut_rand() < ACID_DISSOLVE_CHANCE) {
      _set_cell(nx, ny, mat::EMPTY);
      if (_get_lut_rand() < ACID_SOURCE_SPENT_CHANCE) _set_cell(x, y, mat::EMPTY);
      return true;
    }
    if ((ntags & M::FLAMMABLE) != 0) {
      // Burning coal is already burning.
      if (nid != mat::BURNING_COAL && _get_lut_rand() < BURN_CHANCE) burn_neighbor(*this, nx, ny, nid, ntags);
    } else if ((ntags & M::EXPLOSIVE) != 0) {
      if (nid == mat::VOLCANO) {
        _set_cell_with_charge(nx, ny, mat::VOLCANO_ERUPTING, static_cast<std::int32_t>(_get_lut_rand_range(80, 120)));
      } else if (!electric || (ntags & M::ELECTRIC_ACTIVATED) != 0) {
        _prime_explosive(nx, ny, nid, trigger);
      }
    }
    return false;
  });
}

void World::_light_fireworks(int x, int y) {
  _set_cell_with_charge(x, y, mat::FIREWORKS_LIT, static_cast<std::int32_t>(_get_lut_rand_range(20, 70)));
}

// ---- Ignition ----

void World::_rule_ignition(int x, int y, int idx, int pure_id, std::int64_t tags) {
  if (!ignition_may_act(*this, x, y, idx, pure_id, tags)) return;
  const bool energised = cell_load(charge_array, static_cast<std::size_t>(idx)) > ENERGISED_CHARGE;

  if (pure_id == mat::WOOD) {
    if (_get_lut_rand() < WOOD_IGNITE_CHANCE) _set_cell(x, y, _get_lut_rand() < 0.5f ? mat::BURNING_COAL : mat::FIRE);
  } else if (pure_id == mat::OIL) {
    if (_get_lut_rand() < OIL_IGNITE_CHANCE) _set_cell(x, y, mat::FIRE);
  } else if ((tags & M::EXPLOSIVE) != 0) {
    bool electric_contact = false, by_fire = false, by_acid = false;
    for_each_playfield_neighbor_at(*this, x, y, [&](int, int, std::size_t ni) {
      const int nid = id_at_index(*this, ni);
      if (nid <= 0) return false;
      const std::int64_t ntags = catalogue_tags(*this, nid);
      electric_contact |= nid == mat::ELECTRICITY;
      by_fire |= nid != mat::ELECTRICITY && (ntags & M::INCENDIARY) != 0;
      by_acid |= (ntags & M::ACID) != 0;
      return false;
    });
    const bool electrically = (tags & M::ELECTRIC_ACTIVATED) != 0 && (energised || electric_contact);
    // Electricity alone never primes an explosive that lacks ELECTRIC_ACTIVATED.
    if (electrically || by_fire || by_acid)
      _prime_explosive(x, y, pure_id, by_acid ? BLAST_ACID : electrically ? BLAST_ELECTRIC : 0);
  } else if (pure_id == mat::FIREWORKS) {
    _light_fireworks(x, y);
    _register_charge(idx);
    world_events.post(SoundCueEvent{"fuse_burning", 0.1, 0.0});
  }
}

// ---- Lit fireworks ----

void World::_rule_lit_fireworks(int x, int y, int idx) {
  const std::int32_t fuse = _charge_at(idx) - 1;
  _set_charge(idx, fuse);
  if (fuse > 0) _register_charge(idx);
  _set_glow(idx, fuse);
  // Blinks between the two ids; turning back into fireworks resets the fuse, which sends the
  // rocket on its way below.
  const std::int64_t phase = _drawn_frames() % 4;
  if (phase == 0)
    _set_cell(x, y, mat::FIREWORKS);
  else if (phase == 2)
    _set_cell(x, y, mat::FIREWORKS_LIT);
  if (_charge_at(idx) <= 0) world_events.raise(FireworkEvent{x, y, false, Color{}});
}

// ---- Ice ----

bool World::_rule_ice(int x, int y) {
  bool done = false;
  int water_x = -1, water_y = -1;
  for_each_grid_neighbor(*this, x, y, [&](int nx, int ny) {
    const int nid = cell_id(cell_load(cells, static_cast<std::size_t>(ny) * grid_width + nx));
    if (nid == mat::LAVA) {
      _set_cell(x, y, mat::STEAM);
      _set_cell(nx, ny, mat::OBSIDIAN);
      done = true;
    } else if (nid == mat::FIRE) {
      _set_cell(x, y, mat::WATER);
      _set_cell(nx, ny, mat::SMOKE);
      done = true;
    } else if (nid == mat::SMOKE || nid == mat::STEAM) {
      if (_get_lut_rand() < ICE_THAW_CHANCE) {
        _set_cell(x, y, mat::WATER);
        done = true;
      }
    } else if (nid == mat::WATER && water_x < 0) {
      water_x = nx;
      water_y = ny;
    }
    return done;
  });
  if (done) return true;
  if (_get_lut_rand() < ICE_FREEZE_CHANCE && water_x >= 0) {
    _set_cell(water_x, water_y, mat::ICE);
    return true;
  }
  return false;
}
