#pragma once
// What the disasters tell the rest of the game or ask of it. The game fills these in once, when
// it is put together (game/world_event_wiring.cpp); an empty one is heard by nobody. The
// disasters never name the people, the sound or the interface: they call these.
#include <functional>
#include <string_view>

// The looping sounds the disasters keep going while they last.
enum class DisasterLoop { Weather, Quake, Tornado, Tsunami, Bomber };

struct DisasterSound {
  // A one-off cue (a quake's rumble, a bolt, a bomb leaving the plane).
  std::function<void(std::string_view action, double min_interval)> cue;
  // Keeps the loop playing this sound (started, or switched to it).
  std::function<void(DisasterLoop, std::string_view key)> loop;
  std::function<void(DisasterLoop)> stop_loop;
  std::function<void(DisasterLoop, float db)> loop_volume;
};

// A bomb as it leaves the plane and while it falls: cells, cells per second, seconds.
struct BomberBomb {
  float x = 0.0f, y = 0.0f;
  float vx = 0.0f, vy = 0.0f;
  float life = 0.0f;
  int explosion_radius = 6;
};

// One sample of the tornado's swirl that met a person's pixel: the people standing there are
// spun by (dx, dy) x pull and, while the funnel carries one, hurt by its element.
struct TornadoGust {
  int x = 0, y = 0;
  int dx = 0, dy = 0;
  double pull = 0.0;
  int element = 0;  // TORNADO_PLAIN...
};

struct DisasterPeople {
  // The quake jolts every living person (they draw from the world's table).
  std::function<void(int level)> jolt;
  std::function<void(const TornadoGust&)> swirl;
  // A bomb set in flight; it flies by the bomber's _step_bomber_bomb, which the game wires.
  std::function<void(const BomberBomb&)> launch_bomb;
  // Whether a person a bomb bursts on (living, no zombie) has a body cell in the 2 x 2 box whose
  // lower right cell is (x, y).
  std::function<bool(int x, int y)> bomb_touches;
};

struct DisasterListeners {
  // A disaster ended by itself: the panel's highlights follow.
  std::function<void()> levels_changed;
  // A tornado of this kind (TORNADO_PLAIN...) was seen.
  std::function<void(int kind)> tornado_seen;
  // The quake's offset of the picture, in pixels (0, 0 once it is over).
  std::function<void(float x, float y)> shake;
};
