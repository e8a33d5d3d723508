#pragma once
// The OpenGL canvas (3.3 core, or GLES 3.0): everything drawn between two flushes with one texture and one
// clip goes out in a single draw call. Needs a current GL context for its whole life.
#include "engine/gfx/gl.h"

#include <map>
#include <string>
#include <vector>

#include "engine/gfx/canvas.h"
#include "engine/gfx/image.h"

namespace engine {

class GlTexture final : public Texture {
 public:
  GlTexture(int w, int h, TextureFormat f);
  ~GlTexture() override;
  int width() const override { return w_; }
  int height() const override { return h_; }
  TextureFormat format() const override { return format_; }
  void upload(std::span<const std::uint8_t> bytes) override;
  void upload_region(int x, int y, int w, int h, std::span<const std::uint8_t> bytes) override;
  void set_nearest_filter() override;
  GLuint id() const { return id_; }

 private:
  int channels() const { return format_ == TextureFormat::R8 ? 1 : 4; }
  GLuint id_ = 0;
  int w_, h_;
  TextureFormat format_;
};

class GlShader final : public Shader {
 public:
  explicit GlShader(GLuint program) : program_(program) {}
  ~GlShader() override;
  GLuint program() const { return program_; }
  GLint location(const std::string& name) const;

 private:
  GLuint program_;
  mutable std::map<std::string, GLint, std::less<>> locations_;
};

class GlCanvas final : public Canvas {
 public:
  GlCanvas();
  ~GlCanvas() override;
  bool ok() const { return program_ != 0; }

  // The logical viewport drawn into the framebuffer rectangle (x, y, w, h) in real pixels.
  void begin_frame(Vec2 logical_size, int fb_x, int fb_y, int fb_w, int fb_h, int fb_total_h, Rgba clear);
  void end_frame() { flush(); }
  // World drawing: points are shown at (p - origin) * zoom; identity for screen-space drawing.
  void set_view(Vec2 origin, float zoom);

  std::unique_ptr<Texture> create_texture(int width, int height, TextureFormat format) override;
  void line(Vec2 a, Vec2 b, Rgba color, float width = 1.0f) override;
  void rect(Rect r, Rgba color, bool filled = true, float width = 1.0f) override;
  void style_box(Rect r, const StyleBox& style) override;
  void disc(Vec2 centre, float radius, Rgba color) override;
  void image(const Texture& tex, Rect src, Rect dst, Rgba modulate = {}) override;
  void push_clip(Rect r) override;
  void pop_clip() override;
  std::shared_ptr<Shader> create_shader(std::string_view name, std::string_view fragment_source) override;
  void material_rect(const Texture& tex, Rect dst, const ShaderMaterial& material) override;

  // Reads the whole framebuffer back, top row first.
  bool read_pixels(int width, int height, Image& out);

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };
  Vec2 xf(Vec2 p) const { return {(p.x - origin_.x) * zoom_, (p.y - origin_.y) * zoom_}; }
  void use_texture(GLuint tex, bool alpha_only);
  void push_tri(Vec2 a, Vec2 b, Vec2 c, Rgba col);
  void push_quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Rgba col, Vec2 ua = {}, Vec2 ub = {}, Vec2 uc = {}, Vec2 ud = {});
  void flush();
  void apply_clip();
  GLuint compile(std::string_view name, std::string_view vertex, std::string_view fragment);

  GLuint program_ = 0;
  GLint loc_viewport_ = -1, loc_tex_ = -1, loc_alpha_only_ = -1;
  GLuint vao_ = 0, vbo_ = 0, white_ = 0;
  std::vector<Vertex> verts_;
  GLuint cur_tex_ = 0;
  bool cur_alpha_only_ = false;
  Vec2 logical_{1, 1};
  int fb_x_ = 0, fb_y_ = 0, fb_w_ = 1, fb_h_ = 1, fb_total_h_ = 1;
  Vec2 origin_{};
  float zoom_ = 1.0f;
  std::vector<Rect> clips_;
};

}  // namespace engine
