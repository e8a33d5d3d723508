#pragma once
// The note tool: one musical block per press, snapped to the four-cell grid, and its note heard.
// Music makes it (Music::_note_tool) with the world it writes and the cue it plays.
#include <functional>
#include <utility>

#include "granul/world_tool.h"

class World;

class NoteTool final : public WorldTool {
 public:
  // Heard once per press with the placed block's id.
  using Cue = std::function<void(int block_id)>;
  NoteTool(World& world, int block_id, Cue cue = {}) : world_(&world), block_(block_id), cue_(std::move(cue)) {}
  // The 2 x 2 block whose corner is the snapped cell.
  void apply(int x, int y) const;
  // Writes only the world it was handed; the game is not asked.
  void press(const WorldToolContext& at, int x, int y) override;
  // A 2 x 2 block with its top-left corner at the cell, unsnapped.
  static void place_block(World& world, int x, int y, int block_id);

 private:
  World* world_;
  int block_;
  Cue cue_;
};
