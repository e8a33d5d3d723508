/*
 * Converts between RGBA8 pictures and PNG, on disk or in memory, through libpng's simplified API.
 * Both readers work in two steps: the header is parsed and the size it claims is checked, and only
 * then is the pixel buffer allocated and filled. The result is built in a local picture and moved
 * out at the very end, so a refused or broken PNG leaves the caller's picture as it was.
 */
#include "engine/gfx/image.h"

#include <png.h>

#include <cstdio>

#include "engine/core/log.h"
#include "engine/io/files.h"

namespace engine {

bool save_png(const Image& image, const std::string& path) {
  // The pixel vector is public and can disagree with the size fields, and libpng would then read
  // past its end: a 10 x 10 picture needs 400 bytes. The cast comes first so the product is
  // computed in size_t, not int.
  if (image.empty() || image.pixels.size() < static_cast<std::size_t>(image.width) * image.height * 4) {
    log_line("image: nothing to write to " + path);
    return false;
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  // A row stride of 0 means rows packed without padding, which is how Image stores them.
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr)) {
    log_line("image: cannot write " + path + ": " + png.message);
    return false;
  }
  return true;
}

bool load_png(const std::string& path, Image& out) {
  // Through the checked reader: a pipe in place of the file, or a huge file, is refused first.
  const auto bytes = io::read_file_path(path, MAX_PNG_FILE_BYTES);
  if (!bytes) {
    log_line("image: cannot read " + path);
    return false;
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  // libpng keeps reading from this buffer until the finish call, so bytes must stay alive until
  // then.
  if (!png_image_begin_read_from_memory(&png, bytes->data(), bytes->size())) {
    log_line("image: cannot read " + path + ": " + png.message);
    return false;
  }
  // The header alone decides the allocation: a few bytes could ask for gigabytes.
  if (static_cast<std::uint64_t>(png.width) * png.height > MAX_PNG_PIXELS) {
    log_line("image: " + path + " is " + std::to_string(png.width) + "x" + std::to_string(png.height) +
             " pixels, more than an image of the game can be; ignored");
    // The successful begin call allocated reader state, which has to be released here because the
    // finish call is never reached.
    png_image_free(&png);
    return false;
  }
  // Set after the header is read, because the begin call fills in the file's own format. Asking
  // for RGBA makes every file decode to the 4 bytes per pixel that Image allocates.
  png.format = PNG_FORMAT_RGBA;
  Image img(static_cast<int>(png.width), static_cast<int>(png.height));
  if (!png_image_finish_read(&png, nullptr, img.pixels.data(), 0, nullptr)) {
    log_line("image: cannot decode " + path + ": " + png.message);
    png_image_free(&png);
    return false;
  }
  out = std::move(img);
  return true;
}

bool encode_png(const Image& image, std::string& out) {
  if (image.empty() || image.pixels.size() < static_cast<std::size_t>(image.width) * image.height * 4) {
    log_line("image: nothing to encode");
    return false;
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer libpng writes nothing and only reports the size needed; the second call
  // does the writing.
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr) || size == 0) {
    log_line(std::string("image: cannot encode a PNG: ") + png.message);
    return false;
  }
  out.assign(size, '\0');
  if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.pixels.data(), 0, nullptr)) {
    log_line(std::string("image: cannot encode a PNG: ") + png.message);
    return false;
  }
  out.resize(size);
  return true;
}

bool decode_png(std::string_view bytes, Image& out, int max_side) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    log_line(std::string("image: not a readable PNG: ") + png.message);
    return false;
  }
  // The limit is per side and inclusive, where load_png limits the area: with max_side 256, 256 x
  // 256 passes and 257 x 1 is refused. max_side must not be negative, since the cast would turn it
  // into a huge limit.
  if (png.width == 0 || png.height == 0 || png.width > static_cast<png_uint_32>(max_side) ||
      png.height > static_cast<png_uint_32>(max_side)) {
    log_line("image: a PNG of " + std::to_string(png.width) + " x " + std::to_string(png.height) + " is refused");
    png_image_free(&png);
    return false;
  }
  png.format = PNG_FORMAT_RGBA;
  Image img(static_cast<int>(png.width), static_cast<int>(png.height));
  if (!png_image_finish_read(&png, nullptr, img.pixels.data(), 0, nullptr)) {
    log_line(std::string("image: cannot decode a PNG: ") + png.message);
    png_image_free(&png);
    return false;
  }
  out = std::move(img);
  return true;
}

}  // namespace engine
