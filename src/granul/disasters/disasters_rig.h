#pragma once
// Scenes set by hand: tests, benchmarks and the pictures tool put a disaster where they want it
// (a funnel at a column, a plane half way across, a timer nearly out) without playing the
// frames that would get it there. The game itself never includes this (the include check says
// so); it starts and stops disasters through their operations.
#include "granul/disasters/disasters.h"

struct DisastersRig {
  static DisasterState& levels(Disasters& d) { return d.levels_; }
  static TornadoState& tornado(Disasters& d) { return d.tornado_; }
  static BomberState& bomber(Disasters& d) { return d.bomber_; }
};
