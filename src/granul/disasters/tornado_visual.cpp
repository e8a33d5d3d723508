// The funnel picture: a rectangle from the top of the world down to the tornado's ground,
// filled by the tornado shader. It is a child of the world node drawn between the cells and
// the overlay, and it never takes the pointer.
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/platform/platform.h"
#include "granul/disasters/disasters.h"
#include "granul/sim/world.h"

namespace {
class TornadoVisualNode : public engine::Node {
 public:
  explicit TornadoVisualNode(Disasters& disasters) : engine::Node("TornadoVisual"), disasters_(disasters) {
    show_behind_parent = true;
  }
  void draw(engine::Canvas& canvas) override { disasters_._draw_tornado_visual(canvas); }

 private:
  Disasters& disasters_;
};
}  // namespace

void Disasters::_create_tornado_visual(engine::Canvas& canvas, engine::Node* world_node, const engine::Rect* display) {
  display_ = display;
  tornado_.tornado_visual_visible = false;
  tornado_.tornado_texture = canvas.create_texture(1, 1, engine::TextureFormat::RGBA8);
  if (tornado_.tornado_texture) {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    tornado_.tornado_texture->upload(white);
  }
  std::string source;
  const std::string path = engine::platform::asset_path("shaders/tornado.frag");
  std::shared_ptr<engine::Shader> shader;
  if (!engine::platform::read_text_file(path, source))
    engine::log_line("tornado: cannot read " + path + "; the funnel is not drawn");
  else
    shader = canvas.create_shader("tornado", source);
  tornado_.tornado_material = engine::ShaderMaterial(shader);
  tornado_.tornado_material.set_number("intensity", 0.0f);
  tornado_.tornado_material.set_number("element_type", 0.0f);
  tornado_.tornado_material.set_number("time", 0.0f);
  if (world_node && !world_node->find("TornadoVisual")) world_node->add<TornadoVisualNode>(*this);
}

void Disasters::_place_tornado_visual() {
  const float g = static_cast<float>(world_.grid_scale);
  const float w = (80.0f + tornado_.tornado_intensity * 60.0f) * g;
  tornado_.tornado_visual_rect = {tornado_.tornado_x * g - w / 2.0f, 0.0f, w, tornado_.tornado_ground_y * g};
  tornado_.tornado_visual_visible = true;
}

void Disasters::_draw_tornado_visual(engine::Canvas& canvas) {
  const TornadoState& t = tornado_;
  if (!t.tornado_visual_visible || !t.tornado_texture || !t.tornado_material.shader()) return;
  if (t.tornado_visual_rect.w <= 0.0f || t.tornado_visual_rect.h <= 0.0f) return;
  // The funnel never covers the interface: rows under the HUD are cut off as the cells are.
  const engine::Rect display = display_ ? *display_ : engine::Rect{};
  const float visible_h = static_cast<float>(std::max(0, world_.dynamic_grid_height) * world_.grid_scale);
  canvas.push_clip({display.x, display.y, display.w, visible_h});
  canvas.material_rect(*t.tornado_texture, t.tornado_visual_rect, t.tornado_material);
  canvas.pop_clip();
}
