// The paint alone: this binary links the paint's library, the world's and the engine, nothing else
// of the game. No hook is wired, so a brush, a layer or a setting that reached past them into the
// interface would not link here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/frame_clock.h"
#include "engine/jobs/worker_pool.h"
#include "granul/paint/paint.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/world.h"

namespace {
// Drives Paint on a small World with no interface: settings choose layer, size and colour,
// _brush() turns them into a PaintBrush, and apply() writes either the background image or the
// world's cell_paint_colors. A background change also raises a redraw request, which stays up
// until _take_background_redraw collects it, so tests collect it between steps to tell which call
// raised it. The remaining tests cover the stored form of the background, the packing of colours
// into 32-bit words and the brush's shape and limits.
constexpr Color RED{1, 0, 0, 1};

// Declaration order matters: members are built top to bottom, so the clock and pool exist before
// the world that is given them, and the world before the paint.
struct BarePaint {
  engine::FrameClock clock;
  engine::WorkerPool pool{1};
  World w{clock, pool};
  Paint p{w};

  BarePaint(int width, int height) {
    w._allocate_grid(width, height);
    w._precalculate_optimization_tables();
    w._init_random_tables();
    w._register_builtin_materials();
    // Comes after the grid is allocated, because the background has to match the grid's size to be
    // stored.
    p._make_background();
  }
  // Counts pixels by alpha alone, so an erased pixel counts as unpainted whatever its colour bytes
  // hold.
  int painted() const {
    int n = 0;
    const engine::Image& bg = p.background_img();
    for (int y = 0; y < bg.height; ++y)
      for (int x = 0; x < bg.width; ++x) n += bg.at(x, y)[3] != 0;
    return n;
  }
  std::uint32_t element_paint(int x, int y) const {
    // Cells lie row by row, and the cast to unsigned lets a word with its top bit set compare with
    // literals such as 0xFF0000FFu.
    return static_cast<std::uint32_t>(w.cell_paint_colors[static_cast<std::size_t>(y) * w.grid_width + x]);
  }
};
}  // namespace

