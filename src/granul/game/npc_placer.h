#pragma once
// The NPC placer: one NPC of a kind per press, at the first free spot round the pressed cell.
#include "granul/world_tool.h"

class NpcPlacer final : public WorldTool {
 public:
  explicit NpcPlacer(int kind_menu_id) : kind_(kind_menu_id) {}
  // Adds the NPC to the people and draws its body into their world.
  void apply(People& people, int x, int y) const;
  // The NPC, then the placing cue.
  void press(const WorldToolContext& at, int x, int y) override;

 private:
  int kind_;
};
