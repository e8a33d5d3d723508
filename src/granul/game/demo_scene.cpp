#include "granul/game/demo_scene.h"

#include <algorithm>

#include "granul/granul_grid.h"
#include "granul/render/render.h"

namespace {
constexpr int SAND = 1, WATER = 2, FIRE = 3, METAL = 8, ELECTRICITY = 9, WOOD = 16, STONE = 30;
}

void paint_demo_scene(GranulGrid& g) {
  const int w = g.grid_width, h = g.dynamic_grid_height;
  const int floor_y = h - 6;
  for (int y = floor_y; y < h; ++y)
    for (int x = 0; x < w; ++x) g._set_cell(x, y, STONE);
  // A pile of sand on the left.
  const int pile_cx = w / 5, pile_h = std::max(4, h / 6);
  for (int dy = 0; dy < pile_h; ++dy)
    for (int dx = -(pile_h - dy); dx <= pile_h - dy; ++dx) g._set_cell(pile_cx + dx, floor_y - 1 - dy, SAND);
  // A stone basin of water on the right.
  const int bx0 = w * 3 / 5, bx1 = w - 4, depth = std::max(4, h / 10);
  for (int y = floor_y - depth; y < floor_y; ++y) {
    g._set_cell(bx0, y, STONE);
    g._set_cell(bx1, y, STONE);
  }
  for (int y = floor_y - depth + 2; y < floor_y; ++y)
    for (int x = bx0 + 1; x < bx1; ++x) g._set_cell(x, y, WATER);
  // A block of wood in the middle with fire on it.
  const int wx0 = w * 2 / 5, wx1 = wx0 + std::max(6, w / 8), wood_h = std::max(4, h / 14);
  for (int y = floor_y - wood_h; y < floor_y; ++y)
    for (int x = wx0; x < wx1; ++x) g._set_cell(x, y, WOOD);
  for (int x = wx0 + 1; x < wx1 - 1; x += 2) g._set_cell(x, floor_y - wood_h - 1, FIRE);
  // A metal wire over the basin with a spark of electricity running along it.
  const int wire_y = floor_y - depth - 6;
  for (int x = bx0 - 6; x <= bx1; ++x) g._set_cell(x, wire_y, METAL);
  g._set_cell(bx0 - 7, wire_y, ELECTRICITY);
  // Sand still falling onto the pile.
  for (int y = floor_y - pile_h - 20; y < floor_y - pile_h - 4; y += 3) g._set_cell(pile_cx + (y % 5) - 2, y, SAND);
  demo_firework_burst(g, 0);
}

void demo_firework_burst(GranulGrid& g, int round) {
  const Color colors[] = {Color::hex(0xFF00FF), Color::hex(0x00FFFF), Color::hex(0xFFD700), Color::hex(0x00FF00)};
  const int x = g.grid_width * (2 + (round % 3)) / 6;
  const int y = std::max(10, g.dynamic_grid_height / 4 + (round % 2) * 8);
  g.render._explode_firework(x, y, colors[round % 4]);
}
