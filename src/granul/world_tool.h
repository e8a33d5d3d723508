#pragma once
// A tool the pointer drives over the world while a press is the world's: the material brush, the
// paint brush, the NPC placer and the note tool. The game picks the active one from the brush's
// settings; each carries the settings it acts with and writes only the part it is handed.
class GranulGrid;

class WorldTool {
 public:
  virtual ~WorldTool() = default;
  // The press's first frame, at the cell under the pointer.
  virtual void press(GranulGrid& game, int x, int y) = 0;
  // Each later frame of the same press; a tool that acts once per press leaves it empty.
  virtual void drag(GranulGrid& /*game*/, int /*x*/, int /*y*/) {}
  // The material whose pouring sound plays while the tool is held; -1 for silence.
  virtual int pour_sound() const { return -1; }
};
