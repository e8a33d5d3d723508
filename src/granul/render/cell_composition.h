#pragma once
// The base picture of one cell, computed on the processor exactly as the render shader does
// before its glow and tornado effects: save-slot pictures and headless screenshots use it.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/gfx/image.h"

class World;

using Rgba8 = std::array<std::uint8_t, 4>;

// cell: the 4 bytes of the frame image (id low, id high, literal flag/blue, variant/alpha);
// background: the background layer's pixel; paint: the element paint word (0 = none);
// palette: MATERIAL_COUNT x 3 RGBA pixels as handed to the shader. Straight alpha.
Rgba8 compose_cell_pixel(Rgba8 cell, Rgba8 background, std::int32_t paint, std::span<const std::uint8_t> palette);

// The palette image: pixel (id, row) = colour row+1 of material id, channels x 255 rounded.
void build_palette_bytes(const World& g, std::vector<std::uint8_t>& out);

// The whole grid's picture composed from these: Render::compose_world_picture and
// compose_screen_picture (render/render.h).
