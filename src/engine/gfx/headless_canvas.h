#pragma once
// The canvas of runs with no GPU: textures keep their size and count uploads, drawing records
// nothing and costs nothing.
#include "engine/gfx/canvas.h"

namespace engine {

class HeadlessTexture final : public Texture {
 public:
  HeadlessTexture(int w, int h, TextureFormat f) : w_(w), h_(h), format_(f) {}
  int width() const override { return w_; }
  int height() const override { return h_; }
  TextureFormat format() const override { return format_; }
  void upload(std::span<const std::uint8_t>) override { ++uploads_; }
  void upload_region(int, int, int, int, std::span<const std::uint8_t>) override { ++uploads_; }
  // How many times the image was replaced; tests read it.
  long uploads() const { return uploads_; }

 private:
  int w_, h_;
  TextureFormat format_;
  long uploads_ = 0;
};

class HeadlessCanvas : public Canvas {
 public:
  std::unique_ptr<Texture> create_texture(int width, int height, TextureFormat format) override;
  void line(Vec2, Vec2, Rgba, float) override {}
  void rect(Rect, Rgba, bool, float) override {}
  void style_box(Rect, const StyleBox&) override {}
  void disc(Vec2, float, Rgba) override {}
  void image(const Texture&, Rect, Rect, Rgba) override {}
  void push_clip(Rect) override {}
  void pop_clip() override {}
  std::shared_ptr<Shader> create_shader(std::string_view name, std::string_view fragment_source) override;
  void material_rect(const Texture&, Rect, const ShaderMaterial&) override {}
};

}  // namespace engine
