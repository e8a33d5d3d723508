/*
 * Plays a queue of timed steps, feeding eased values to setters. The builder calls append steps or
 * adjust the one added last, then repeated step() calls spend the elapsed time on one group after
 * another. A kill or the loss of the bound control ends it without the finished signal.
 */
#include "engine/ui/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/ui/control.h"

namespace engine::ui {

namespace {
// Gives only the in form of each curve; ease() mirrors it for the other modes.
double ease_in(Trans tr, double t) {
  constexpr double PI = std::numbers::pi;
  switch (tr) {
    case Trans::LINEAR: return t;
    case Trans::SINE: return 1 - std::cos(t * PI / 2);
    case Trans::QUAD: return t * t;
    case Trans::CUBIC: return t * t * t;
    case Trans::QUART: return t * t * t * t;
    case Trans::QUINT: return t * t * t * t * t;
    // 2^-10 is about 0.001, not 0, so the start is pinned.
    case Trans::EXPO: return t <= 0 ? 0 : std::pow(2.0, 10 * t - 10);
    case Trans::CIRC: return 1 - std::sqrt(std::max(0.0, 1 - t * t));
    case Trans::BACK: {
      constexpr double c1 = 1.70158, c3 = c1 + 1;
      return c3 * t * t * t - c1 * t * t;
    }
    case Trans::ELASTIC: {
      if (t <= 0 || t >= 1) return t;
      constexpr double c4 = 2 * PI / 3;
      return -std::pow(2.0, 10 * t - 10) * std::sin((t * 10 - 10.75) * c4);
    }
    case Trans::BOUNCE: {
      auto out = [](double x) {
        constexpr double n1 = 7.5625, d1 = 2.75;
        if (x < 1 / d1) return n1 * x * x;
        if (x < 2 / d1) {
          x -= 1.5 / d1;
          return n1 * x * x + 0.75;
        }
        if (x < 2.5 / d1) {
          x -= 2.25 / d1;
          return n1 * x * x + 0.9375;
        }
        x -= 2.625 / d1;
        return n1 * x * x + 0.984375;
      };
      return 1 - out(1 - t);
    }
  }
  return t;
}
}  // namespace

double ease(Trans tr, Ease e, double t) {
  t = std::clamp(t, 0.0, 1.0);
  if (t >= 1.0) return 1.0;
  switch (e) {
    case Ease::IN: return ease_in(tr, t);
    case Ease::OUT: return 1 - ease_in(tr, 1 - t);
    // Each half is a half-size curve: with QUAD, t = 0.25 gives 0.25 / 2 = 0.125 and t = 0.75
    // gives 1 - 0.25 / 2 = 0.875.
    case Ease::IN_OUT: return t < 0.5 ? ease_in(tr, 2 * t) / 2 : 1 - ease_in(tr, 2 - 2 * t) / 2;
    case Ease::OUT_IN: return t < 0.5 ? (1 - ease_in(tr, 1 - 2 * t)) / 2 : 0.5 + ease_in(tr, 2 * t - 1) / 2;
  }
  return t;
}

Tween& Tween::tween_method(std::function<void(double)> setter, double from, double to, double duration) {
  Step s;
  s.setter = std::move(setter);
  s.from = from;
  s.to = to;
  s.duration = std::max(0.0, duration);
  // A parallel() before the first step has nothing to join and is used up here.
  s.with_previous = next_parallel_ && !steps_.empty();
  next_parallel_ = false;
  steps_.push_back(std::move(s));
  return *this;
}

Tween& Tween::tween_interval(double duration) { return tween_method(nullptr, 0, 0, duration); }

Tween& Tween::tween_callback(std::function<void()> fn) {
  tween_method(nullptr, 0, 0, 0);
  steps_.back().callback = std::move(fn);
  return *this;
}

Tween& Tween::parallel() {
  next_parallel_ = true;
  return *this;
}

Tween& Tween::set_trans(Trans t) {
  if (!steps_.empty()) steps_.back().trans = t;
  return *this;
}

Tween& Tween::set_ease(Ease e) {
  if (!steps_.empty()) steps_.back().ease = e;
  return *this;
}

Tween& Tween::bind_node(const Control* c) {
  bound_ = c;
  has_bound_ = true;
  return *this;
}

bool Tween::step(double dt) {
  if (killed_ || done_) return false;
  // has_bound_ tells a control that has gone from one never bound, as both read as null.
  if (has_bound_ && !bound_) {
    killed_ = true;
    return false;
  }
  // Runs the current group (a step and those marked to run with it); time left over from a
  // finished group flows into the next, so long frames do not slow the animation down.
  while (group_start_ < steps_.size()) {
    std::size_t end = group_start_ + 1;
    while (end < steps_.size() && steps_[end].with_previous) ++end;
    double used = 0;
    bool all_over = true;
    for (std::size_t i = group_start_; i < end; ++i) {
      Step& s = steps_[i];
      if (s.over) continue;
      if (!s.started) {
        s.started = true;
        if (s.setter) s.setter(s.from);
      }
      double room = s.duration - s.elapsed;
      double take = std::min(room, dt);
      s.elapsed += take;
      used = std::max(used, take);
      double t = s.duration > 0 ? s.elapsed / s.duration : 1.0;
      if (s.setter) s.setter(s.from + (s.to - s.from) * ease(s.trans, s.ease, t));
      if (s.elapsed >= s.duration) {
        s.over = true;
        if (s.callback) s.callback();
        // A callback may kill the tween; the rest of the group is then skipped.
        if (killed_) return false;
      } else {
        all_over = false;
      }
    }
    // An unfinished step has used all of dt, leaving nothing for the next group.
    if (!all_over) return true;
    // The longest share counts: with dt 0.5, parallel steps of 0.2 and 0.3 leave 0.2 for the next
    // group.
    dt -= used;
    group_start_ = end;
    if (dt < 0) dt = 0;
  }
  // Set before the signal, so handlers see the tween as no longer running. A tween without steps
  // gets here on its first call.
  done_ = true;
  finished.emit();
  return false;
}

}  // namespace engine::ui
