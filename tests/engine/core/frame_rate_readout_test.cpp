// The frame-rate readout: the browser page's ?fps reading (frames over a second of wall time and
// the mean work per frame), drawn in the top-left corner above everything.
#include "engine/core/frame_rate_readout.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/app.h"
#include "engine/gfx/headless_canvas.h"

namespace {
// Keeps what was drawn where.
struct RecordingCanvas : engine::HeadlessCanvas {
  std::vector<engine::Rect> rects, images;
  void rect(engine::Rect r, engine::Rgba, bool, float) override { rects.push_back(r); }
  void image(const engine::Texture&, engine::Rect, engine::Rect dst, engine::Rgba) override { images.push_back(dst); }
};
}  // namespace

TEST(FrameRateReadout, ReadsTheFramesOfEachSecondAndTheMeanWorkAsThePageDoes) {
  engine::FrameRateReadout r;
  struct Reading {
    double now;
    std::int64_t frames;
    double mean;
    const char* text;
  };
  const Reading readings[] = {
      {100.0, 500, 0.004, ""},  // the first frame starts the count
      {100.6, 536, 0.004, ""},  // less than a second: nothing yet
      {101.0, 560, 0.0025, "60.0 fps, 2.50 ms a frame"},
      {101.5, 570, 0.003, "60.0 fps, 2.50 ms a frame"},  // kept until the next second is over
      {102.25, 610, 0.0031, "40.0 fps, 3.10 ms a frame"},
  };
  for (const Reading& x : readings) {
    r.update(x.now, x.frames, x.mean);
    EXPECT_EQ(r.text(), x.text) << x.now;
  }
  // Off for a while and on again: the next reading covers only the time since.
  r.restart();
  r.update(500.0, 5000, 0.001);
  r.update(501.0, 5030, 0.001);
  EXPECT_EQ(r.text(), "30.0 fps, 1.00 ms a frame");
}

TEST(FrameRateReadout, TheBoxSitsInTheTopLeftCornerAtOneSizeOnScreen) {
  engine::FrameRateReadout r;
  RecordingCanvas nothing_yet;
  r.draw(nothing_yet, 1.0f);
  EXPECT_TRUE(nothing_yet.rects.empty()) << "no box before the first reading";
  r.update(0.0, 0, 0.0);
  r.update(1.0, 60, 0.002);
  for (float scale : {1.0f, 0.5f}) {
    RecordingCanvas c;
    r.draw(c, scale);
    ASSERT_EQ(c.rects.size(), 1u);
    const engine::Rect box = c.rects[0];
    EXPECT_FLOAT_EQ(box.x, 4.0f / scale);
    EXPECT_FLOAT_EQ(box.y, 4.0f / scale);
    EXPECT_GT(box.w, box.h);
    EXPECT_LT(box.h * scale, 30.0f) << "about 12 screen pixels of text";
    if (c.images.empty()) continue;  // no font on this machine
    for (const engine::Rect& glyph : c.images) {
      EXPECT_GE(glyph.x, box.x);
      EXPECT_LE(glyph.x + glyph.w, box.x + box.w + 1);
    }
  }
  r.release_textures();
}

TEST(FrameRateReadout, TheAppShowsItOnlyWhenAsked) {
  engine::AppOptions o;
  o.headless = true;
  engine::App app(o);
  ASSERT_TRUE(app.start());
  EXPECT_FALSE(app.showing_frame_rate());
  EXPECT_EQ(app.frame_rate_readout(), nullptr) << "nothing is counted while it is off";
  app.show_frame_rate(true);
  app.run(3);
  ASSERT_NE(app.frame_rate_readout(), nullptr);
  EXPECT_TRUE(app.showing_frame_rate());
  app.show_frame_rate(false);
  EXPECT_FALSE(app.showing_frame_rate());
}
