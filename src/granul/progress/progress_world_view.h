#pragma once
// What the achievements' checks read of the other parts, read-only. The game implements it
// (game/progress_wiring.cpp) and hands it to Progress once; the checks never see the game.
#include <vector>

#include "engine/gfx/image.h"
#include "granul/npc/npc_state.h"

class World;

class ProgressWorldView {
 public:
  virtual ~ProgressWorldView() = default;
  // The cells, their charges and paints, the volcano's flag, the chain of detonations and
  // sim_mutex (which the note run is counted under).
  virtual const World& world() const = 0;
  // The people in the world: alive or in their death flash, in creation order.
  virtual const std::vector<NpcRef>& people() const = 0;
  // The paint tool's background picture (grid-sized once painted on).
  virtual const engine::Image& background_picture() const = 0;
  virtual int tsunami_intensity() const = 0;
  virtual int acid_rain_intensity() const = 0;
  virtual int bomber_intensity() const = 0;
  // The audio clock, in seconds: the time of a note.
  virtual double audio_now() const = 0;
};
