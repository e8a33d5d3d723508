/*
 * Turns recorded frames into the bytes of one looping lossless WebP animation. Each frame is
 * coloured by compose_clip_frame, enlarged into square blocks, imported into a reused picture and
 * added to libwebp's encoder at a running timestamp; the assembled file is then copied into a
 * string. The first frame sets the picture size for the whole clip, and an empty string means
 * failure.
 */
#include "granul/share/clip_encoder.h"

#include <algorithm>

// A shorter side of 135 cells gives 2, 60 gives 4, 20 gives 13 cut to 8, and 300 gives 0 raised to
// 2. The inner max keeps a zero side from dividing by zero.
int clip_scale_for(int width, int height) {
  const int shorter = std::max(1, std::min(width, height));
  return std::clamp(270 / shorter, 2, 8);
}

#if GRANUL_CLIPS
#include <webp/encode.h>
#include <webp/mux.h>

#include <memory>

namespace {

std::vector<std::uint8_t> scaled(const std::vector<std::uint8_t>& rgba, int w, int h, int k) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * k * h * k * 4);
  const std::size_t row = static_cast<std::size_t>(w) * k * 4;
  for (int y = 0; y < h; ++y) {
    std::uint8_t* dst = out.data() + static_cast<std::size_t>(y) * k * row;
    for (int x = 0; x < w; ++x)
      for (int dx = 0; dx < k; ++dx)
        std::copy_n(rgba.data() + (static_cast<std::size_t>(y) * w + x) * 4, 4, dst + (x * k + dx) * 4);
    // Only the first of the k pixel rows is built cell by cell; the rest are copies of it.
    for (int dy = 1; dy < k; ++dy) std::copy_n(dst, row, dst + dy * row);
  }
  return out;
}

struct EncoderDeleter {
  void operator()(WebPAnimEncoder* e) const { WebPAnimEncoderDelete(e); }
};

}  // namespace

std::string encode_clip_webp(const std::vector<ClipFrame>& frames, int scale, ClipProgress* progress,
                             std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return std::string();
  };
  if (frames.empty()) return fail("no frames recorded yet");
  const int cw = frames.front().width, ch = frames.front().height;
  const int w = cw * scale, h = ch * scale;
  if (w > WEBP_MAX_DIMENSION || h > WEBP_MAX_DIMENSION) return fail("the picture would be too large");
  if (progress) progress->total = static_cast<int>(frames.size());

  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options)) return fail("libwebp version mismatch");
  options.anim_params.loop_count = 0;  // loops for ever
  options.allow_mixed = 0;
  std::unique_ptr<WebPAnimEncoder, EncoderDeleter> enc(WebPAnimEncoderNew(w, h, &options));
  if (!enc) return fail("the encoder could not start");
  WebPConfig config;
  if (!WebPConfigInit(&config)) return fail("libwebp version mismatch");
  config.lossless = 1;
  config.quality = 75;  // lossless: effort, not loss
  config.method = 2;
  if (!WebPValidateConfig(&config)) return fail("the encoder settings are refused");

  WebPPicture pic;
  if (!WebPPictureInit(&pic)) return fail("libwebp version mismatch");
  pic.use_argb = 1;
  pic.width = w;
  pic.height = h;
  const int frame_ms = 1000 / CLIP_FPS;
  int timestamp = 0;
  for (const ClipFrame& f : frames) {
    if (progress && progress->cancel) {
      // The picture is a plain struct whose buffer no destructor frees, so each return from the
      // loop frees it by hand; the encoder has its deleter.
      WebPPictureFree(&pic);
      return fail("cancelled");
    }
    if (f.width != cw || f.height != ch) continue;  // the grid changed size: not this clip's
    const std::vector<std::uint8_t> cells = compose_clip_frame(f);
    if (cells.empty()) continue;
    const std::vector<std::uint8_t> big = scaled(cells, cw, ch, scale);
    if (!WebPPictureImportRGBA(&pic, big.data(), w * 4)) {
      WebPPictureFree(&pic);
      return fail("out of memory");
    }
    if (!WebPAnimEncoderAdd(enc.get(), &pic, timestamp, &config)) {
      WebPPictureFree(&pic);
      return fail(WebPAnimEncoderGetError(enc.get()));
    }
    // Advances only for a frame that was added, so skipped frames leave no gap; at 20 frames a
    // second each step is 50 ms.
    timestamp += frame_ms;
    if (progress) progress->done.fetch_add(1);
  }
  WebPPictureFree(&pic);
  if (timestamp == 0) return fail("no frame could be read");
  // A null picture ends the animation and gives the last frame its length: three frames start at
  // 0, 50 and 100, and this call passes 150.
  WebPAnimEncoderAdd(enc.get(), nullptr, timestamp, nullptr);
  WebPData data;
  WebPDataInit(&data);
  if (!WebPAnimEncoderAssemble(enc.get(), &data)) return fail(WebPAnimEncoderGetError(enc.get()));
  std::string out(reinterpret_cast<const char*>(data.bytes), data.size);
  WebPDataClear(&data);
  return out;
}

#else

// A build without libwebp (the browser build unless its libraries include it) makes no clips.
std::string encode_clip_webp(const std::vector<ClipFrame>&, int, ClipProgress*, std::string* error) {
  if (error) *error = "this build makes no clips (built without libwebp)";
  return {};
}

#endif
