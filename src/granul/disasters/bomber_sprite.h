#pragma once
#include "engine/gfx/image.h"

// The bomber plane seen from the side, nose to the right, drawn into a square image of the given
// side in pixels (transparent around it).
engine::Image draw_bomber_sprite(int side);
