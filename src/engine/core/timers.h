#pragma once
// One-shot timers and short animations on frame time. Continuations run on the main thread,
// inside the frame loop, in the order they fall due.
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Timers {
 public:
  using Id = std::uint64_t;
  Id start(double seconds, std::function<void()> fn);
  bool cancel(Id id);
  // An animation: step(progress 0..1) every frame for `seconds`, then done.
  Id animate(double seconds, std::function<void(double)> step, std::function<void()> done = {});
  // Moves time on by delta seconds and runs what fell due (timers started now wait for later).
  void advance(double delta);
  double now() const { return now_; }
  std::size_t pending() const { return timers_.size() + anims_.size(); }
  void clear() {
    timers_.clear();
    anims_.clear();
  }

 private:
  struct Timer {
    Id id;
    double due;
    std::function<void()> fn;
  };
  struct Anim {
    Id id;
    double start, length;
    std::function<void(double)> step;
    std::function<void()> done;
  };
  double now_ = 0.0;
  Id next_id_ = 1;
  std::vector<Timer> timers_;
  std::vector<Anim> anims_;
};

}  // namespace engine
