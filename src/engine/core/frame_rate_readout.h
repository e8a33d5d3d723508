#pragma once
// The corner readout of the frame rate, worked out as the browser page's ?fps box does: once a
// second of wall time, the frames drawn in that second over its length, and the app's mean
// work per frame since it started. "59.8 fps, 1.42 ms a frame".
#include <cstdint>
#include <memory>
#include <string>

#include "engine/gfx/canvas.h"

namespace engine {

class Font;

class FrameRateReadout {
 public:
  static constexpr double INTERVAL_SECONDS = 1.0;

  FrameRateReadout();
  ~FrameRateReadout();

  // Every frame: the wall time in seconds, the frames drawn so far and the mean work per frame.
  // The text changes once at least a second has gone by since the last reading.
  void update(double now_seconds, std::int64_t frames_drawn, double mean_frame_seconds);
  // Empty until the first second has gone by.
  const std::string& text() const { return text_; }
  // Starts counting again from the next update (the readout was off meanwhile).
  void restart() { started_ = false; }

  // The box in the top-left corner of a screen of logical pixels, sized for a display with the
  // given real pixels per logical pixel (so it keeps one size on screen, as the page's does).
  void draw(Canvas& canvas, float pixel_scale);
  // Drops the font's glyph textures; before the canvas that made them goes.
  void release_textures();

 private:
  bool started_ = false;
  double last_time_ = 0.0;
  std::int64_t last_frames_ = 0;
  std::string text_;
  std::shared_ptr<Font> font_;
  bool font_tried_ = false;
};

}  // namespace engine
