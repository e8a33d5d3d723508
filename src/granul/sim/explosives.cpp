// Explosives: priming, the countdown of primed cells, blasts with their budget and queue, the
// effect flags and the chain bookkeeping the achievements read.
#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <optional>
#include <vector>

#include "engine/core/log.h"
#include "granul/sim/cell_access.h"
#include "granul/sim/charge_word.h"
#include "granul/sim/chunk_presence.h"
#include "granul/sim/interaction_util.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/world.h"

using M = GranulMaterial;

namespace {
constexpr double TWO_PI = 2.0 * std::numbers::pi;

// Effect flags a primed material carries from its own tags.
std::int32_t flags_from_tags(std::int64_t tags) {
  // Each effect tag sets its own bit, so effects combine: acid (64) with water (256) gives 320.
  // The flags sit above bit 5, which leaves the countdown bits free.
  std::int32_t f = 0;
  if (tags & M::EXP_ACID) f |= BLAST_ACID;
  if (tags & M::EXP_ELECTRIC) f |= BLAST_ELECTRIC;
  if (tags & M::EXP_WATER) f |= BLAST_WATER;
  if (tags & M::EXP_LAVA) f |= BLAST_LAVA;
  if (tags & M::EXP_NPC) f |= BLAST_NPC;
  if (tags & M::EXP_LIFE) f |= BLAST_LIFE;
  if (tags & M::EXP_GAS) f |= BLAST_GAS;
  if (tags & M::EXP_QUAKE) f |= BLAST_QUAKE;
  if (tags & M::EXP_PINATA) f |= BLAST_PINATA;
  // One team only, the first in this order.
  if (tags & M::EXP_TEAM_RED)
    f |= BLAST_TEAM_RED;
  else if (tags & M::EXP_TEAM_BLUE)
    f |= BLAST_TEAM_BLUE;
  else if (tags & M::EXP_TEAM_GREEN)
    f |= BLAST_TEAM_GREEN;
  else if (tags & M::EXP_TEAM_YELLOW)
    f |= BLAST_TEAM_YELLOW;
  // Outside the team chain above, so it can stand beside a team flag; _blast_effects then lets the
  // mix win over the team.
  if (tags & M::EXP_TEAM_MIXED) f |= BLAST_TEAM_MIXED;
  return f;
}

// Hue is counted in turns and wraps, so 1.25 is the same as 0.25. With h 0.25, s 0.8, v 1 the
// scaled hue is 1.5: sector 1, f 0.5, giving r 0.6, g 1, b 0.2.
Color hsv_color(double h, double s, double v) {
  h = (h - std::floor(h)) * 6.0;
  // A tiny negative hue can round up to a full turn, 6.0 after scaling; the remainder brings that
  // back to sector 0.
  const int i = static_cast<int>(h) % 6;
  const double f = h - std::floor(h);
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  double r = v, g = t, b = p;
  switch (i) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
  }
  return Color{static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), 1.0f};
}

// The spark direction (0 up, clockwise) closest to an angle in radians, y downward.
int outward_direction(double angle) {
  double deg = angle * 180.0 / std::numbers::pi;
  deg = std::fmod(deg, 360.0);
  if (deg < 0) deg += 360.0;
  // Adding 90 turns "0 is right" into "0 is up", and 22.5 rounds to the nearest eighth. Angle 0
  // gives 112.5 / 45 = 2 (right), 90 degrees gives 4 (down), and 270 degrees gives 8, which wraps
  // to 0 (up).
  return static_cast<int>((deg + 22.5 + 90.0) / 45.0) % 8;
}

}  // namespace

// ---- Priming ----

