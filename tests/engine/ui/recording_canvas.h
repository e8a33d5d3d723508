/*
 * Stands in for a real canvas and texture so that tests can check drawing without a graphics
 * device. Each draw call is appended to calls in drawing order with a kind, a rectangle and a
 * colour; clips are only counted, and textures keep their size and the number of uploads but no
 * pixels. Tests read the public fields afterwards or use count and total_uploads.
 */
#pragma once
// A canvas that remembers what it was asked to draw, for tests of controls and text.
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/canvas.h"

struct RecordedTexture : engine::Texture {
  RecordedTexture(int w, int h, engine::TextureFormat f) : w_(w), h_(h), f_(f) {}
  int width() const override { return w_; }
  int height() const override { return h_; }
  engine::TextureFormat format() const override { return f_; }
  void upload(std::span<const std::uint8_t>) override { ++uploads; }
  void upload_region(int, int, int, int, std::span<const std::uint8_t>) override { ++uploads; }
  int uploads = 0;
  int w_, h_;
  engine::TextureFormat f_;
};

struct RecordingCanvas : engine::Canvas {
  struct Call {
    std::string kind;
    engine::Rect rect{};
    engine::Rgba color{};
    engine::StyleBox style{};
  };
  std::vector<Call> calls;
  // Not owned: the caller of create_texture holds them, so total_uploads may be called only while
  // they are all alive.
  std::vector<RecordedTexture*> textures;
  int clip_depth = 0, max_clip_depth = 0;

  std::unique_ptr<engine::Texture> create_texture(int w, int h, engine::TextureFormat f) override {
    auto t = std::make_unique<RecordedTexture>(w, h, f);
    textures.push_back(t.get());
    return t;
  }
  void line(engine::Vec2 a, engine::Vec2 b, engine::Rgba c, float) override {
    // Stored as start and signed extent: a line going left or up has a negative w or h.
    calls.push_back({"line", {a.x, a.y, b.x - a.x, b.y - a.y}, c, {}});
  }
  void rect(engine::Rect r, engine::Rgba c, bool, float) override { calls.push_back({"rect", r, c, {}}); }
  // The background is copied to color, so a tint shows there only if it is already in the style
  // passed.
  void style_box(engine::Rect r, const engine::StyleBox& s) override { calls.push_back({"style_box", r, s.bg, s}); }
  void disc(engine::Vec2 c, float radius, engine::Rgba col) override {
    calls.push_back({"disc", {c.x - radius, c.y - radius, 2 * radius, 2 * radius}, col, {}});
  }
  void image(const engine::Texture&, engine::Rect, engine::Rect dst, engine::Rgba m) override {
    calls.push_back({"image", dst, m, {}});
  }
  void push_clip(engine::Rect) override { max_clip_depth = std::max(max_clip_depth, ++clip_depth); }
  void pop_clip() override { --clip_depth; }

  int count(const std::string& kind) const {
    int n = 0;
    for (const auto& c : calls) n += c.kind == kind;
    return n;
  }
  int total_uploads() const {
    int n = 0;
    for (auto* t : textures) n += t->uploads;
    return n;
  }
};
