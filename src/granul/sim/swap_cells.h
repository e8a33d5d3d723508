#pragma once
// The swap of two playfield cells, inline for the moves of the step (World::_swap_in_playfield
// is the same for everyone else).
#include "granul/sim/cell_access.h"
#include "granul/sim/chunk_presence.h"
#include "granul/sim/chunk_wake.h"
#include "granul/sim/world.h"

#include <cstddef>

// The chunk the running pass task last found awake. During a pass chunks are only ever woken,
// never put to sleep, so a chunk once seen awake stays awake for the rest of the task: its shared
// wake byte, on a line every worker's wakes write to, need not be read again. Outside a pass task
// (where a step may put chunks to sleep between two swaps) it is NOT_IN_TASK and never matches.
constexpr std::size_t NOT_IN_TASK = static_cast<std::size_t>(-1);
constexpr std::size_t NONE_YET = NOT_IN_TASK - 1;
inline constinit thread_local std::size_t task_awake_chunk = NOT_IN_TASK;

// Marks the running thread as inside a pass task for as long as it lives.
class TaskAwakeChunk {
 public:
  TaskAwakeChunk() { task_awake_chunk = NONE_YET; }
  ~TaskAwakeChunk() { task_awake_chunk = NOT_IN_TASK; }
  TaskAwakeChunk(const TaskAwakeChunk&) = delete;
  TaskAwakeChunk& operator=(const TaskAwakeChunk&) = delete;
};

[[gnu::always_inline]] inline void swap_in_playfield(World& g, int x1, int y1, int x2, int y2) {
  if (g.view_zoom > 1.0 && g._in_camera_window(x1, y1) != g._in_camera_window(x2, y2)) return;
  const std::size_t i1 = static_cast<std::size_t>(y1) * g.grid_width + x1;
  const std::size_t i2 = static_cast<std::size_t>(y2) * g.grid_width + x2;
  // The arrays are not resized during a step: their addresses once, not after every store.
  std::int32_t* const words = g.cells.data();
  std::int64_t* const tag_words = g.tags_array.data();
  const std::int32_t w1 = cell_word_load(words[i1]);
  const std::int32_t w2 = cell_word_load(words[i2]);
  cell_word_store(words[i1], w2);
  cell_word_store(words[i2], w1);
  const std::int64_t t2 = material_tags_of(g, w2);
  const std::int64_t t1 = material_tags_of(g, w1);
  cell_word_store(tag_words[i1], t2);
  cell_word_store(tag_words[i2], t1);
  // Both cells lie in the playfield: their chunks come from shifts, once for every use.
  const std::size_t cx1 = static_cast<unsigned>(x1) / CHUNK_SIZE, cy1 = static_cast<unsigned>(y1) / CHUNK_SIZE;
  const std::size_t cx2 = static_cast<unsigned>(x2) / CHUNK_SIZE, cy2 = static_cast<unsigned>(y2) / CHUNK_SIZE;
  const auto per_row = static_cast<std::size_t>(g.chunks_x), per_column = static_cast<std::size_t>(g.chunks_y);
  const std::size_t ch1 = cy1 * per_row + cx1, ch2 = cy2 * per_row + cx2;
  // The marks' slots (presence_mark_slot), column by column.
  mark_presence_slot(g, cx1 * per_column + cy1, material_presence_of(g, w2));
  mark_presence_slot(g, cx2 * per_column + cy2, material_presence_of(g, w1));

  // Charge, glow and paint travel with the cells, but most chunks hold none: look at them only
  // where either chunk may.
  if (cell_word_load(g.presence_carried_anywhere) != 0 &&
      ((chunk_may_hold(g, ch1) | chunk_may_hold(g, ch2)) & PRESENCE_CARRIED) != 0) [[unlikely]]
    g._swap_carried(i1, i2, ch1, ch2);
  if (ch1 != task_awake_chunk) wake_chunk_at(g, ch1, x1, y1);
  if (ch2 != ch1 && ch2 != task_awake_chunk) wake_chunk_at(g, ch2, x2, y2);
  if (task_awake_chunk != NOT_IN_TASK) task_awake_chunk = ch1;
}
