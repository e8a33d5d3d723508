#pragma once
// The material brush: a disc of one material poured into the world, on every frame of the press.
#include "granul/world_tool.h"

class MaterialBrush final : public WorldTool {
 public:
  MaterialBrush(int material, int radius) : material_(material), radius_(radius) {}
  // A disc of the given radius round the cell; an erasing id clears it instead.
  void apply(World& world, int x, int y) const;
  void press(const WorldToolContext& at, int x, int y) override;
  void drag(const WorldToolContext& at, int x, int y) override;
  int pour_sound() const override { return material_; }

 private:
  int material_;
  int radius_;
};
