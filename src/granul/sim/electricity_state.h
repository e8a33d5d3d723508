#pragma once
#include <cstdint>
#include <vector>

// The electricity queue: the list being worked and the one collecting (under sim_mutex).
struct ElectricityState {
  std::vector<std::int32_t> active_charge_indices;
  std::vector<std::int32_t> next_charge_indices;
  // Scratch marks of the phase's duplicate check; all zero between phases.
  std::vector<std::uint8_t> _charge_seen;
};
