/*
 * Hands out textures that hold only a size and a format, never smaller than 1 by 1, and plain
 * Shader objects, so callers get usable non-null results.
 */
#include "engine/gfx/headless_canvas.h"

#include <algorithm>

namespace engine {

std::unique_ptr<Texture> HeadlessCanvas::create_texture(int width, int height, TextureFormat format) {
  return std::make_unique<HeadlessTexture>(std::max(1, width), std::max(1, height), format);
}

std::shared_ptr<Shader> HeadlessCanvas::create_shader(std::string_view, std::string_view) {
  return std::make_shared<Shader>();
}

}  // namespace engine