void World::_prime_explosive(int x, int y, int id, std::int32_t manual_flags) {
  if (!_in_playfield(x, y)) return;  // rows under the interface are never primed
  const auto idx = static_cast<std::size_t>(y) * grid_width + x;
  if (mat::is_primed(cell_id(cell_load(cells, idx)))) return;  // a countdown is never restarted
  if (mat::is_volcano_family(id)) return;
  const std::int64_t tags = catalogue_tags(*this, id);
  if (tags & M::INVINCIBLE) return;
  // Only these two use manual_flags. The test for -1 (no flags given) has to come before the
  // masking, because -1 has all bits set and would switch on every effect.
  const bool plain_charge = id == mat::TNT || id == mat::GUNPOWDER;
  // Plain charges take their effect from what set them off; others carry their own.
  const std::int32_t flags =
      plain_charge ? (manual_flags != -1 ? blast_flags_of(manual_flags) : 0) : flags_from_tags(tags);
  // Everything but TNT shares one primed id, so after this the cell no longer tells what it was;
  // its effects live on only in the charge word.
  const int primed_id = id == mat::TNT ? mat::TNT_PRIMED_LIGHT : mat::CHARGE_PRIMED_LIGHT;
  _set_cell(x, y, primed_id);
  if (cell_id(cell_load(cells, idx)) != primed_id) return;  // under the interface: nothing written
  // Countdown and effects share the word: a water charge starts as 256 + 40 = 296.
  cell_store(charge_array, idx, primed_charge(flags, PRIME_COUNTDOWN));
  mark_charge(*this, idx, primed_charge(flags, PRIME_COUNTDOWN));
  cell_store(charge_visual_buffer, idx, PRIMED_GLOW);
  charge_dirty.store(true, std::memory_order_relaxed);
}

// ---- Countdown and blinking of a primed cell ----

bool World::_rule_primed_countdown(int x, int y, int idx, int pure_id) {
  // Returns true once the cell has gone off. A start of 40 stores 39 on the first visit and 1 on
  // the 39th, and the 40th visit explodes; a countdown already at 0 explodes at once.
  const std::int32_t charge = _charge_at(idx);
  const int left = countdown_of(charge) - 1;
  const std::int32_t flags = blast_flags_of(charge);
  const bool tnt = pure_id == mat::TNT_PRIMED_LIGHT || pure_id == mat::TNT_PRIMED_RED;
  if (left <= 0) {
    _explode(x, y, tnt ? TNT_BLAST_RADIUS : CHARGE_BLAST_RADIUS, "explosion", flags);
    _count_chain_detonation(x, y, flags);
    return true;
  }
  _set_charge(idx, primed_charge(flags, left));
  // Follows on from PRIMED_GLOW, which is 4 x 40: the glow falls from 156 to 4 as the countdown
  // runs out.
  _set_glow(idx, 4 * left);
  _register_charge(idx);
  // Five drawn frames light, five in the other colour. The phase comes from the shared frame
  // count, so primed cells blink together whenever they were lit.
  const bool light = _drawn_frames() % 10 < 5;
  _replace_id_in_place(idx, tnt ? (light ? mat::TNT_PRIMED_LIGHT : mat::TNT_PRIMED_RED)
                                : (light ? mat::CHARGE_PRIMED_LIGHT : mat::CHARGE_PRIMED_LIME));
  _activate_chunk(x, y);  // keeps the primed cell visited
  return false;
}

// ---- Chain bookkeeping ----

void World::_count_chain_detonation(int x, int y, std::int32_t flags) {
  std::lock_guard lock(sim_mutex);
  // One key per 8 x 8 block of cells: (20, 17) and (23, 23) both give 2002, (24, 17) gives 2003.
  // Keys stay distinct while x / 8 is below 1000.
  const int key = (y / 8) * 1000 + (x / 8);
  // A block counts once until _clear_tnt_buckets() runs; further detonations in it add no flags
  // and do not renew the timer either.
  if (!_tnt_buckets_this_frame.insert(key).second) return;
  ++_tnt_chain_count;
  _tnt_chain_flags |= flags;
  _tnt_chain_timer = TNT_CHAIN_WINDOW;
}

World::TntChain World::_tnt_chain() const {
  // Both values are read under one lock, so the count and the flags belong to the same moment of
  // the chain.
  std::lock_guard lock(sim_mutex);
  return {_tnt_chain_count, _tnt_chain_flags};
}

void World::_fade_tnt_chain(double delta) {
  std::lock_guard lock(sim_mutex);
  if (_tnt_chain_timer <= 0.0) return;
  // Every newly counted block sets the timer back to the full window, so a chain lasts as long as
  // the gaps between its counted blasts stay shorter than that.
  _tnt_chain_timer -= delta;
  if (_tnt_chain_timer <= 0.0) {
    _tnt_chain_timer = 0.0;
    _tnt_chain_count = 0;
    _tnt_chain_flags = 0;
  }
}

void World::_clear_tnt_buckets() {
  std::lock_guard lock(sim_mutex);
  _tnt_buckets_this_frame.clear();
}

// ---- A blast ----

