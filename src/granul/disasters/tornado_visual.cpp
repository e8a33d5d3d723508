// The funnel picture: a rectangle from the top of the world down to the tornado's ground,
// filled by the tornado shader. It is a child of the world node drawn between the cells and
// the overlay, and it never takes the pointer.
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/platform/platform.h"
#include "granul/granul_grid.h"

namespace {
class TornadoVisualNode : public engine::Node {
 public:
  explicit TornadoVisualNode(GranulGrid& grid) : engine::Node("TornadoVisual"), grid_(grid) {
    show_behind_parent = true;
  }
  void draw(engine::Canvas& canvas) override { grid_._draw_tornado_visual(canvas); }

 private:
  GranulGrid& grid_;
};
}  // namespace

void GranulGrid::_create_tornado_visual() {
  tornado_visual_visible = false;
  engine::Canvas& canvas = _canvas();
  tornado_texture = canvas.create_texture(1, 1, engine::TextureFormat::RGBA8);
  if (tornado_texture) {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    tornado_texture->upload(white);
  }
  std::string source;
  const std::string path = engine::platform::asset_path("shaders/tornado.frag");
  std::shared_ptr<engine::Shader> shader;
  if (!engine::platform::read_text_file(path, source))
    engine::log_line("tornado: cannot read " + path + "; the funnel is not drawn");
  else
    shader = canvas.create_shader("tornado", source);
  tornado_material = engine::ShaderMaterial(shader);
  tornado_material.set_number("intensity", 0.0f);
  tornado_material.set_number("element_type", 0.0f);
  tornado_material.set_number("time", 0.0f);
  if (world_node && !world_node->find("TornadoVisual")) world_node->add<TornadoVisualNode>(*this);
}

void GranulGrid::_place_tornado_visual() {
  const float g = static_cast<float>(grid_scale);
  const float w = (80.0f + tornado_intensity * 60.0f) * g;
  tornado_visual_rect = {tornado_x * g - w / 2.0f, 0.0f, w, tornado_ground_y * g};
  tornado_visual_visible = true;
}

void GranulGrid::_draw_tornado_visual(engine::Canvas& canvas) {
  if (!tornado_visual_visible || !tornado_texture || !tornado_material.shader()) return;
  if (tornado_visual_rect.w <= 0.0f || tornado_visual_rect.h <= 0.0f) return;
  // The funnel never covers the interface: rows under the HUD are cut off as the cells are.
  const float visible_h = static_cast<float>(std::max(0, dynamic_grid_height) * grid_scale);
  canvas.push_clip({display_rect.x, display_rect.y, display_rect.w, visible_h});
  canvas.material_rect(*tornado_texture, tornado_visual_rect, tornado_material);
  canvas.pop_clip();
}
