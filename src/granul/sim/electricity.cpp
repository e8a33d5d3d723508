// Charge propagation: the queue of cells whose charge needs attention, worked once per step.
#include <algorithm>

#include "granul/sim/cell_access.h"
#include "granul/sim/charge_word.h"
#include "granul/sim/chunk_presence.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/world.h"

namespace {
using M = GranulMaterial;
constexpr std::int64_t CARRIES_CHARGE = M::CONDUCTOR | M::ELECTRICITY | M::ELECTRIC_ACTIVATED;
}  // namespace

void World::_register_charge(std::int32_t idx) {
  if (idx < 0 || static_cast<std::size_t>(idx) >= charge_queued_frame.size()) return;
  // Whatever is queued holds (or is about to hold) a charge that swaps must carry.
  mark_presence_at(*this, static_cast<std::size_t>(idx), PRESENCE_CARRIED);
  const auto frame = static_cast<std::int32_t>(_drawn_frames());
  std::int32_t& queued = charge_queued_frame[static_cast<std::size_t>(idx)];
  if (cell_word_load(queued) == frame) return;
  // Two workers meeting here may both queue the cell: the phase drops the second entry
  // (_dedupe_active_charges), so no lock or locked exchange is needed.
  cell_word_store(queued, frame);
  if (std::vector<std::int32_t>* own = _task_charge_list) {
    own->push_back(idx);
    return;
  }
  std::lock_guard lock(sim_mutex);
  next_charge_indices.push_back(idx);
}

void World::_open_task_charges(std::size_t tasks) {
  if (_task_charge_lists.size() < tasks) _task_charge_lists.resize(tasks);
}

void World::_close_task_charges() {
  std::lock_guard lock(sim_mutex);
  for (std::vector<std::int32_t>& list : _task_charge_lists) {
    next_charge_indices.insert(next_charge_indices.end(), list.begin(), list.end());
    list.clear();
  }
}

void World::_pulse_metronomes() {
  std::lock_guard lock(sim_mutex);
  // A swap, blast or restore may have moved a metronome away without telling the set: only
  // cells that still hold one are pulsed, the rest are forgotten.
  for (auto it = active_metronome_indices.begin(); it != active_metronome_indices.end();) {
    const std::int32_t idx = *it;
    if (idx < 0 || static_cast<std::size_t>(idx) >= cells.size() ||
        cell_id(cell_load(cells, static_cast<std::size_t>(idx))) != METRONOME_ID) {
      it = active_metronome_indices.erase(it);
      continue;
    }
    cell_store(charge_array, static_cast<std::size_t>(idx), FRESH_CHARGE);
    _register_charge(idx);
    _activate_chunk(idx % grid_width, idx / grid_width);
    ++it;
  }
}

void World::_dedupe_active_charges() {
  // The collecting list takes each cell once per drawn frame, but it collects over two frames
  // (the passes of one step, then the edits, pulse and phase before the next flip): a cell can
  // sit in it twice. Working it twice would fade it twice or skip a state.
  if (_charge_seen.size() != cells.size()) _charge_seen.assign(cells.size(), 0);
  std::size_t kept = 0;
  for (const std::int32_t idx : active_charge_indices) {
    if (idx < 0 || static_cast<std::size_t>(idx) >= cells.size()) continue;
    std::uint8_t& seen = _charge_seen[static_cast<std::size_t>(idx)];
    if (seen) continue;
    seen = 1;
    active_charge_indices[kept++] = idx;
  }
  active_charge_indices.resize(kept);
  for (const std::int32_t idx : active_charge_indices) _charge_seen[static_cast<std::size_t>(idx)] = 0;
}

void World::_process_electricity() {
  _dedupe_active_charges();
  for (const std::int32_t idx : active_charge_indices) {
    if (idx < 0 || static_cast<std::size_t>(idx) >= cells.size()) continue;
    const auto i = static_cast<std::size_t>(idx);
    const std::int32_t c = charge_array[i];
    if (c == 0) continue;
    const int m = cell_id(cells[i]);
    const int x = idx % grid_width, y = idx / grid_width;

    if (mat::is_primed(m)) {  // its countdown runs in its own visit
      _register_charge(idx);
      continue;
    }
    if (mat::is_plain_charge(m) && c < FRESH_CHARGE) {
      _register_charge(idx);
      continue;
    }
    const std::int64_t tags = material_tags_raw[static_cast<std::size_t>(m & (MATERIAL_COUNT - 1))];
    if (c == FRESH_CHARGE) {
      charge_array[i] = CONDUCTING_CHARGE;
      _register_charge(idx);
      if (M::has_tag(tags, M::MUSIC) && x % 2 == 0 && y % 2 == 0)
        if (is_note_block(m)) world_events.raise(NoteEvent{m});
      continue;
    }
    if (c == CONDUCTING_CHARGE && M::has_tag(tags, M::CONDUCTOR | M::ELECTRICITY)) {
      for (int dy = -1; dy <= 1; ++dy) {
        const int ny = y + dy;
        if (ny < 0 || ny >= grid_height) continue;
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx;
          if ((dx == 0 && dy == 0) || nx < 0 || nx >= grid_width) continue;
          const std::size_t n = static_cast<std::size_t>(ny) * grid_width + nx;
          if (cell_id(cells[n]) > 0 && M::has_tag(tags_array[n], M::CONDUCTOR | M::ELECTRIC_ACTIVATED) &&
              charge_array[n] == 0) {
            charge_array[n] = FRESH_CHARGE;
            _register_charge(static_cast<std::int32_t>(n));
            _activate_chunk(nx, ny);
          }
        }
      }
    }
    if (M::has_tag(tags, CARRIES_CHARGE)) {
      const std::int32_t faded = std::clamp(c - CHARGE_FADE, 0, CONDUCTING_CHARGE);
      charge_array[i] = faded;
      charge_visual_buffer[i] = static_cast<std::uint8_t>(faded);
      charge_dirty.store(true, std::memory_order_relaxed);
      if (faded > 0) {
        _register_charge(idx);
        _activate_chunk(x, y);
      }
    }
  }
}