void World::_explode(int x, int y, int radius, std::string_view sfx_action, std::int32_t ignition_flags,
                     bool ignore_budget, double volume_boost) {
  // Far bigger than any grid; keeps the arithmetic below well inside int.
  radius = std::clamp(radius, 0, MAX_BLAST_RADIUS);
  // Widened first, since the absolute value of the lowest int does not fit in an int.
  if (std::abs(static_cast<long long>(x)) > MAX_BLAST_RADIUS || std::abs(static_cast<long long>(y)) > MAX_BLAST_RADIUS)
    return;  // nowhere near the world
  bool heavy = false;
  {
    std::lock_guard lock(sim_mutex);
    if (!ignore_budget && explosions_this_frame >= MAX_EXPLOSIONS_PER_FRAME) {
      // Over budget: the centre goes now, the blast in a later frame.
      _queue_explosion(x, y, radius, sfx_action, ignition_flags);
      // Without this the primed cell would still stand there and go off again on its next visit.
      _set_cell(x, y, mat::EMPTY);
      return;
    }
    // Replayed blasts skip the limit but are still counted, so they leave less of the frame's
    // budget for new ones. The count also decides whether this blast scatters its reduced amounts.
    ++explosions_this_frame;
    heavy = explosions_this_frame > HEAVY_LOAD_EXPLOSIONS;
  }
  // Done here because a blast of radius 0 gets nothing from _blast_disc, which returns at once.
  _set_cell(x, y, mat::EMPTY);

  bool play = false;
  {
    std::lock_guard lock(sim_mutex);
    // Past the limit a blast is silent but otherwise complete. _update_explosion_budgets opens the
    // next window.
    if (explosions_sfx_budget < MAX_BLAST_SOUNDS_PER_SECOND) {
      ++explosions_sfx_budget;
      play = true;
    }
  }
  if (play && !sfx_action.empty()) world_events.post(SoundCueEvent{std::string(sfx_action), 0.08, volume_boost});

  // People in the blast are hurt and flung before the disc is walked: they draw from the
  // world's random table, so the order is the world's.
  if (radius > 0) world_events.raise(BlastEvent{x, y, radius, ignition_flags});
  _blast_disc(x, y, radius, ignition_flags);
  // Comes after the disc because most effects are placed only in empty cells, which the disc has
  // just made.
  _blast_effects(x, y, radius, ignition_flags, heavy);
}

void World::_blast_disc(int x, int y, int radius, std::int32_t flags) {
  if (radius <= 0) return;
  const long long r2 = static_cast<long long>(radius) * radius;
  const double core2 = (0.4 * radius) * (0.4 * radius);
  // Only the part of the disc inside the playfield is walked: no write can leave the grid.
  const int ry0 = std::max(-radius, -y), ry1 = std::min(radius, dynamic_grid_height - 1 - y);
  // The centre may lie outside the grid: with x = -4 and radius 10, rx runs from 4 to 10. Further
  // out than the radius, the range is empty and nothing is walked.
  const int rx0 = std::max(-radius, -x), rx1 = std::min(radius, grid_width - 1 - x);
  for (int ry = ry0; ry <= ry1; ++ry)
    for (int rx = rx0; rx <= rx1; ++rx) {
      const long long d2 = static_cast<long long>(rx) * rx + static_cast<long long>(ry) * ry;
      if (d2 > r2) continue;
      const int cx = x + rx, cy = y + ry;
      const auto idx = static_cast<std::size_t>(cy) * grid_width + cx;
      const int id = cell_id(cell_load(cells, idx));
      if (id == mat::EMPTY) continue;
      // The cell's own tag word, which can differ from the catalogue's entry for its material.
      const std::int64_t ctags = cell_load(tags_array, idx);
      if (ctags & M::INVINCIBLE) continue;
      // Tested before ANTI_EXPLOSIVE, so a cell with both tags still goes off. Explosive cells are
      // neither erased nor flung by the disc, even in its core.
      if (ctags & M::EXPLOSIVE) {
        if (id == mat::VOLCANO) {
          _set_cell_with_charge(cx, cy, mat::VOLCANO_ERUPTING, static_cast<std::int32_t>(_get_lut_rand_range(80, 150)));
          _register_charge(static_cast<std::int32_t>(idx));
        } else if (id != mat::LAVA_BOMB && id != mat::VOLCANO_ERUPTING) {
          // Passing the flags on spreads the effect: TNT caught in an acid blast becomes acid TNT,
          // while materials with effects of their own keep those.
          _prime_explosive(cx, cy, id, flags);  // chains; a running countdown is kept
        }
        continue;
      }
      if (ctags & M::ANTI_EXPLOSIVE) continue;
      // With radius 10, cells closer than 4 are emptied. Further out the chance of being flung
      // shrinks with the squared distance: 0.42 at distance 4, 0.18 at 8, 0 at the rim.
      if (static_cast<double>(d2) < core2)
        _set_cell(cx, cy, mat::EMPTY);
      else if (_get_lut_rand() < 0.5 - 0.5 * static_cast<double>(d2) / static_cast<double>(r2))
        _push_particle(cx, cy, rx, ry);
    }
}

