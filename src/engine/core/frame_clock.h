#pragma once
// The drawn-frame counter. The frame loop advances it once per presented frame; a headless
// world owns one and advances it from its stepping helper.
#include <atomic>
#include <cstdint>

namespace engine {

class FrameClock {
 public:
  std::int64_t frames_drawn() const { return frames_.load(std::memory_order_relaxed); }
  void advance() { frames_.fetch_add(1, std::memory_order_relaxed); }
  void set(std::int64_t v) { frames_.store(v, std::memory_order_relaxed); }

 private:
  std::atomic<std::int64_t> frames_{0};
};

}  // namespace engine
