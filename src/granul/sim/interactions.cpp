// Material interaction rules: the dispatcher that runs the rules of one visit in their fixed
// order, the neighbour queries the rules share, and the small rules of electricity and music.
#include <algorithm>
#include <cmath>

#include "granul/sim/cell_access.h"
#include "granul/sim/charge_word.h"
#include "granul/sim/chunk_presence.h"
#include "granul/sim/interaction_util.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/world.h"

using M = GranulMaterial;

void World::_process_interactions(int x, int y, int idx, std::int32_t, int pure_id, std::int64_t tags) {
  // Most visits are of plain grains (sand, earth) for which only the plants-and-wetting rule can
  // act: one test sends them straight there, drawing the same numbers the rules below would.
  if (only_plant_block_acts(pure_id, tags)) [[likely]] {
    if (_get_lut_rand() < PLANT_BLOCK_CHANCE) _rule_plants_and_wetting(x, y, idx, pure_id);
    return;
  }
  // Every rule is chosen by the id and tags read at the start of the visit, even after an
  // earlier rule changed the cell; a rule that ends the visit returns. The order is fixed: the
  // rules draw from one random stream, so moving one changes every world.
  const auto has = [tags](std::int64_t t) { return (tags & t) != 0; };
  // Fire, burning coal, wood, oil and the explosives pass over the tests of the other blocks.
  if (only_heat_blocks_act(pure_id, tags)) return _process_heat_blocks(x, y, idx, pure_id, tags);

  if (pure_id == mat::ELECTRICITY) _rule_electricity_source(idx);
  if (pure_id == METRONOME_ID) _rule_metronome_self_pulse(x, y, idx);
  if (has(M::VIRUS)) _rule_virus(x, y, pure_id);
  if (has(M::RADIOACTIVE)) _rule_radiation(x, y);
  if (has(M::VORTEX)) _rule_vortex(x, y, pure_id);
  if (has(M::REPEL)) _rule_repel(x, y, pure_id);
  if (has(M::INCENDIARY)) _rule_heat_source(x, y, pure_id);
  if (has(M::FLAMMABLE | M::EXPLOSIVE)) _rule_ignition(x, y, idx, pure_id, tags);
  if (has(M::MUSIC)) _rule_music_heat(x, y, pure_id);
  if (pure_id == mat::FIREWORKS_LIT) {
    _rule_lit_fireworks(x, y, idx);
  } else if (mat::is_primed(pure_id)) {
    if (_rule_primed_countdown(x, y, idx, pure_id)) return;
  }
  if (pure_id == mat::ICE && _rule_ice(x, y)) return;
  if (has(M::VOLATILE)) {
    _rule_flying_spark(x, y, idx, pure_id);
    return;
  }
  if (has(M::ELECTRICITY)) _rule_fading_electricity(x, y, tags);
  if (has(M::ACID) && _rule_acid(x, y, pure_id)) return;
  if (_get_lut_rand() < PLANT_BLOCK_CHANCE) _rule_plants_and_wetting(x, y, idx, pure_id);
  if (pure_id == mat::VOLCANO) {
    if (_rule_volcano(x, y, idx)) return;
  } else if (pure_id == mat::VOLCANO_ERUPTING) {
    if (_rule_erupting_volcano(x, y, idx)) return;
  } else if (pure_id == mat::LAVA_BOMB) {
    if (_rule_lava_bomb(x, y, idx)) return;
  }
  if (pure_id == mat::CEMENT_FRESH) _rule_curing_cement(x, y, idx);
}

// ---- Small shared helpers ----

int World::_cell_id_at(int x, int y) const {
  if (!_in_playfield(x, y)) return -1;
  return cell_id(cell_load(cells, static_cast<std::size_t>(y) * grid_width + x));
}

std::int32_t World::_charge_at(int idx) const { return cell_load(charge_array, static_cast<std::size_t>(idx)); }