bool World::_scatter_target(int x, int y, double distance, int& tx, int& ty, double& angle) {
  angle = TWO_PI * _get_lut_rand();
  const double ox = std::cos(angle) * distance, oy = std::sin(angle) * distance;
  // Written as a negated "within range" so that NaN is refused too. It must precede the casts, as
  // converting a double that does not fit an int is undefined.
  if (!(std::abs(ox) <= MAX_BLAST_RADIUS * 2.0 && std::abs(oy) <= MAX_BLAST_RADIUS * 2.0)) return false;
  tx = x + static_cast<int>(ox);
  ty = y + static_cast<int>(oy);
  return _cell_id_at(tx, ty) == mat::EMPTY;
}

void World::_blast_effects(int x, int y, int radius, std::int32_t flags, bool heavy) {
  const double r = radius;
  int tx = 0, ty = 0;
  double a = 0.0;
  // The counts are tries, not placements: one that lands on an occupied cell is lost. place()
  // reads tx, ty and a, which hold a valid target only right after _scatter_target succeeds.
  auto scatter = [&](int normal, int reduced, double lo, double hi, auto&& place) {
    const int n = heavy ? reduced : normal;
    for (int i = 0; i < n; ++i) {
      const double distance = _get_lut_rand_range(lo, hi);
      if (_scatter_target(x, y, distance, tx, ty, a)) place();
    }
  };
  auto place_spark = [&](int id, double energy_lo, double energy_hi) {
    _set_cell(tx, ty, id);
    const int idx = ty * grid_width + tx;
    // The spark keeps flying along the angle it was thrown at, away from the centre. Energy 75
    // heading right is stored as 75 * 8 + 2 = 602.
    _set_charge(idx, spark_charge(static_cast<int>(_get_lut_rand_range(energy_lo, energy_hi)), outward_direction(a)));
    _register_charge(idx);
  };

  if (flags & BLAST_ELECTRIC) scatter(30, 15, 2, 6, [&] { place_spark(mat::ELECTRIC_SPARK, 60, 100); });
  if (flags & BLAST_ACID) {
    const int n = heavy ? 20 : 45;
    for (int i = 0; i < n; ++i) {
      // The distance is cut to whole cells before the angle is applied, so 2.9 counts as 2.
      const double distance = static_cast<int>(_get_lut_rand_range(2, 8));
      if (_scatter_target(x, y, distance, tx, ty, a)) place_spark(mat::ACID_SPARK, 30, 60);
    }
  }
  if (flags & BLAST_WATER) scatter(120, 50, 0.45 * r, r + 2, [&] { _set_cell(tx, ty, mat::WATER); });
  if (flags & BLAST_LAVA) {
    scatter(80, 35, 0.45 * r, r + 3, [&] { _set_cell(tx, ty, mat::LAVA); });
    for (int i = 0; i < 15; ++i) {
      const int sx = x + static_cast<int>(_get_lut_rand_range(-r, r));
      const int sy = y + static_cast<int>(_get_lut_rand_range(-r, r));
      if (_cell_id_at(sx, sy) == mat::EMPTY) _set_cell(sx, sy, mat::SMOKE);
    }
  }
  if (flags & BLAST_NPC) {
    // Without a team flag the people join the team the people panel gives.
    std::optional<int> team;
    // Blasts merged in the queue can carry several team flags; the first in this order wins. The
    // team numbers do not follow the order: green is 3, yellow 2.
    if (flags & BLAST_TEAM_RED)
      team = 0;
    else if (flags & BLAST_TEAM_BLUE)
      team = 1;
    else if (flags & BLAST_TEAM_GREEN)
      team = 3;
    else if (flags & BLAST_TEAM_YELLOW)
      team = 2;
    const int n = heavy ? 3 : 8;
    for (int i = 0; i < n; ++i) {
      const double angle = TWO_PI * _get_lut_rand();
      const double distance = _get_lut_rand_range(r, r + 5);
      const std::optional<int> t =
          (flags & BLAST_TEAM_MIXED) ? std::optional<int>(static_cast<int>(_get_lut_rand_range(0, 3))) : team;
      int px = 0, py = 0;
      // A refused place is not tried again, so fewer than n people may appear.
      if (!_real_target(x + std::cos(angle) * distance, y + std::sin(angle) * distance, px, py)) continue;
      world_events.raise(PeopleBurstEvent{px, py, t, static_cast<float>(std::cos(angle) * 15.0),
                                          static_cast<float>(std::sin(angle) * 15.0)});
    }
  }
  if (flags & BLAST_LIFE)
    scatter(90, 40, 0.45 * r, r + 5, [&] {
      // Drawn once and kept, so both comparisons judge the same number: below 0.5 earth, below 0.8
      // wet sand, otherwise water.
      const float v = _get_lut_rand();
      _set_cell(tx, ty, v < 0.5f ? mat::EARTH : v < 0.8f ? mat::WET_SAND : mat::WATER);
    });
  if (flags & BLAST_GAS) scatter(150, 60, 0.4 * r, r + 15, [&] { _set_cell(tx, ty, mat::SMOKE); });
  if (flags & BLAST_QUAKE) world_events.raise(QuakeEvent{3, 2.0});
  if (flags & BLAST_PINATA) {
    for (int i = 0; i < 6; ++i) {
      const double angle = TWO_PI * _get_lut_rand();
      // Fireworks start on the rim itself, at distance r, whatever is there, and their number does
      // not drop under heavy load.
      const int px = x + static_cast<int>(std::cos(angle) * r), py = y + static_cast<int>(std::sin(angle) * r);
      if (_get_lut_rand() < 0.5f)
        world_events.raise(FireworkEvent{px, py, false, Color{}});
      else
        world_events.raise(FireworkEvent{px, py, true, hsv_color(_get_lut_rand(), 0.8, 1.0)});
    }
  }
}

