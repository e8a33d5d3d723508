#pragma once
// The last seconds of the playfield, kept for a shared clip: a ring of compact frames. Each
// frame is the playfield's rows of the frame image (the raw cell words with sparks and rockets
// burnt in, never the interface) compressed with Zstandard; the palette and paint layers it is
// coloured with are shared between frames and copied only when they change. Colouring happens
// when a clip is made, off the main thread. Recording copies the frame and hands it to the
// recorder's own thread, which compresses it and puts it in the ring in the order captured; the
// queries wait for the frames already handed over, so they see what compressing in place would
// have left. At most CLIP_PENDING_FRAMES frames wait: a capture past that waits for the thread.
//
// Memory: at most CLIP_FRAMES frames and CLIP_MEMORY_BUDGET bytes of frames and layers together;
// the oldest frames go first when either is reached (a clip of a very large, noisy world then
// covers fewer seconds). Beside them the recorder keeps one raw copy of each layer to see
// changes by. Measured on the phone playfield (135 x 142) with the demo scene running,
// a frame takes about 1-3 KB, the whole ring well under 1 MB.
#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

struct ZSTD_CCtx_s;
using ZSTD_CCtx = ZSTD_CCtx_s;

inline constexpr int CLIP_FPS = 20;  // every third frame of the 60 a second
inline constexpr int CLIP_SECONDS = 10;
inline constexpr int CLIP_FRAMES = CLIP_FPS * CLIP_SECONDS;
inline constexpr std::size_t CLIP_MEMORY_BUDGET = std::size_t{24} << 20;
// Raw frames handed to the recorder's thread and not yet compressed (on the phone, 77 KB each).
inline constexpr std::size_t CLIP_PENDING_FRAMES = 4;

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
  ClipRecorder() = default;
  // Compresses the frames already handed over, then stops its thread.
  ~ClipRecorder();
  ClipRecorder(const ClipRecorder&) = delete;
  ClipRecorder& operator=(const ClipRecorder&) = delete;

  // Takes one frame of the playfield (the game hands it over: game/share_wiring.cpp):
  // frame_bytes holds at least width x rows x 4 bytes. The bytes are copied before it returns.
  void capture(int width, int rows, std::span<const std::uint8_t> frame_bytes, std::span<const std::uint8_t> palette,
               std::span<const std::uint8_t> background, std::span<const std::int32_t> paint);
  // The frames held, oldest first; they stay valid however the ring moves on.
  std::vector<ClipFrame> frames() const;
  std::size_t size() const;
  std::size_t memory_bytes() const;
  void clear();

 private:
  using RawLayer = std::shared_ptr<const std::string>;
  // One captured frame on its way to the ring: its cells copied, each layer as it was seen (the
  // same pointer while it does not change).
  struct Pending {
    int width = 0, height = 0;
    std::vector<std::uint8_t> cells;
    std::array<RawLayer, 3> layers;  // paint, background, palette
  };
  // A layer as the thread last packed it, and its compressed form the frames share.
  struct Layer {
    RawLayer raw;
    ClipBytes packed;
  };
  // Main thread: the layer the same when its bytes are those last seen.
  static RawLayer seen_layer(RawLayer& seen, std::span<const std::uint8_t> now);
  // Recorder's thread.
  void run();
  void compress(Pending& p);
  ClipBytes share_layer(Layer& layer, const RawLayer& now);
  ClipBytes pack(std::span<const std::uint8_t> raw);
  // Under mutex_, with no frame pending.
  std::size_t memory_bytes_locked() const;
  void wait_idle(std::unique_lock<std::mutex>& lock) const;

  // Main thread only.
  std::array<RawLayer, 3> seen_;

  mutable std::mutex mutex_;
  mutable std::condition_variable wake_, idle_;
  std::deque<Pending> queue_;
  std::size_t pending_ = 0;                       // queued or being compressed
  std::vector<std::vector<std::uint8_t>> spare_;  // cell buffers back from the thread
  std::deque<ClipFrame> ring_;
  std::array<std::size_t, 3> layer_raw_bytes_{};  // the raw layers kept, as of the last frame
  bool stopping_ = false;

  // Recorder's thread only.
  std::array<Layer, 3> layers_;
  struct FreeContext {
    void operator()(ZSTD_CCtx* c) const;
  };
  std::unique_ptr<ZSTD_CCtx, FreeContext> cctx_;
  std::vector<char> scratch_;

  std::thread thread_;
};

// The cell-sized RGBA bytes of a frame as the screen shows it: composed like the render shader's
// base picture and laid over the window's clear colour (opaque). Empty for a damaged frame.
std::vector<std::uint8_t> compose_clip_frame(const ClipFrame& f);
