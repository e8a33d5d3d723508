#pragma once
// A main-thread loop that draws many table numbers (a quake's thousands of swaps, a tornado's
// samples) draws them through a cursor of its own, written back when the loop ends: the same
// numbers in the same order as through the shared cursor, without an atomic read-modify-write
// for each. Only where no pass task runs inside the loop (the step sets cursors of its own).
#include <atomic>
#include <cstdint>

#include "granul/sim/world.h"

class LutBatch {
 public:
  explicit LutBatch(World& g) : g_(g), owner_(World::_task_lut_cursor == nullptr) {
    if (!owner_) return;  // inside a task or another batch: draw through that cursor
    cursor_ = g_._lut_state.load(std::memory_order_relaxed);
    World::_task_lut_cursor = &cursor_;
  }
  ~LutBatch() {
    if (!owner_) return;
    World::_task_lut_cursor = nullptr;
    g_._lut_state.store(cursor_, std::memory_order_relaxed);
  }
  LutBatch(const LutBatch&) = delete;
  LutBatch& operator=(const LutBatch&) = delete;

 private:
  World& g_;
  bool owner_;
  std::uint32_t cursor_ = 0;
};