void World::_set_charge(int idx, std::int32_t charge) {
  cell_store(charge_array, static_cast<std::size_t>(idx), charge);
  mark_charge(*this, static_cast<std::size_t>(idx), charge);
}

void World::_set_glow(int idx, int glow) {
  cell_store(charge_visual_buffer, static_cast<std::size_t>(idx), static_cast<std::uint8_t>(std::clamp(glow, 0, 255)));
  charge_dirty.store(true, std::memory_order_relaxed);
}

void World::_replace_id_in_place(int idx, int id) {
  const auto i = static_cast<std::size_t>(idx);
  const std::int32_t word = with_cell_id(cell_load(cells, i), id);
  cell_store(cells, i, word);
  // The tag word stays the old material's, so the cell may still rise as it did.
  const std::int64_t tags = cell_load(tags_array, i);
  const std::uint8_t own = tags != material_tags_of(*this, word) ? PRESENCE_OWN_TAGS : 0;
  mark_presence(*this, idx % grid_width, idx / grid_width, static_cast<std::uint8_t>(presence_bits(id, tags) | own));
}

void World::_set_cell_with_charge(int x, int y, int id, std::int32_t charge) {
  if (!_in_playfield(x, y)) return;
  _set_cell(x, y, id);
  const auto i = static_cast<std::size_t>(y) * grid_width + x;
  if (cell_id(cell_load(cells, i)) == id) {
    cell_store(charge_array, i, charge);
    mark_charge(*this, i, charge);
  }
}

bool World::_real_target(double rx, double ry, int& tx, int& ty) const {
  if (!(rx >= 0.0 && rx < grid_width && ry >= 0.0 && ry < dynamic_grid_height)) return false;
  tx = static_cast<int>(rx);
  ty = static_cast<int>(ry);
  return true;
}

// ---- Neighbour queries ----

bool World::_has_tag_neighbor(int x, int y, std::int64_t tag) const {
  bool found = false;
  for_each_playfield_neighbor_at(*this, x, y, [&](int, int, std::size_t i) {
    const int id = id_at_index(*this, i);
    if (id > 0 && (catalogue_tags(*this, id) & tag) != 0) found = true;
    return found;
  });
  return found;
}

int World::_count_neighbor_id(int x, int y, int id) const {
  int n = 0;
  for_each_playfield_neighbor_at(*this, x, y, [&](int, int, std::size_t i) {
    n += id_at_index(*this, i) == id;
    return false;
  });
  return n;
}

int World::_count_neighbor_id_fast(int idx, int id) const {
  // From the index to (x, y) first: a cell on the left or right edge must not see the
  // other edge's row as its neighbour.
  if (idx < 0 || grid_width <= 0) return 0;
  return _count_neighbor_id(idx % grid_width, idx / grid_width, id);
}

int World::_count_neighbor_id_radius(int x, int y, int id, int radius) const {
  int n = 0;
  const int y0 = std::max(0, y - radius), y1 = std::min(dynamic_grid_height - 1, y + radius);
  const int x0 = std::max(0, x - radius), x1 = std::min(grid_width - 1, x + radius);
  for (int cy = y0; cy <= y1; ++cy)
    for (int cx = x0; cx <= x1; ++cx)
      if ((cx != x || cy != y) && cell_id(cell_load(cells, static_cast<std::size_t>(cy) * grid_width + cx)) == id) ++n;
  return n;
}

bool World::_has_tag_within_oval(int x, int y, std::int64_t tag, int rx, int ry) const {
  if (rx <= 0 || ry <= 0) return false;
  const double rx2 = static_cast<double>(rx) * rx, ry2 = static_cast<double>(ry) * ry;
  for (int oy = -ry; oy <= ry; oy += 3)
    for (int ox = -rx; ox <= rx; ox += 3) {
      if (ox * ox / rx2 + oy * oy / ry2 > 1.0) continue;
      const int id = _cell_id_at(x + ox, y + oy);
      if (id > 0 && (catalogue_tags(*this, id) & tag) != 0) return true;
    }
  return false;
}