// ---- The deferred-blast queue ----

// Under sim_mutex. A blast already waiting at the same cell takes the new one in (the larger
// radius and its cue; the effects of both); a new place is appended while there is room.
void World::_queue_explosion(int x, int y, int radius, std::string_view sfx_action, std::int32_t flags) {
  for (auto it = _explosion_queue.rbegin(); it != _explosion_queue.rend(); ++it) {
    if (it->x != x || it->y != y) continue;
    // At an equal or smaller radius the waiting blast keeps its own cue.
    if (radius > it->radius) {
      it->radius = radius;
      it->sfx_action = std::string(sfx_action);
    }
    it->flags |= flags;
    return;
  }
  // Checked after the search, so even a full queue still takes in a blast at a cell that is
  // already waiting.
  if (_explosion_queue.size() >= MAX_QUEUED_EXPLOSIONS) {
    if (!_explosion_queue_full_logged)
      engine::log_line(
          "explosives: " + std::to_string(MAX_QUEUED_EXPLOSIONS) +
          " blasts are already waiting; further blasts over the budget are dropped until the queue drains");
    _explosion_queue_full_logged = true;
    return;
  }
  _explosion_queue.push_back({x, y, radius, std::string(sfx_action), flags});
}

// ---- Per-frame: sound window and queue replay ----

void World::_update_explosion_budgets(double delta) {
  std::vector<QueuedExplosion> batch;
  {
    std::lock_guard lock(sim_mutex);
    explosions_sfx_timer += delta;
    if (explosions_sfx_timer >= 1.0) {
      // Restarts from zero rather than carrying the excess over, so a long frame opens one new
      // window, not several.
      explosions_sfx_timer = 0.0;
      explosions_sfx_budget = 0;
    }
    // Has to be reset before the replay below, whose blasts count towards the new frame.
    explosions_this_frame = 0;
    while (!_explosion_queue.empty() && static_cast<int>(batch.size()) < MAX_QUEUED_REPLAYS_PER_FRAME) {
      // Oldest first, moved out under the lock; the blasts run after its release, since _explode
      // takes sim_mutex itself.
      batch.push_back(std::move(_explosion_queue.front()));
      _explosion_queue.pop_front();
    }
    // Waits for a fully drained queue, not just for free room, so a queue hovering near its limit
    // does not log again and again.
    if (_explosion_queue.empty()) _explosion_queue_full_logged = false;
  }
  // Ignoring the budget keeps a replayed blast from being put back in the queue.
  for (const QueuedExplosion& e : batch) _explode(e.x, e.y, e.radius, e.sfx_action, e.flags, true, 0.0);
}
