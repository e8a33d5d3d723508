/*
 * Draws a ring and a fading glow behind a panel from an alpha mask worked out on the CPU.
 * frame_alpha gives the value at one point, frame_mask samples it over the grown panel, and
 * draw_self keeps the result as a texture until the panel's pixel size changes. process only
 * advances the clock, which reaches the shader as "time".
 */
#include "granul/onboarding/glow_panel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/platform/platform.h"

float GlowPanel::frame_alpha(float x, float y, float w, float h, float border, float radius, float glow) {
  // Signed distance to the rounded rectangle's edge: negative inside.
  const float r = std::clamp(radius, 0.0f, std::min(w, h) / 2);
  // Symmetry folds the point into one quadrant, measured from the corner circle's centre. For a
  // 200 x 100 panel with radius 24 and glow 72, the point (236, 50) gives qx = 60, qy = -26 and d
  // = 36; k is then 0.5 and the alpha 0.25.
  const float qx = std::fabs(x - w / 2) - (w / 2 - r), qy = std::fabs(y - h / 2) - (h / 2 - r);
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  const float d = outside + std::min(std::max(qx, qy), 0.0f) - r;
  if (d <= 0) return d >= -border ? 1.0f : 0.0f;
  // Also keeps a zero glow from reaching the division below.
  if (glow <= 0 || d >= glow) return 0.0f;
  const float k = 1.0f - d / glow;
  return k * k;
}

std::vector<std::uint8_t> GlowPanel::frame_mask(float w, float h, float border, float radius, float glow, float step,
                                                int& mask_w, int& mask_h) {
  // The floor keeps a zero or tiny step from dividing by zero or swelling the mask.
  step = std::max(step, 0.5f);
  mask_w = std::max(1, static_cast<int>(std::ceil((w + 2 * glow) / step)));
  mask_h = std::max(1, static_cast<int>(std::ceil((h + 2 * glow) / step)));
  std::vector<std::uint8_t> out(static_cast<std::size_t>(mask_w) * mask_h);
  for (int j = 0; j < mask_h; ++j)
    for (int i = 0; i < mask_w; ++i) {
      // Samples the texel's centre and shifts it into panel coordinates: with step 2 and glow 72,
      // texel 0 sits at -71.
      const float a = frame_alpha((i + 0.5f) * step - glow, (j + 0.5f) * step - glow, w, h, border, radius, glow);
      out[static_cast<std::size_t>(j) * mask_w + i] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
    }
  return out;
}

void GlowPanel::draw_self(engine::ui::DrawContext& ctx) {
  if (!shader_tried_) {
    // Set before the load, so a missing file is logged once rather than every frame; the panel is
    // then drawn without its frame.
    shader_tried_ = true;
    auto source = engine::io::read_file_path(engine::platform::asset_path("shaders/glow_frame.frag"),
                                             engine::io::RESOURCE_FILE_LIMIT);
    if (source) shader_ = ctx.canvas.create_shader("glow_frame", *source);
    if (!source) engine::log_line("onboarding: shaders/glow_frame.frag is missing; the frame does not glow");
    material_.set_shader(shader_);
  }
  const float k = ctx.scale();
  const engine::Rect r = ctx.rect({0, 0, size.x, size.y});
  if (shader_ && r.w > 0 && r.h > 0) {
    if (!mask_ || mask_for_w_ != r.w || mask_for_h_ != r.h) {
      int mw = 0, mh = 0;
      // Half resolution is plenty for a soft glow and keeps the mask small.
      auto bytes = frame_mask(r.w, r.h, frame_border * k, frame_radius * k, frame_glow * k, 2.0f, mw, mh);
      mask_ = ctx.canvas.create_texture(mw, mh, engine::TextureFormat::R8);
      if (mask_) mask_->upload(bytes);
      mask_for_w_ = r.w;
      mask_for_h_ = r.h;
    }
    if (mask_) {
      const float g = frame_glow * k;
      // Must cover the same grown area as frame_mask, with the same scaled glow, or the ring would
      // slip off the panel's edge.
      const engine::Rect outer{r.x - g, r.y - g, r.w + 2 * g, r.h + 2 * g};
      material_.set_number("time", static_cast<float>(time_));
      material_.set_number("quad_w", outer.w);
      material_.set_number("quad_h", outer.h);
      ctx.canvas.material_rect(*mask_, outer, material_);
    }
  }
  // Drawn last so that the panel lies over the frame.
  PanelContainer::draw_self(ctx);
}
