#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <random>

constexpr int LUT_SIZE = 4096;

// The table random generator, the counters and the per-step flags.
struct StepState {
  std::array<float, LUT_SIZE> random_lut{};
  std::array<float, LUT_SIZE> cos_lut{};
  std::array<float, LUT_SIZE> sin_lut{};
  std::atomic<std::uint32_t> _lut_state{0};

  // The ordinary generator: shuffles and list picks. Seeded from the clock or --seed.
  std::mt19937_64 rng{std::random_device{}()};

  std::int64_t _frame_count = 0;

  std::atomic<bool> is_volcano_active{false};
  std::atomic<bool> is_fire_active{false};
  int explosions_this_frame = 0;  // under sim_mutex

  int music_tempo_frames = 30;

  // Below this many cells to visit, the step runs its pass groups on the calling thread: waking
  // the pool four times costs more than its threads save (a phone's playfield is about 19,000).
  std::size_t inline_step_cells = 32 * 1024;
};
