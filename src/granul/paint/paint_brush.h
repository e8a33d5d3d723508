#pragma once
// The paint brush: one disc of diameter / 2 on the background layer or on the placed elements.
// It reaches only the playfield. The game drives it as a pointer tool (game/paint_tool.h) with
// the settings the paint holds (Paint::_brush).
#include "granul/material.h"

class World;
class Paint;

enum class PaintLayer { Elements, Background };

class PaintBrush {
 public:
  PaintBrush(PaintLayer layer, int diameter, Color color) : layer_(layer), diameter_(diameter), color_(color) {}
  // The background goes into the paint's layer; the elements' paint into the world's per-cell
  // layer, on placed cells only.
  void apply(World& world, Paint& paint, int x, int y) const;

 private:
  PaintLayer layer_;
  int diameter_;
  Color color_;
};
