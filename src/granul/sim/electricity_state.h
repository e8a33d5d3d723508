#pragma once
#include <cstdint>
#include <vector>

// The electricity queue: the list being worked and the one collecting (under sim_mutex).
struct ElectricityState {
  std::vector<std::int32_t> active_charge_indices;
  std::vector<std::int32_t> next_charge_indices;
  // What each task of a pass group queued, appended to next_charge_indices in task order when
  // the group is done (World::_close_task_charges): the order one thread gives, without a lock
  // taken for every cell.
  std::vector<std::vector<std::int32_t>> _task_charge_lists;
  // Scratch marks of the phase's duplicate check; all zero between phases.
  std::vector<std::uint8_t> _charge_seen;
};
