#pragma once
// A panel with a glowing frame behind it: a white border and its glow, drawn as an alpha mask
// through the "glow_frame" fragment program, which colours it by angle with a drifting hue.
#include <memory>
#include <vector>

#include "engine/gfx/shader_material.h"
#include "engine/ui/widgets.h"

class GlowPanel : public engine::ui::PanelContainer {
 public:
  explicit GlowPanel(std::string n = {}) : PanelContainer(std::move(n)) {}
  float frame_border = 6;   // width of the bright ring, inside the panel's edge
  float frame_radius = 24;  // corner radius of the ring
  float frame_glow = 72;    // how far the glow reaches outside the panel

  void process(double dt) override { time_ += dt; }
  void draw_self(engine::ui::DrawContext& ctx) override;
  double time() const { return time_; }

  // The drawn alpha at a point, measured from the panel's top-left corner (pixels), for a
  // panel of the given size: 1 on the ring, falling to 0 across the glow, 0 in the centre.
  static float frame_alpha(float x, float y, float w, float h, float border, float radius, float glow);
  // The mask for a panel of w x h pixels, one texel per `step` pixels, covering the panel
  // grown by the glow on every side.
  static std::vector<std::uint8_t> frame_mask(float w, float h, float border, float radius, float glow, float step,
                                              int& mask_w, int& mask_h);

 private:
  double time_ = 0.0;
  bool shader_tried_ = false;
  std::shared_ptr<engine::Shader> shader_;
  engine::ShaderMaterial material_;
  std::unique_ptr<engine::Texture> mask_;
  float mask_for_w_ = -1, mask_for_h_ = -1;
};
