#pragma once
// A tool the pointer drives over the world while a press is the world's: the material brush, the
// paint brush, the NPC placer and the note tool. The game picks the active one from the tools'
// settings (game/world_tools.h); each carries the settings it acts with and writes only the part
// it is handed.
#include <functional>
#include <string_view>

class Paint;
class People;
class World;

// What the game hands a tool on each frame of a press.
struct WorldToolContext {
  World& world;    // the material brush's and the note tool's cells
  People* people = nullptr;  // the NPC placer's; null in a bare world
  // A sound cue of the tool's (the NPC placer's "npc_place").
  std::function<void(std::string_view)> cue;
  // The paint brush's layers. Null where there is no paint (a bare world).
  Paint* paint = nullptr;
};

class WorldTool {
 public:
  virtual ~WorldTool() = default;
  // The press's first frame, at the cell under the pointer.
  virtual void press(const WorldToolContext& at, int x, int y) = 0;
  // Each later frame of the same press; a tool that acts once per press leaves it empty.
  virtual void drag(const WorldToolContext& /*at*/, int /*x*/, int /*y*/) {}
  // The material whose pouring sound plays while the tool is held; -1 for silence.
  virtual int pour_sound() const { return -1; }
};
