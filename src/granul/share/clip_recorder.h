#pragma once
// The last seconds of the playfield, kept for a shared clip: a ring of compact frames. Each
// frame is the playfield's rows of the frame image (the raw cell words with sparks and rockets
// burnt in, never the interface) compressed with Zstandard; the palette and paint layers it is
// coloured with are shared between frames and copied only when they change. Colouring happens
// when a clip is made, off the main thread, so recording costs a copy and a fast compression.
//
// Memory: at most CLIP_FRAMES frames and CLIP_MEMORY_BUDGET bytes of frames and layers together;
// the oldest frames go first when either is reached (a clip of a very large, noisy world then
// covers fewer seconds). Beside them the recorder keeps one raw copy of each layer to see
// changes by. Measured on the phone playfield (135 x 142) with the demo scene running,
// a frame takes about 1-3 KB, the whole ring well under 1 MB.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

class GranulGrid;
struct ZSTD_CCtx_s;
using ZSTD_CCtx = ZSTD_CCtx_s;

inline constexpr int CLIP_FPS = 20;  // every third frame of the 60 a second
inline constexpr int CLIP_SECONDS = 10;
inline constexpr int CLIP_FRAMES = CLIP_FPS * CLIP_SECONDS;
inline constexpr std::size_t CLIP_MEMORY_BUDGET = std::size_t{24} << 20;

using ClipBytes = std::shared_ptr<const std::string>;

// One frame: its cells, and what colours them (the palette image, the element paint and the
// background), each compressed and shared with the frames before it while it does not change.
struct ClipFrame {
  int width = 0, height = 0;  // cells: the playfield
  ClipBytes cells;            // width x height x 4 frame bytes
  ClipBytes paint;            // width x height element paint words (empty: none)
  ClipBytes background;       // width x height RGBA (empty: transparent)
  ClipBytes palette;          // MATERIAL_COUNT x 3 RGBA
};

class ClipRecorder {
 public:
  // Takes one frame from the world's frame image (its cells when no image was built yet).
  void capture(const GranulGrid& g);
  // The same from the pieces: frame_bytes holds at least width x rows x 4 bytes.
  void capture(int width, int rows, std::span<const std::uint8_t> frame_bytes, std::span<const std::uint8_t> palette,
               std::span<const std::uint8_t> background, std::span<const std::int32_t> paint);
  // The frames held, oldest first; they stay valid however the ring moves on.
  std::vector<ClipFrame> frames() const { return {ring_.begin(), ring_.end()}; }
  std::size_t size() const { return ring_.size(); }
  std::size_t memory_bytes() const;
  void clear() { ring_.clear(); }

 private:
  // A layer as last seen, raw, and its compressed form the frames share.
  struct Layer {
    std::string raw;
    ClipBytes packed;
  };
  ClipBytes share_layer(Layer& layer, std::span<const std::uint8_t> now);
  ClipBytes pack(std::span<const std::uint8_t> raw);
  std::deque<ClipFrame> ring_;
  Layer paint_, background_, palette_;
  struct FreeContext {
    void operator()(ZSTD_CCtx* c) const;
  };
  std::unique_ptr<ZSTD_CCtx, FreeContext> cctx_;
  std::vector<char> scratch_;
};

// The cell-sized RGBA bytes of a frame as the screen shows it: composed like the render shader's
// base picture and laid over the window's clear colour (opaque). Empty for a damaged frame.
std::vector<std::uint8_t> compose_clip_frame(const ClipFrame& f);
