#include "granul/game/material_brush.h"

#include "granul/granul_grid.h"

void MaterialBrush::apply(World& world, int x, int y) const { world._draw_circle(x, y, radius_, material_); }

void MaterialBrush::press(GranulGrid& game, int x, int y) { apply(game, x, y); }

void MaterialBrush::drag(GranulGrid& game, int x, int y) { apply(game, x, y); }
