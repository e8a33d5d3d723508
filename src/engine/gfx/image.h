#pragma once
// An RGBA8 picture in memory, rows top first, and its PNG form.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4

  Image() = default;
  Image(int w, int h)
      : width(w > 0 ? w : 0), height(h > 0 ? h : 0), pixels(static_cast<std::size_t>(width) * height * 4, 0) {}
  bool empty() const { return width <= 0 || height <= 0; }
  std::uint8_t* at(int x, int y) { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
  const std::uint8_t* at(int x, int y) const { return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
};

// PNG files the game reads (resources, save-slot pictures): at most this many bytes on disk and
// pixels once decoded, checked before anything is allocated for them.
inline constexpr std::size_t MAX_PNG_FILE_BYTES = 16 * 1024 * 1024;
inline constexpr std::uint64_t MAX_PNG_PIXELS = 4096ULL * 4096ULL;

// Both log a line and return false on failure; nothing throws.
bool save_png(const Image& image, const std::string& path);
bool load_png(const std::string& path, Image& out);
// The same in memory. decode_png refuses a picture wider or taller than max_side before it
// allocates anything for it.
bool encode_png(const Image& image, std::string& out);
bool decode_png(std::string_view bytes, Image& out, int max_side = 16384);

}  // namespace engine
