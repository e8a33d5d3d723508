#pragma once
// What the people tell the rest of the game or ask of it. The game fills these in once, when it
// is put together (game/world_event_wiring.cpp); an empty one is heard by nobody. The people
// never name the sound, the picture's sparks or the achievements: they call these.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "granul/material.h"

struct PeopleSound {
  // A one-off cue (a hit, a shot, a death), any thread.
  std::function<void(std::string_view action, double min_interval, double volume_boost, double pitch_scale)> cue;
};

struct PeopleSparks {
  // A spark over the picture (a hit, a burn, debris), any thread.
  std::function<void(float x, float y, float vx, float vy, Color color, float life)> add;
  // A celebration's rocket rising from a cell, and one bursting there.
  std::function<void(int x, int y)> launch_firework;
  std::function<void(int x, int y, Color color)> burst_firework;
};

struct PeopleListeners {
  // An achievement earned by the people (a miner's plan, the first zombie).
  std::function<void(const std::string& id)> unlock;
  // Milliseconds on the clock of bubbles and dances; the platform's clock when unset.
  std::function<std::int64_t()> clock_msec;
};
