// What happens to element paint as the world moves (the discs themselves: tests/paint/).
#include <gtest/gtest.h>

#include "granul/paint/paint.h"
#include "granul/sim/material_ids.h"
#include "world_fixture.h"

namespace {
constexpr Color RED{1, 0, 0, 1};

std::uint32_t paint_at(const GranulGrid& g, int x, int y) {
  return static_cast<std::uint32_t>(g.cell_paint_colors[static_cast<std::size_t>(cell_index(g, x, y))]);
}
}  // namespace

TEST(PaintBrush, ElementPaintOnlyOnPlacedCellsTravelsWithThemAndGoesWhenReplaced) {
  auto w = make_world(32, 32, -1, 5, 1);
  GranulGrid& g = w->grid();
  g._set_cell(10, 5, 1);  // one grain of sand
  g._paint_elements_circle(10, 5, 5, RED);
  EXPECT_EQ(paint_at(g, 10, 5), 0xFF0000FFu);
  EXPECT_EQ(paint_at(g, 11, 5), 0u) << "empty cells are never painted";
  EXPECT_TRUE(g.element_paint_dirty);

  // It falls, and its paint with it.
  for (int i = 0; i < 60; ++i) w->step();
  int sand_x = -1, sand_y = -1;
  for (int y = 0; y < g.grid_height; ++y)
    for (int x = 0; x < g.grid_width; ++x)
      if (cell_id(g.cells[static_cast<std::size_t>(cell_index(g, x, y))]) == 1) sand_x = x, sand_y = y;
  ASSERT_GT(sand_y, 5);
  EXPECT_EQ(paint_at(g, sand_x, sand_y), 0xFF0000FFu);
  EXPECT_EQ(paint_at(g, 10, 5), 0u);

  // Fire takes its place: the paint goes.
  g._set_cell(sand_x, sand_y, mat::FIRE);
  EXPECT_EQ(paint_at(g, sand_x, sand_y), 0u);

  // The eraser takes paint off placed cells.
  g._set_cell(3, 3, 30);
  g._paint_elements_circle(3, 3, 1, RED);
  g._paint_elements_circle(3, 3, 1, Color{0, 0, 0, 0});
  EXPECT_EQ(paint_at(g, 3, 3), 0u);
}
