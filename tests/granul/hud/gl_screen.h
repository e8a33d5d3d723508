#pragma once
// A returning player's game on an offscreen GL context with the demo scene painted, its panels
// tapped open and its picture read back: shared by the layout tests and the tool that draws every
// panel for a look by eye.
#include "gl_game.h"
#include "granul/game/demo_scene.h"

namespace gl_screen {
// The panels' first-open notes show: only the welcome and the tour are behind the player.
struct GlScreen : GlGame {
  bool start(int width, int height) {
    GlStart s;
    s.width = width;
    s.height = height;
    s.tour_seen = true;
    s.frames_after_tap = 4;
    if (!GlGame::start(s)) return false;
    paint_demo_scene(*g);
    app->run(10);
    return true;
  }
};

struct Orientation {
  const char* name;
  int width, height;
};
inline constexpr Orientation ORIENTATIONS[] = {{"portrait", 540, 960}, {"landscape", 960, 540}};
inline const char* const CATEGORY_BUTTONS[] = {"ToolsBtn", "LabBtn", "DisasterBtn", "NPCBtn", "PaintBtn", "MusicBtn"};
}  // namespace gl_screen
