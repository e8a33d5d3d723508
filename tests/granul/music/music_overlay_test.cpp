// The overlay's metronome squares: one around each 2 x 2 block holding a metronome.
#include <gtest/gtest.h>

#include <vector>

#include "engine/gfx/headless_canvas.h"
#include "granul/music/music.h"
#include "granul/render/render_rig.h"
#include "world_fixture.h"

namespace {
// Keeps just the unfilled rectangles the overlay draws, so filled shapes drop out and what is left
// can be compared with the blocks placed.
struct Outlines : engine::HeadlessCanvas {
  std::vector<engine::Rect> squares;
  void rect(engine::Rect r, engine::Rgba, bool filled, float) override {
    if (!filled) squares.push_back(r);
  }
};
}  // namespace

TEST(MusicOverlay, AMetronomeBlockOffTheLatticeIsStillFramedWhole) {
  auto world = make_world(40, 40);
  GranulGrid& g = world->grid();
  g.is_grid_ready = true;
  g.music._set_music_bpm(120);  // 30 frames a beat
  struct Case {
    int x, y;
  } blocks[] = {{2, 2}, {9, 14}, {21, 1}, {30, 31}};
  for (const Case& b : blocks) g.music._place_music_block(b.x, b.y, METRONOME_ID);
  // Frame 60 is a whole number of 30-frame beats.
  world->clock.set(60);
  Outlines c;
  g.render._draw_overlay(c);
  // An exact count: a square drawn per cell instead of per block would give 16, not 4.
  ASSERT_EQ(c.squares.size(), std::size(blocks));
  // Cells are 8 pixels wide, so the block at (9, 14) must be framed from (72, 112), 16 by 16.
  for (const Case& b : blocks) {
    bool found = false;
    for (const engine::Rect& r : c.squares)
      found |= r.x == b.x * 8.0f && r.y == b.y * 8.0f && r.w == 16.0f && r.h == 16.0f;
    EXPECT_TRUE(found) << b.x << "," << b.y;
  }
}
