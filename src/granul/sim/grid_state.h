#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "granul/sim/cell_array.h"

constexpr int CHUNK_SIZE = 16;
constexpr std::uint8_t CHUNK_AWAKE_STEPS = 60;

// The cell grid, its chunk activity maps and the camera window the swap respects.
struct GridState {
  int grid_scale = 8;
  int grid_width = 0;
  int grid_height = 0;
  int dynamic_grid_height = 0;

  CellArray<std::int32_t> cells;
  CellArray<std::int64_t> tags_array;
  CellArray<std::int32_t> charge_array;
  CellArray<std::uint8_t> charge_visual_buffer;
  CellArray<std::int32_t> cell_paint_colors;
  CellArray<std::int32_t> charge_queued_frame;

  int chunks_x = 0;
  int chunks_y = 0;
  std::vector<std::uint8_t> chunks_active;
  std::vector<std::uint8_t> next_chunks_active;

  // What each chunk may hold (sim/chunk_presence.h): what the falling pass saw, this step's
  // sightings, and the marks left by writes in this step and the one before.
  std::vector<std::uint8_t> chunk_presence;
  std::vector<std::uint8_t> chunk_presence_next;  // by presence_mark_slot, like the marks
  std::array<std::vector<std::uint8_t>, 2> chunk_presence_marks;
  int presence_epoch = 0;
  // Whether any chunk may hold PRESENCE_CARRIED: most worlds hold no charge or paint, and then
  // a swap need not ask its two chunks.
  std::uint8_t presence_carried_anywhere = 1;
  int presence_playfield_height = -1;
  bool presence_invalidated = true;

  std::unordered_set<std::int32_t> active_metronome_indices;  // under sim_mutex

  // Stored by the workers as they write charges and paint: a cache line of their own, so the
  // camera window every swap reads is not evicted by them.
  alignas(64) std::atomic<bool> charge_dirty{false};
  std::atomic<bool> element_paint_dirty{false};

  // Visible window of the zoomed camera in cells, half-open; set every frame by pointer input.
  alignas(64) int cam_min_x = 0;
  int cam_max_x = 0;
  int cam_min_y = 0;
  int cam_max_y = 0;
  double view_zoom = 1.0;
};
