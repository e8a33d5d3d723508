// The frame image handed to the render shader: raw cell words, sparks and rockets burnt in as
// literal colours, the glow and paint layers uploaded only when they changed.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "granul/disasters/disasters.h"
#include "granul/granul_grid.h"
#include "granul/paint/paint.h"
#include "granul/render/cell_composition.h"

namespace {

template <class T, class A>
std::span<const std::uint8_t> as_bytes(const std::vector<T, A>& v) {
  return {reinterpret_cast<const std::uint8_t*>(v.data()), v.size() * sizeof(T)};
}

}  // namespace

void GranulGrid::_create_render_images() {
  engine::Canvas& canvas = _canvas();
  const auto n = static_cast<std::size_t>(grid_width) * grid_height;
  frame_bytes.assign(n * 4, 0);
  paint._make_background();
  cell_texture = canvas.create_texture(grid_width, grid_height, engine::TextureFormat::RGBA8);
  charge_texture = canvas.create_texture(grid_width, grid_height, engine::TextureFormat::R8);
  background_texture = canvas.create_texture(grid_width, grid_height, engine::TextureFormat::RGBA8);
  element_paint_texture = canvas.create_texture(grid_width, grid_height, engine::TextureFormat::RGBA8);
  cell_texture->upload(frame_bytes);
  charge_texture->upload(charge_visual_buffer);
  background_texture->upload(paint.background_img().pixels);
  element_paint_texture->upload(as_bytes(cell_paint_colors));
  display_rect = {0.0f, 0.0f, static_cast<float>(grid_width * grid_scale),
                  static_cast<float>(grid_height * grid_scale)};
}

void GranulGrid::_bind_render_shader() {
  engine::Canvas& canvas = _canvas();
  palette_texture = canvas.create_texture(MATERIAL_COUNT, PALETTE_ROWS, engine::TextureFormat::RGBA8);
  std::string source;
  const std::string path = engine::platform::asset_path("shaders/render.frag");
  std::shared_ptr<engine::Shader> shader;
  if (!engine::platform::read_text_file(path, source)) {
    engine::log_line("render: cannot read " + path + "; cells show unshaded");
  } else {
    shader = canvas.create_shader("render", source);
    if (!shader) engine::log_line("render: " + path + " did not build; cells show unshaded");
  }
  render_material = engine::ShaderMaterial(shader);
  display_has_material = shader != nullptr;
  if (!display_has_material) {
    unshaded_texture = canvas.create_texture(grid_width, grid_height, engine::TextureFormat::RGBA8);
    unshaded_texture->set_nearest_filter();
    unshaded_texture->upload(compose_world_picture(*this).pixels);
  } else {
    unshaded_texture.reset();
  }
  _sync_palette_to_shader();
  render_material.set_texture("charge_tex", charge_texture.get());
  render_material.set_texture("background_tex", background_texture.get());
  render_material.set_texture("element_color_tex", element_paint_texture.get());
  render_material.set_number("tornado_x", 0.0f);
  render_material.set_number("tornado_ground_y", 0.0f);
  render_material.set_number("tornado_intensity", 0.0f);
}

void GranulGrid::_sync_palette_to_shader() {
  build_palette_bytes(*this, palette_bytes);
  if (!palette_texture)
    palette_texture = _canvas().create_texture(MATERIAL_COUNT, PALETTE_ROWS, engine::TextureFormat::RGBA8);
  palette_texture->upload(palette_bytes);
  if (display_has_material) render_material.set_texture("palette_tex", palette_texture.get());
}

void GranulGrid::_build_frame_bytes() {
  const auto n = static_cast<std::size_t>(grid_width) * grid_height;
  frame_bytes.resize(n * 4);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(frame_bytes.data(), cells.data(), std::min(n, cells.size()) * 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      const auto w = static_cast<std::uint32_t>(cells[i]);
      for (int b = 0; b < 4; ++b) frame_bytes[i * 4 + b] = static_cast<std::uint8_t>(w >> (8 * b));
    }
  }
  std::lock_guard lock(sim_mutex);
  if (active_fireworks.empty() && !_sparks_ever_added.load(std::memory_order_relaxed)) return;
  // The sizes and the arrays' addresses in locals: a byte store may alias anything, so members
  // would be read again after every pixel.
  const int width = grid_width, height = grid_height;
  const float width_f = static_cast<float>(width), height_f = static_cast<float>(height);
  std::uint8_t* const image = frame_bytes.data();
  auto pixel_at = [=](float fx, float fy) -> std::uint8_t* {
    // Truncation toward zero: a spark at x = -0.5 still lands in column 0.
    if (!(fx > -1.0f && fy > -1.0f && fx < width_f && fy < height_f)) return nullptr;
    const int x = static_cast<int>(fx), y = static_cast<int>(fy);
    if (x < 0 || y < 0 || x >= width || y >= height) return nullptr;
    return image + (static_cast<std::size_t>(y) * width + x) * 4;
  };
  const std::size_t slots = std::min(
      {vs_life.size(), vs_x.size(), vs_y.size(), vs_literal.size(), static_cast<std::size_t>(MAX_VISUAL_SPARKS)});
  const float* const lives = vs_life.data();
  const float* const xs = vs_x.data();
  const float* const ys = vs_y.data();
  const std::uint32_t* const literals = vs_literal.data();
  for (std::size_t i = 0; i < slots; ++i) {
    const float life = lives[i];
    if (!(life > SPARK_DRAW_LIFE)) continue;
    if (std::uint8_t* px = pixel_at(xs[i], ys[i])) {
      const std::uint32_t literal = literals[i] | std::uint32_t{life >= 1.0f ? std::uint8_t{255} : literal_byte(life)}
                                                      << 24;
      if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(px, &literal, 4);
      } else {
        for (int b = 0; b < 4; ++b) px[b] = static_cast<std::uint8_t>(literal >> (8 * b));
      }
    }
  }
  for (const FireworkRocket& r : active_fireworks)
    if (std::uint8_t* px = pixel_at(r.x, r.y)) {
      const std::uint32_t literal = literal_colour(r.color);
      for (int b = 0; b < 3; ++b) px[b] = static_cast<std::uint8_t>(literal >> (8 * b));
      px[3] = literal_byte(r.color.a);
    }
}

void GranulGrid::_update_texture() {
  if (!cell_texture) return;  // start-up has not made the images yet
  render_material.set_number("tornado_x", disasters.tornado_x());
  render_material.set_number("tornado_ground_y", disasters.tornado_ground_y());
  render_material.set_number("tornado_intensity", static_cast<float>(disasters.tornado_intensity()));
  _build_frame_bytes();
  cell_texture->upload(frame_bytes);
  if (!display_has_material && unshaded_texture) {
    if (unshaded_texture->width() != grid_width || unshaded_texture->height() != grid_height) {
      unshaded_texture = _canvas().create_texture(grid_width, grid_height, engine::TextureFormat::RGBA8);
      unshaded_texture->set_nearest_filter();
    }
    unshaded_texture->upload(compose_world_picture(*this).pixels);
  }
  if (!active_charge_indices.empty() || charge_dirty.load() || _frame_count % 60 == 0) {
    charge_texture->upload(charge_visual_buffer);
    charge_dirty = false;
  }
  if (paint.is_paint_tool_active() || element_paint_dirty.load()) {
    element_paint_texture->upload(as_bytes(cell_paint_colors));
    element_paint_dirty = false;
  }
  if (paint._take_background_redraw()) {
    const engine::Image& background_img = paint.background_img();
    if (background_img.width == grid_width && background_img.height == grid_height)
      background_texture->upload(background_img.pixels);
  }
}
