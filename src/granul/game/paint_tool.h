#pragma once
// The paint brush as a tool of the pointer: on every frame of the press it paints the world and
// the paint layers it is handed, with the settings the paint held when the press was read.
#include "granul/paint/paint_brush.h"
#include "granul/world_tool.h"

class PaintTool final : public WorldTool {
 public:
  explicit PaintTool(PaintBrush brush) : brush_(brush) {}
  void press(const WorldToolContext& at, int x, int y) override;
  void drag(const WorldToolContext& at, int x, int y) override;

 private:
  PaintBrush brush_;
};
