// The frame image handed to the render shader: raw cell words, sparks and rockets burnt in as
// literal colours, the glow and paint layers uploaded only when they changed.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "granul/render/cell_composition.h"
#include "granul/render/render.h"
#include "granul/sim/world.h"

namespace {

// A view, not a copy: it holds only while the vector is neither resized nor destroyed, so it is
// made right at the upload call.
template <class T, class A>
std::span<const std::uint8_t> as_bytes(const std::vector<T, A>& v) {
  return {reinterpret_cast<const std::uint8_t*>(v.data()), v.size() * sizeof(T)};
}

}  // namespace

// Runs before _bind_render_shader, which hands the charge, background and paint textures made here
// to the material. The view must already be connected, since both the canvas and the background
// pixels come from it.
void Render::_create_render_images() {
  engine::Canvas& canvas = view_->canvas();
  const auto n = static_cast<std::size_t>(world_.grid_width) * world_.grid_height;
  // All-zero bytes read as id 0 with no literal flag, so the first upload shows no cells until a
  // frame is built.
  state_.frame_bytes.assign(n * 4, 0);
  state_.cell_texture = canvas.create_texture(world_.grid_width, world_.grid_height, engine::TextureFormat::RGBA8);
  state_.charge_texture = canvas.create_texture(world_.grid_width, world_.grid_height, engine::TextureFormat::R8);
  state_.background_texture =
      canvas.create_texture(world_.grid_width, world_.grid_height, engine::TextureFormat::RGBA8);
  state_.element_paint_texture =
      canvas.create_texture(world_.grid_width, world_.grid_height, engine::TextureFormat::RGBA8);
  state_.cell_texture->upload(state_.frame_bytes);
  state_.charge_texture->upload(world_.charge_visual_buffer);
  state_.background_texture->upload(view_->paint_background().pixels);
  state_.element_paint_texture->upload(as_bytes(world_.cell_paint_colors));
  state_.display_rect = {0.0f, 0.0f, static_cast<float>(world_.grid_width * world_.grid_scale),
                         static_cast<float>(world_.grid_height * world_.grid_scale)};
}

// Falls back in two cases, an unreadable source file and a shader that does not build: both leave
// the shader pointer null, and the world is then shown through unshaded_texture. The material gets
// raw texture pointers while state_ keeps the ownership, so a texture replaced later has to be set
// on the material again.
void Render::_bind_render_shader() {
  engine::Canvas& canvas = view_->canvas();
  state_.palette_texture = canvas.create_texture(MATERIAL_COUNT, PALETTE_ROWS, engine::TextureFormat::RGBA8);
  std::string source;
  const std::string path = engine::platform::asset_path("shaders/render.frag");
  std::shared_ptr<engine::Shader> shader;
  if (!engine::platform::read_text_file(path, source)) {
    engine::log_line("render: cannot read " + path + "; cells show unshaded");
  } else {
    shader = canvas.create_shader("render", source);
    if (!shader) engine::log_line("render: " + path + " did not build; cells show unshaded");
  }
  state_.render_material = engine::ShaderMaterial(shader);
  // Set before _sync_palette_to_shader runs below, because that method binds the palette texture
  // only when this flag is true.
  state_.display_has_material = shader != nullptr;
  if (!state_.display_has_material) {
    state_.unshaded_texture =
        canvas.create_texture(world_.grid_width, world_.grid_height, engine::TextureFormat::RGBA8);
    state_.unshaded_texture->set_nearest_filter();
    // On the first call the palette has not been synced yet; compose_world_picture then builds a
    // temporary one for itself.
    state_.unshaded_texture->upload(compose_world_picture().pixels);
  } else {
    state_.unshaded_texture.reset();
  }
  _sync_palette_to_shader();
  state_.render_material.set_texture("charge_tex", state_.charge_texture.get());
  state_.render_material.set_texture("background_tex", state_.background_texture.get());
  state_.render_material.set_texture("element_color_tex", state_.element_paint_texture.get());
  state_.render_material.set_number("tornado_x", 0.0f);
  state_.render_material.set_number("tornado_ground_y", 0.0f);
  state_.render_material.set_number("tornado_intensity", 0.0f);
}

// Refreshes both copies of the palette, the bytes that compose_world_picture reads and the texture
// the shader samples, so the two ways of showing the world agree. It has to run again whenever the
// material colours change.
void Render::_sync_palette_to_shader() {
  build_palette_bytes(world_, state_.palette_bytes);
  if (!state_.palette_texture)
    state_.palette_texture = view_->canvas().create_texture(MATERIAL_COUNT, PALETTE_ROWS, engine::TextureFormat::RGBA8);
  state_.palette_texture->upload(state_.palette_bytes);
  if (state_.display_has_material) state_.render_material.set_texture("palette_tex", state_.palette_texture.get());
}

