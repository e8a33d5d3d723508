/*
 * Draws the same disc for a press and for a drag, centred on the cell each one reports.
 */
#include "granul/game/material_brush.h"

#include "granul/sim/world.h"

void MaterialBrush::apply(World& world, int x, int y) const { world._draw_circle(x, y, radius_, material_); }

void MaterialBrush::press(const WorldToolContext& at, int x, int y) { apply(at.world, x, y); }

void MaterialBrush::drag(const WorldToolContext& at, int x, int y) { apply(at.world, x, y); }
