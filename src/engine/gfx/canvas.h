#pragma once
// 2D drawing for the overlay and the interface, in logical pixels. The GL backend batches what
// it is given into as few draw calls as it can; the headless backend records nothing.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace engine {

struct Vec2 {
  float x = 0.0f, y = 0.0f;
};

struct Rect {
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
};

struct Rgba {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  bool operator==(const Rgba&) const = default;
  // The one reading of a 0xRRGGBB colour in the code.
  static constexpr Rgba hex(std::uint32_t rgb, float alpha = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
  }
  Rgba operator*(const Rgba& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
};

enum class TextureFormat { RGBA8, R8 };

// A GPU image built from a byte buffer. Rows are tightly packed, top row first.
class Texture {
 public:
  virtual ~Texture() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual TextureFormat format() const = 0;
  // Replaces the whole image (bytes: width * height * channels).
  virtual void upload(std::span<const std::uint8_t> bytes) = 0;
  // Replaces a sub-rectangle.
  virtual void upload_region(int x, int y, int w, int h, std::span<const std::uint8_t> bytes) = 0;
  // Scaled up, each texel stays a sharp square (the world's cells) instead of being smoothed.
  virtual void set_nearest_filter() {}
};

// A flat style box: background, per-side borders, corner radii and a soft shadow.
struct StyleBox {
  Rgba bg{0.2f, 0.2f, 0.2f, 1.0f};
  Rgba border_color{0.0f, 0.0f, 0.0f, 0.0f};
  float border_left = 0, border_top = 0, border_right = 0, border_bottom = 0;
  float radius_tl = 0, radius_tr = 0, radius_br = 0, radius_bl = 0;
  Rgba shadow_color{0.0f, 0.0f, 0.0f, 0.0f};
  float shadow_size = 0;
  Vec2 shadow_offset{};
};

// A box of one colour with an even border and even corners: the look of most of the game's panels.
inline StyleBox flat_style(Rgba bg, Rgba border, float border_width, float radius) {
  StyleBox s;
  s.bg = bg;
  s.border_color = border;
  s.border_left = s.border_top = s.border_right = s.border_bottom = border_width;
  s.radius_tl = s.radius_tr = s.radius_br = s.radius_bl = radius;
  return s;
}

// A compiled fragment program; the backend owns what is inside.
class Shader {
 public:
  virtual ~Shader() = default;
};

class ShaderMaterial;

class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual std::unique_ptr<Texture> create_texture(int width, int height, TextureFormat format) = 0;

  virtual void line(Vec2 a, Vec2 b, Rgba color, float width = 1.0f) = 0;
  virtual void rect(Rect r, Rgba color, bool filled = true, float width = 1.0f) = 0;
  virtual void style_box(Rect r, const StyleBox& style) = 0;
  virtual void disc(Vec2 centre, float radius, Rgba color) = 0;
  // Draws the src part of the texture (texels) into dst; modulate multiplies its colour.
  virtual void image(const Texture& tex, Rect src, Rect dst, Rgba modulate = {}) = 0;

  // Clipping for scroll areas; nested clips intersect.
  virtual void push_clip(Rect r) = 0;
  virtual void pop_clip() = 0;

  // A fragment program written to GLES 3.0 rules; nullptr when it does not build (logged).
  virtual std::shared_ptr<Shader> create_shader(std::string_view name, std::string_view fragment_source) {
    (void)name;
    (void)fragment_source;
    return nullptr;
  }
  // The display rectangle: `tex` fills dst through the material's program, which reads it as
  // "main_tex" together with the material's named textures and numbers.
  virtual void material_rect(const Texture& tex, Rect dst, const ShaderMaterial& material) {
    (void)tex;
    (void)dst;
    (void)material;
  }
};

}  // namespace engine
