#pragma once
// A border whose opacity swings 1.0 -> 0.2 -> 1.0, 0.6 s each way, for as long as it exists.
#include <cmath>

#include "engine/ui/widgets.h"

class PulsingBorder : public engine::ui::Panel {
 public:
  using Panel::Panel;
  static constexpr double LEG_SECONDS = 0.6;
  static constexpr float LOW_ALPHA = 0.2f;

  void process(double dt) override {
    phase_ = std::fmod(phase_ + dt, 2 * LEG_SECONDS);
    const double t = phase_ < LEG_SECONDS ? phase_ / LEG_SECONDS : 2.0 - phase_ / LEG_SECONDS;
    modulate.a = static_cast<float>(1.0 - (1.0 - LOW_ALPHA) * t);
  }

 private:
  double phase_ = 0.0;
};
