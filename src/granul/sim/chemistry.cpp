// Chemistry: acid eating its neighbours and fresh cement curing.
#include "granul/sim/cell_access.h"
#include "granul/sim/interaction_util.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/world.h"

using M = GranulMaterial;

// ---- Acid ----

bool World::_rule_acid(int x, int y, int pure_id) {
  if (_get_lut_rand() >= ACID_EAT_CHANCE) return false;
  bool spent = false;
  for_each_playfield_neighbor(*this, x, y, [&](int nx, int ny) {
    const int nid = _cell_id_at(nx, ny);
    if (nid <= 0 || nid == pure_id) return false;
    const std::int64_t ntags = catalogue_tags(*this, nid);
    if ((ntags & (M::ANTI_ACID | M::INVINCIBLE)) != 0) return false;
    // The eaten cell turns into a short-lived acid spark (charge 0): it may burn once, then vanishes.
    _set_cell_with_charge(nx, ny, mat::ACID_SPARK, 0);
    if (_get_lut_rand() < ACID_SPENT_CHANCE ||
        ((ntags & M::SOLID) != 0 && _get_lut_rand() < ACID_SPENT_ON_SOLID_CHANCE)) {
      _set_cell(x, y, mat::EMPTY);
      spent = true;
    }
    return spent;
  });
  return spent;
}

// ---- Curing cement ----

void World::_rule_curing_cement(int x, int y, int idx) {
  std::int32_t left = _charge_at(idx);
  if (left == 0) left = static_cast<std::int32_t>(_get_lut_rand_range(60, 120));
  --left;
  _set_charge(idx, left);
  if (left <= 1)
    _set_cell(x, y, mat::CEMENT);
  else
    _activate_chunk(x, y);  // still curing: a quiet chunk must not fall asleep with fresh cement in it
}