// Works in layers, each overwriting the one before: cell words, then sparks, then rockets. A
// burnt-in pixel replaces its cell's four bytes in this image only; world_.cells is untouched, so
// the cell shows again once the spark has moved on or faded.
void Render::_build_frame_bytes() {
  const auto n = static_cast<std::size_t>(world_.grid_width) * world_.grid_height;
  state_.frame_bytes.resize(n * 4);
  // The image wants the low byte first, which is how a little-endian machine already stores the
  // words, so one block copy does it; elsewhere each word is split by shifts.
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(state_.frame_bytes.data(), world_.cells.data(), std::min(n, world_.cells.size()) * 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      const auto w = static_cast<std::uint32_t>(world_.cells[i]);
      for (int b = 0; b < 4; ++b) state_.frame_bytes[i * 4 + b] = static_cast<std::uint8_t>(w >> (8 * b));
    }
  }
  // Sparks and rockets are added from other threads under this mutex, so it is held until both
  // lists have been drawn.
  std::lock_guard lock(world_.sim_mutex);
  if (state_.active_fireworks.empty() && !state_._sparks_ever_added.load(std::memory_order_relaxed)) return;
  // The sizes and the arrays' addresses in locals: a byte store may alias anything, so members
  // would be read again after every pixel.
  const int width = world_.grid_width, height = world_.grid_height;
  const float width_f = static_cast<float>(width), height_f = static_cast<float>(height);
  std::uint8_t* const image = state_.frame_bytes.data();
  // Gives the address of the pixel under a position in cells, or null when it lies outside the
  // grid. The range test comes before the cast to int and is written as a negated "inside" test,
  // so NaN is rejected too.
  auto pixel_at = [=](float fx, float fy) -> std::uint8_t* {
    // Truncation toward zero: a spark at x = -0.5 still lands in column 0.
    if (!(fx > -1.0f && fy > -1.0f && fx < width_f && fy < height_f)) return nullptr;
    const int x = static_cast<int>(fx), y = static_cast<int>(fy);
    if (x < 0 || y < 0 || x >= width || y >= height) return nullptr;
    return image + (static_cast<std::size_t>(y) * width + x) * 4;
  };
  // The shortest array sets the limit, so a ring not yet allocated gives zero slots and the loop
  // does not run.
  const std::size_t slots = std::min({state_.vs_life.size(), state_.vs_x.size(), state_.vs_y.size(),
                                      state_.vs_literal.size(), static_cast<std::size_t>(MAX_VISUAL_SPARKS)});
  const float* const lives = state_.vs_life.data();
  const float* const xs = state_.vs_x.data();
  const float* const ys = state_.vs_y.data();
  const std::uint32_t* const literals = state_.vs_literal.data();
  for (std::size_t i = 0; i < slots; ++i) {
    const float life = lives[i];
    if (!(life > SPARK_DRAW_LIFE)) continue;
    if (std::uint8_t* px = pixel_at(xs[i], ys[i])) {
      // The stored literal has alpha 0, so the life can simply be or-ed into the top byte. A life
      // of 1 or more is opaque; 0.5 gives 127.5, rounded up to 128.
      const std::uint32_t literal = literals[i] | std::uint32_t{life >= 1.0f ? std::uint8_t{255} : literal_byte(life)}
                                                      << 24;
      if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(px, &literal, 4);
      } else {
        for (int b = 0; b < 4; ++b) px[b] = static_cast<std::uint8_t>(literal >> (8 * b));
      }
    }
  }
  for (const FireworkRocket& r : state_.active_fireworks)
    if (std::uint8_t* px = pixel_at(r.x, r.y)) {
      // literal_colour lifts blue to at least 0.02, which is byte 5, so even a rocket without blue
      // is still read as a colour and not as a cell id. Its opacity is the colour's own alpha,
      // since a rocket has no life to fade by.
      const std::uint32_t literal = literal_colour(r.color);
      for (int b = 0; b < 3; ++b) px[b] = static_cast<std::uint8_t>(literal >> (8 * b));
      px[3] = literal_byte(r.color.a);
    }
}

void Render::_update_texture() {
  if (!state_.cell_texture) return;  // start-up has not made the images yet
  const TornadoLook tornado = view_->tornado();
  state_.render_material.set_number("tornado_x", tornado.x);
  state_.render_material.set_number("tornado_ground_y", tornado.ground_y);
  state_.render_material.set_number("tornado_intensity", tornado.intensity);
  // Must come before both the upload and the unshaded composition below, which read the bytes it
  // fills.
  _build_frame_bytes();
  state_.cell_texture->upload(state_.frame_bytes);
  if (!state_.display_has_material && state_.unshaded_texture) {
    // The grid may have changed size since this texture was made, and the composed picture always
    // has the grid's current size.
    if (state_.unshaded_texture->width() != world_.grid_width ||
        state_.unshaded_texture->height() != world_.grid_height) {
      state_.unshaded_texture =
          view_->canvas().create_texture(world_.grid_width, world_.grid_height, engine::TextureFormat::RGBA8);
      state_.unshaded_texture->set_nearest_filter();
    }
    state_.unshaded_texture->upload(compose_world_picture().pixels);
  }
  // Charges are uploaded while any is active or the buffer is marked dirty; otherwise only on
  // frame counts divisible by 60, such as 120 or 180.
  if (!world_.active_charge_indices.empty() || world_.charge_dirty.load() || world_._frame_count % 60 == 0) {
    state_.charge_texture->upload(world_.charge_visual_buffer);
    world_.charge_dirty = false;
  }
  if (view_->paint_tool_active() || world_.element_paint_dirty.load()) {
    state_.element_paint_texture->upload(as_bytes(world_.cell_paint_colors));
    world_.element_paint_dirty = false;
  }
  // Asking also takes the request, so this is called once per update. The size test keeps a layer
  // that does not match the grid out of the grid-sized texture.
  if (view_->take_background_redraw()) {
    const engine::Image& background_img = view_->paint_background();
    if (background_img.width == world_.grid_width && background_img.height == world_.grid_height)
      state_.background_texture->upload(background_img.pixels);
  }
}