bool World::_has_id_in_lookup(int idx, int target_id, const OvalLookup& lookup) const {
  if (idx < 0 || grid_width <= 0) return false;
  const int x = idx % grid_width, y = idx / grid_width;
  // Looking for water where no chunk near may hold any is answered without the scan.
  if (target_id == mat::WATER && !lookup.empty() &&
      !_may_hold_near(x, y, lookup.reach_x, lookup.reach_y, PRESENCE_WATER))
    return false;
  for (const OvalOffset& o : lookup) {
    // The offset's own (dx, dy) decides: no wrap into the neighbouring row.
    const int nx = x + o.dx, ny = y + o.dy;
    if (!_in_playfield(nx, ny)) continue;
    if (cell_id(cell_load(cells, static_cast<std::size_t>(ny) * grid_width + nx)) == target_id) return true;
  }
  return false;
}

OvalLookup World::_get_oval_offsets(int rx, int ry, int step) const {
  OvalLookup out;
  if (rx <= 0 || ry <= 0 || step <= 0) return out;
  const double rx2 = static_cast<double>(rx) * rx, ry2 = static_cast<double>(ry) * ry;
  for (int oy = -ry; oy <= ry; ++oy)
    for (int ox = -rx; ox <= rx; ++ox) {
      if (ox * ox / rx2 + oy * oy / ry2 > 1.0) continue;
      const bool near_centre = ox * ox + oy * oy <= 16;
      const bool on_lattice = std::abs(ox) % step == 0 && std::abs(oy) % step == 0;
      if (!near_centre && !on_lattice) continue;
      out.offsets.push_back({ox, oy, oy * grid_width + ox});
      out.reach_x = std::max(out.reach_x, std::abs(ox));
      out.reach_y = std::max(out.reach_y, std::abs(oy));
    }
  return out;
}

void World::_precalculate_optimization_tables() {
  oval_lookup_20x10 = _get_oval_offsets(20, 10, 5);
  oval_lookup_16x8 = _get_oval_offsets(16, 8, 4);
}

// ---- Electricity source ----

void World::_rule_electricity_source(int idx) {
  // Drawn electricity fires again whenever its charge has run out.
  if (_charge_at(idx) != 0) return;
  _set_charge(idx, FRESH_CHARGE);
  _register_charge(idx);
}

// ---- Metronome self-pulse ----

void World::_rule_metronome_self_pulse(int x, int y, int idx) {
  const int tempo = _metronome_tempo();
  if (x % 2 != 0 || y % 2 != 0 || tempo <= 0) return;
  // The tempo is counted on the step's counter, as the step's own pulse is: on the drawn-frame
  // count the two triggers fall on different frames and the metronome ticks twice per beat.
  if (_charge_at(idx) > 10 || _frame_count % tempo != 0) return;
  _set_charge(idx, FRESH_CHARGE);
  _register_charge(idx);
}

// ---- A musical block next to heat plays ----

void World::_rule_music_heat(int x, int y, int pure_id) {
  // Only one cell of each 2 x 2 block has even coordinates: one note per block.
  if (x % 2 != 0 || y % 2 != 0) return;
  if (!_has_tag_neighbor(x, y, M::INCENDIARY)) return;
  if (is_note_block(pure_id)) world_events.raise(NoteEvent{pure_id});
}

// ---- Fading electricity ----

void World::_rule_fading_electricity(int x, int y, std::int64_t tags) {
  // Free-floating electricity fades quickly; inside a solid or liquid it does not.
  if ((tags & (M::LIQUID | M::SOLID | M::VOLATILE)) != 0) return;
  if (_get_lut_rand() < ELECTRICITY_FADE_CHANCE) _set_cell(x, y, mat::EMPTY);
}
