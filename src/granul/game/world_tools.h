#pragma once
// The settings the pointer's tools act with: what the menus chose to put into the world (a
// material, an NPC kind, a musical block; -1 while painting) and the material brush's radius in
// cells. They are the tools' own: the menus, the desktop keys, the eraser button and the saved
// settings change them through the operations here, and everyone else reads them. The game
// picks the tool of each frame of a press from them (game/pointer_input.cpp).
class WorldTools {
 public:
  int selected_material() const { return selected_material_; }
  int brush_radius() const { return brush_radius_; }

  // What the brush pours from now on; the paint tool stays as it is (GranulGrid's
  // _choose_brush_material is the menus' choice, which leaves it).
  void _set_brush_material(int id) { selected_material_ = id; }
  void _set_brush_radius(int radius) { brush_radius_ = radius; }

 private:
  int selected_material_ = 1;
  int brush_radius_ = 2;
};
