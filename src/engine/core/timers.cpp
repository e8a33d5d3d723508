#include "engine/core/timers.h"

#include <algorithm>

namespace engine {

Timers::Id Timers::start(double seconds, std::function<void()> fn) {
  const Id id = next_id_++;
  timers_.push_back({id, now_ + std::max(0.0, seconds), std::move(fn)});
  return id;
}

Timers::Id Timers::animate(double seconds, std::function<void(double)> step, std::function<void()> done) {
  const Id id = next_id_++;
  anims_.push_back({id, now_, std::max(0.0, seconds), std::move(step), std::move(done)});
  return id;
}

bool Timers::cancel(Id id) {
  const auto n = timers_.size() + anims_.size();
  std::erase_if(timers_, [&](const Timer& t) { return t.id == id; });
  std::erase_if(anims_, [&](const Anim& a) { return a.id == id; });
  return timers_.size() + anims_.size() != n;
}

void Timers::advance(double delta) {
  now_ += std::max(0.0, delta);
  // Run due timers earliest first; each is taken out before it runs, so it may start others,
  // which wait for the next advance.
  const Id limit = next_id_;
  for (;;) {
    auto due = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it)
      if (it->id < limit && it->due <= now_ && (due == timers_.end() || it->due < due->due)) due = it;
    if (due == timers_.end()) break;
    auto fn = std::move(due->fn);
    timers_.erase(due);
    if (fn) fn();
  }
  std::vector<Anim> running;
  running.swap(anims_);
  std::vector<Anim> keep;
  for (auto& a : running) {
    const double p = a.length > 0.0 ? std::min(1.0, (now_ - a.start) / a.length) : 1.0;
    if (a.step) a.step(p);
    if (p >= 1.0) {
      if (a.done) a.done();
    } else {
      keep.push_back(std::move(a));
    }
  }
  // Animations started by a step or a done callback were put in anims_ meanwhile.
  for (auto& a : anims_) keep.push_back(std::move(a));
  anims_ = std::move(keep);
}

}  // namespace engine
