/*
 * Turns a running count of drawn frames into a line of text and paints it in a corner box.
 * update() measures over windows of at least INTERVAL_SECONDS and keeps the result, which draw()
 * shows unchanged until the next window closes.
 */
#include "engine/core/frame_rate_readout.h"

#include <algorithm>
#include <cstdio>

#include "engine/text/font.h"

namespace engine {

FrameRateReadout::FrameRateReadout() = default;
FrameRateReadout::~FrameRateReadout() = default;

void FrameRateReadout::update(double now_seconds, std::int64_t frames_drawn, double mean_frame_seconds) {
  if (!started_) {
    started_ = true;
    last_time_ = now_seconds;
    last_frames_ = frames_drawn;
    return;
  }
  const double span = now_seconds - last_time_;
  if (span < INTERVAL_SECONDS) return;
  char line[64];
  // The real span is the divisor, so a late reading stays right: 90 frames over 1.5 s give 60.0
  // fps.
  std::snprintf(line, sizeof line, "%.1f fps, %.2f ms a frame", static_cast<double>(frames_drawn - last_frames_) / span,
                mean_frame_seconds * 1000.0);
  text_ = line;
  last_time_ = now_seconds;
  last_frames_ = frames_drawn;
}

void FrameRateReadout::draw(Canvas& canvas, float pixel_scale) {
  if (text_.empty()) return;
  if (!font_tried_) {
    // Set before the lookup, so a failed one is not repeated every frame.
    font_tried_ = true;
    font_ = Font::from_families({"monospace", "DejaVu Sans Mono", "sans-serif"});
  }
  if (!font_ || !font_->valid()) return;
  // The page's box: 12-pixel text, padded 2 by 6, 4 pixels from the corner, green on black.
  const float k = 1.0f / std::max(0.05f, pixel_scale);
  // With pixel_scale 2, k is 0.5: 6 logical pixels of text, still 12 real ones.
  const float size = 12.0f * k, pad_x = 6.0f * k, pad_y = 2.0f * k, inset = 4.0f * k;
  const Vec2 extent = font_->measure(text_, size);
  canvas.rect({inset, inset, extent.x + 2 * pad_x, font_->line_height(size) + 2 * pad_y}, {0, 0, 0, 0.6f});
  font_->draw(canvas, text_, {inset + pad_x, inset + pad_y}, size, {0x9f / 255.0f, 0xe0 / 255.0f, 0x9f / 255.0f, 1});
}

void FrameRateReadout::release_textures() {
  if (font_) font_->release_textures();
}

}  // namespace engine