TEST(BarePaint, AStrokeWithTheSettingsPaintsTheChosenLayerAndAsksForARedraw) {
  BarePaint b(48, 48);
  EXPECT_FALSE(b.p._take_background_redraw());
  b.p._set_paint_mode(1);
  b.p._set_paint_brush_size(2);  // diameter 5
  b.p._set_paint_color(RED);
  b.p._brush().apply(b.w, b.p, 20, 20);
  // The 5 by 5 square loses its four corners: 2² + 2² = 8 exceeds 2.5² = 6.25, while 2² + 1² = 5
  // does not.
  EXPECT_EQ(b.painted(), 21);  // radius 2.5
  const std::uint8_t* px = b.p.background_img().at(20, 20);
  EXPECT_EQ((std::vector<int>{px[0], px[1], px[2], px[3]}), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_TRUE(b.p._take_background_redraw());
  EXPECT_FALSE(b.p._take_background_redraw()) << "the request is taken with the answer";

  // The elements' layer is the world's, and only placed cells take paint.
  b.w._set_cell(30, 30, mat::SAND);
  b.p._set_paint_mode(0);
  b.p._brush().apply(b.w, b.p, 30, 30);
  EXPECT_EQ(b.element_paint(30, 30), 0xFF0000FFu);
  // Inside the 5-wide disc, yet the cell is empty and so takes no paint.
  EXPECT_EQ(b.element_paint(31, 30), 0u);
  EXPECT_EQ(b.painted(), 21) << "the background is left as it was";
  EXPECT_FALSE(b.p._take_background_redraw());

  // The eraser clears to transparent.
  b.p._set_paint_mode(1);
  b.p._set_paint_color(Color{0, 0, 0, 0});
  b.p._brush().apply(b.w, b.p, 20, 20);
  EXPECT_EQ(b.painted(), 0);
}

TEST(BarePaint, SettingsAreClampedToWhatTheBrushHas) {
  BarePaint b(16, 16);
  struct Case {
    // Indices run from 0 to 5 and anything beyond lands on the nearer end, so -3 gives diameter 1
    // and 99 gives 25.
    int asked, index, diameter;
  } sizes[] = {{-3, 0, 1}, {0, 0, 1}, {3, 3, 10}, {5, 5, 25}, {99, 5, 25}};
  for (const Case& c : sizes) {
    b.p._set_paint_brush_size(c.asked);
    EXPECT_EQ(b.p.paint_brush_radius_idx(), c.index) << c.asked;
    EXPECT_EQ(b.p.paint_brush_diameter(), c.diameter) << c.asked;
  }
  struct Mode {
    int asked, mode;
  } modes[] = {{-1, 0}, {0, 0}, {1, 1}, {7, 1}};
  for (const Mode& m : modes) {
    b.p._set_paint_mode(m.asked);
    EXPECT_EQ(b.p.paint_mode(), m.mode) << m.asked;
  }
}

TEST(BarePaint, RecentColoursMoveToTheFrontAndStopAtSix) {
  BarePaint b(16, 16);
  const std::vector<Color> start = b.p.recent_paint_colors();
  ASSERT_EQ(start.size(), PAINT_RECENT_COUNT);
  // A colour already in the list is moved, not added again: the former first slips to second place
  // and the count stays the same.
  b.p._add_recent_paint_color(start[3]);
  EXPECT_EQ(b.p.recent_paint_colors()[0], start[3]);
  EXPECT_EQ(b.p.recent_paint_colors()[1], start[0]);
  EXPECT_EQ(b.p.recent_paint_colors().size(), PAINT_RECENT_COUNT);
  const Color fresh{0.1f, 0.2f, 0.3f, 1};
  b.p._add_recent_paint_color(fresh);
  ASSERT_EQ(b.p.recent_paint_colors().size(), PAINT_RECENT_COUNT);
  EXPECT_EQ(b.p.recent_paint_colors()[0], fresh);
  // After the move the order was 3, 0, 1, 2, 4, 5, so the new colour in front drops the old number
  // 5.
  EXPECT_EQ(std::count(b.p.recent_paint_colors().begin(), b.p.recent_paint_colors().end(), start[5]), 0)
      << "the oldest is pushed out";
}

TEST(BarePaint, TheToolIsTakenUpAndLeft) {
  BarePaint b(16, 16);
  EXPECT_FALSE(b.p.is_paint_tool_active());
  b.p._take_up_paint_tool();
  EXPECT_TRUE(b.p.is_paint_tool_active());
  b.p._leave_paint_tool();
  EXPECT_FALSE(b.p.is_paint_tool_active());
  EXPECT_FALSE(b.p._close_color_popup_by_key()) << "no interface, no pop-up";
}

TEST(BarePaint, TheResetAndTheStoredSectionAreThePaintsOwn) {
  BarePaint a(20, 10);
  a.p._set_paint_mode(1);
  a.p._set_paint_brush_size(0);
  a.p._set_paint_color(Color{0, 0, 1, 1});
  a.p._brush().apply(a.w, a.p, 4, 6);
  const std::vector<std::int32_t> words = a.p._stored_background();
  ASSERT_EQ(words.size(), 200u);
  // Row 6, column 4 of a 20-wide layer is word 124; opaque blue fills the top two bytes, alpha and
  // then blue.
  EXPECT_EQ(static_cast<std::uint32_t>(words[6 * 20 + 4]), 0xFFFF0000u);
  EXPECT_EQ(std::count(words.begin(), words.end(), 0), 199);

  // Into a wider, shorter grid, moved by (dx, dy) = (-3, 2): the stored (4, 6) lands on (7, 4);
  // a transparent stored pixel leaves the one under it.
  BarePaint b(26, 8);
  b.p._set_paint_mode(1);
  b.p._set_paint_brush_size(0);
  b.p._set_paint_color(RED);
  b.p._brush().apply(b.w, b.p, 10, 1);
  // Collects the request left by the red stroke, so the one checked below can only come from
  // placing the stored layer.
  b.p._take_background_redraw();
  // The offsets are subtracted: 4 - (-3) = 7 and 6 - 2 = 4.
  b.p._place_stored_background(words, 20, 10, -3, 2);
  EXPECT_EQ(b.p.background_img().at(7, 4)[2], 255);
  EXPECT_EQ(b.p.background_img().at(10, 1)[0], 255) << "kept under a transparent stored pixel";
  EXPECT_EQ(b.painted(), 2);
  EXPECT_TRUE(b.p._take_background_redraw());

  b.p._clear_paint();
  EXPECT_EQ(b.painted(), 0);
  EXPECT_TRUE(b.p._take_background_redraw());

  // A layer that does not match the grid is stored as no paint.
  b.w._allocate_grid(30, 8);
  // The grid now has 30 × 8 = 240 cells while the background still has 26 × 8 = 208 pixels; the
  // result takes the grid's size, all zeros.
  const std::vector<std::int32_t> other = b.p._stored_background();
  EXPECT_EQ(other.size(), 240u);
  EXPECT_EQ(std::count(other.begin(), other.end(), 0), 240);
}

TEST(PaintWord, ColoursPackUnsignedWithAlphaInTheTopByte) {
  EXPECT_EQ(pack_paint_color({1, 1, 1, 1}), 0xFFFFFFFFu);
  EXPECT_EQ(pack_paint_color(RED), 0xFF0000FFu);
  EXPECT_EQ(pack_paint_color({0, 0, 0, 0}), 0u) << "the eraser is no paint";
  // Red 0.5 × 255 = 127.5 rounds to 0x80, green 63.75 to 0x40, blue 2.0 is held at 0xFF and alpha
  // -1.0 at 0.
  EXPECT_EQ(pack_paint_color({0.5f, 0.25f, 2.0f, -1.0f}), 0x00FF4080u) << "channels rounded and clamped";
  // Unpacking and packing again must return the same word, or stored paint would drift with each
  // save and load.
  for (std::uint32_t w : {0xFFFFFFFFu, 0x80FF0001u, 0x12345678u}) EXPECT_EQ(pack_paint_color(unpack_paint_color(w)), w);
}

TEST(PaintBrush, DiscSizesFollowTheDiameter) {
  struct Case {
    int diameter, cells;
  } cases[] = {{1, 1}, {3, 9}, {5, 21}, {10, 81}};
  for (const Case& c : cases) {
    BarePaint b(40, 40);
    PaintBrush(PaintLayer::Background, c.diameter, RED).apply(b.w, b.p, 20, 20);
    EXPECT_EQ(b.painted(), c.cells) << c.diameter;
    EXPECT_TRUE(b.p.background_dirty());
  }
}

TEST(PaintBrush, NothingUnderTheHudIsPainted) {
  BarePaint b(40, 40);
  b.w._set_playfield_height(30);
  // With radius 12.5 the disc would reach row 41 from row 29, crossing both the playfield's limit
  // at 30 and the image's last row, 39.
  PaintBrush(PaintLayer::Background, 25, RED).apply(b.w, b.p, 20, 29);
  for (int y = 30; y < 40; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(b.p.background_img().at(x, y)[3], 0) << x << "," << y;
  EXPECT_NE(b.p.background_img().at(20, 29)[3], 0);
  PaintBrush(PaintLayer::Background, 3, Color{0, 0, 0, 0}).apply(b.w, b.p, 0, 0);
  EXPECT_EQ(b.p.background_img().at(0, 0)[3], 0) << "the eraser clears to transparent";
}
