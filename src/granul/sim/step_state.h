#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <random>

constexpr int LUT_SIZE = 4096;

// Where task `task` of a pass group of `tasks` starts its own table cursor. The group's base is a
// well-mixed function of its serial number, so starts never cycle (a fixed stride from a shared
// cursor repeated every few hundred steps, and a rule making a fixed number of draws per visit
// then saw only a few hundred entries); the tasks of a group sit evenly spaced around the table,
// so their windows never overlap while each draws fewer than LUT_SIZE / tasks numbers.
std::uint32_t task_lut_start(std::uint64_t group_serial, std::size_t task, std::size_t tasks);

// The table random generator, the counters and the per-step flags.
struct StepState {
  std::array<float, LUT_SIZE> random_lut{};
  std::array<float, LUT_SIZE> cos_lut{};
  std::array<float, LUT_SIZE> sin_lut{};
  std::atomic<std::uint32_t> _lut_state{0};
  // Pass groups run so far: with the task's index it picks where each task's own cursor starts.
  std::uint64_t _lut_group_serial = 0;
  // Every draw through the one shared cursor, tasks included: the slow reference the per-task
  // cursors are measured against.
  bool _lut_single_cursor = false;

  // The ordinary generator: shuffles and list picks. Seeded from the clock or --seed.
  std::mt19937_64 rng{std::random_device{}()};

  std::int64_t _frame_count = 0;

  // Set by the workers at every burning or erupting cell they visit: a cache line of their own,
  // so those stores never evict the counters the rules read beside them.
  alignas(64) std::atomic<bool> is_volcano_active{false};
  std::atomic<bool> is_fire_active{false};
  alignas(64) int explosions_this_frame = 0;  // under sim_mutex

  // Below this many cells to visit, the step runs its pass groups on the calling thread: waking
  // the pool four times costs more than its threads save (a phone's playfield is about 19,000).
  std::size_t inline_step_cells = 32 * 1024;
  // Cells a woken worker should have to visit at least, so it pays for its wake-up.
  std::size_t cells_per_worker = 16 * 1024;
  // Whether this step's pass tasks run on several workers: then a sweep reads no cell words of
  // the neighbouring chunk columns, whose cache lines other workers write.
  bool _sweep_own_lines = false;
};
