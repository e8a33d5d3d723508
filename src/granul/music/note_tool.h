#pragma once
// The note tool: one musical block per press, snapped to the four-cell grid, and its note heard.
#include "granul/world_tool.h"

class World;

class NoteTool final : public WorldTool {
 public:
  explicit NoteTool(int block_id) : block_(block_id) {}
  // The 2 x 2 block whose corner is the snapped cell.
  void apply(World& world, int x, int y) const;
  void press(const WorldToolContext& at, int x, int y) override;
  // A 2 x 2 block with its top-left corner at the cell, unsnapped.
  static void place_block(World& world, int x, int y, int block_id);

 private:
  int block_;
};
