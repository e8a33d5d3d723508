#pragma once
// The paint brush: one disc of diameter / 2 on the background layer or on the placed elements,
// on every frame of the press. It reaches only the playfield.
#include "granul/material.h"
#include "granul/world_tool.h"

class World;
struct PaintState;

enum class PaintLayer { Elements, Background };

class PaintBrush final : public WorldTool {
 public:
  PaintBrush(PaintLayer layer, int diameter, Color color) : layer_(layer), diameter_(diameter), color_(color) {}
  // The background goes into the paint layers' image; the elements' paint into the world's
  // per-cell layer, on placed cells only.
  void apply(World& world, PaintState& paint, int x, int y) const;
  void press(const WorldToolContext& at, int x, int y) override;
  void drag(const WorldToolContext& at, int x, int y) override;

 private:
  PaintLayer layer_;
  int diameter_;
  Color color_;
};
