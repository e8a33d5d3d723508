#pragma once
// Property animation: steps that run one after another (or together, when marked parallel),
// each moving a value from one number to another over a time along an ease curve.
#include <functional>
#include <memory>
#include <vector>

#include "engine/ui/control.h"
#include "engine/ui/signal.h"

namespace engine::ui {

enum class Trans { LINEAR, SINE, QUAD, CUBIC, QUART, QUINT, EXPO, CIRC, BACK, ELASTIC, BOUNCE };
enum class Ease { IN, OUT, IN_OUT, OUT_IN };

// The curve value at t in [0, 1]: 0 at 0 and 1 at 1 (BACK and ELASTIC overshoot between).
double ease(Trans trans, Ease ease, double t);

class Tween {
 public:
  // Animates through a setter; from and to are the values at the ends of the step.
  Tween& tween_method(std::function<void(double)> setter, double from, double to, double duration);
  Tween& tween_interval(double duration);
  Tween& tween_callback(std::function<void()> fn);
  // The next step runs alongside the previous one.
  Tween& parallel();
  // Curve of the step added last.
  Tween& set_trans(Trans t);
  Tween& set_ease(Ease e);
  // The tween stops (without finishing) once this control is gone.
  Tween& bind_node(const Control* c);

  // Advances by dt; false once it is over (finished or killed).
  bool step(double dt);
  void kill() { killed_ = true; }
  bool is_running() const { return !killed_ && !done_; }
  Signal<> finished;

 private:
  struct Step {
    std::function<void(double)> setter;
    std::function<void()> callback;
    double from = 0, to = 0, duration = 0, elapsed = 0;
    Trans trans = Trans::LINEAR;
    Ease ease = Ease::IN_OUT;
    bool with_previous = false;
    bool started = false, over = false;
  };
  std::vector<Step> steps_;
  std::size_t group_start_ = 0;
  bool next_parallel_ = false;
  bool killed_ = false, done_ = false;
  ControlRef<const Control> bound_;
  bool has_bound_ = false;
};

}  // namespace engine::ui
