/*
 * Keeps recent frames in a compressed ring and turns one back into opaque RGBA on request. A
 * capture copies the cells and any changed layer on the calling thread, then queues them; the
 * worker packs them with Zstandard, appends the result to the ring and drops the oldest frames
 * past the limits. One mutex guards the queue, the ring and the counters, while seen_ belongs to
 * the capturing thread and layers_, cctx_ and scratch_ to the worker. Queries wait until nothing
 * is pending.
 */
#include "granul/share/clip_recorder.h"

#include <zstd.h>

#include <algorithm>
#include <cstring>

#include "granul/granul_grid.h"
#include "granul/paint/paint.h"
#include "granul/render/cell_composition.h"

namespace {
// The window's clear colour (0.08, 0.08, 0.1), behind transparent cells.
constexpr std::uint8_t CLEAR_RGB[3] = {20, 20, 26};


// The unpacked bytes, exactly n of them; empty for none or a damaged one.
std::vector<std::uint8_t> unpack(const ClipBytes& packed, std::size_t n) {
  if (!packed || packed->empty()) return {};
  std::vector<std::uint8_t> out(n);
  const std::size_t got = ZSTD_decompress(out.data(), n, packed->data(), packed->size());
  // Longer content fails inside ZSTD_decompress because it does not fit in n bytes; shorter
  // content is caught by the length test.
  if (ZSTD_isError(got) || got != n) return {};
  return out;
}

template <class T>
std::span<const std::uint8_t> bytes_of(std::span<const T> v) {
  return {reinterpret_cast<const std::uint8_t*>(v.data()), v.size() * sizeof(T)};
}
}  // namespace

void ClipRecorder::FreeContext::operator()(ZSTD_CCtx* c) const { ZSTD_freeCCtx(c); }

ClipRecorder::~ClipRecorder() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so the worker cannot miss it between testing its condition and going to
    // sleep.
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

ClipBytes ClipRecorder::pack(std::span<const std::uint8_t> raw) {
  // One context and one scratch buffer for every frame: the bytes are those of ZSTD_compress
  // at the same level, without setting up a context and zeroing a bound-sized string each time.
  if (!cctx_) cctx_.reset(ZSTD_createCCtx());
  if (!cctx_) return nullptr;
  scratch_.resize(ZSTD_compressBound(raw.size()));
  const std::size_t got = ZSTD_compressCCtx(cctx_.get(), scratch_.data(), scratch_.size(), raw.data(), raw.size(), 1);
  if (ZSTD_isError(got)) return nullptr;
  return std::make_shared<const std::string>(scratch_.data(), got);
}

// Returning the same pointer for equal bytes lets the worker tell an unchanged layer by address
// alone. A change makes a new string, since queued frames may still hold the old one.
ClipRecorder::RawLayer ClipRecorder::seen_layer(RawLayer& seen, std::span<const std::uint8_t> now) {
  if (seen && seen->size() == now.size() && (now.empty() || std::memcmp(seen->data(), now.data(), now.size()) == 0))
    return seen;
  seen = std::make_shared<const std::string>(reinterpret_cast<const char*>(now.data()), now.size());
  return seen;
}

ClipBytes ClipRecorder::share_layer(Layer& layer, const RawLayer& now) {
  // The layer's bytes are the ones last packed exactly when the main thread handed the same copy.
  if (layer.packed && layer.raw == now) return layer.packed;
  // Holding the raw copy keeps its address from being reused, which the pointer comparison above
  // relies on.
  layer.raw = now;
  // An absent layer becomes a non-null empty string, so compress can tell it from the null left by
  // a failed pack.
  layer.packed = now->empty() ? std::make_shared<const std::string>() : pack(bytes_of(std::span(*now)));
  return layer.packed;
}

void ClipRecorder::capture(const GranulGrid& g) {
  const int rows = std::clamp(g.dynamic_grid_height, 0, g.grid_height);
  const std::size_t n = static_cast<std::size_t>(g.grid_width) * rows;
  std::span<const std::uint8_t> frame(g.frame_bytes);
  if (g.frame_bytes.size() < n * 4) {
    if (g.cells.size() < n) return;
    frame = {reinterpret_cast<const std::uint8_t*>(g.cells.data()), n * 4};  // little-endian words
  }
  // Declared out here because palette may view it until the capture call below has copied it.
  std::vector<std::uint8_t> own_palette;
  std::span<const std::uint8_t> palette(g.palette_bytes);
  if (palette.empty()) {
    build_palette_bytes(g, own_palette);
    palette = own_palette;
  }
  std::span<const std::uint8_t> bg;
  const engine::Image& background_img = g.paint.background_img();
  if (background_img.width == g.grid_width && background_img.pixels.size() >= n * 4)
    bg = std::span(background_img.pixels).first(n * 4);
  std::span<const std::int32_t> paint;
  if (g.cell_paint_colors.size() >= n) paint = std::span(g.cell_paint_colors).first(n);
  capture(g.grid_width, rows, frame, palette, bg, paint);
}

void ClipRecorder::capture(int width, int rows, std::span<const std::uint8_t> frame_bytes,
                           std::span<const std::uint8_t> palette, std::span<const std::uint8_t> background,
                           std::span<const std::int32_t> paint) {
  if (width <= 0 || rows <= 0) return;
  const std::size_t n = static_cast<std::size_t>(width) * rows;
  if (frame_bytes.size() < n * 4) return;
  Pending p;
  p.width = width;
  p.height = rows;
  p.layers[0] = seen_layer(seen_[0], paint.size() >= n ? bytes_of(paint.first(n)) : std::span<const std::uint8_t>());
  p.layers[1] =
      seen_layer(seen_[1], background.size() >= n * 4 ? background.first(n * 4) : std::span<const std::uint8_t>());
  p.layers[2] = seen_layer(seen_[2], palette);
  {
    std::unique_lock lock(mutex_);
    // Blocks while four frames are pending, counting the one being compressed, which bounds the
    // raw copies held.
    idle_.wait(lock, [this] { return pending_ < CLIP_PENDING_FRAMES; });
    if (!spare_.empty()) {
      p.cells = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  // Copied outside the lock so the worker is not held up; a spare buffer brings its old capacity
  // and can save an allocation.
  p.cells.assign(frame_bytes.begin(), frame_bytes.begin() + static_cast<std::ptrdiff_t>(n * 4));
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(p));
    ++pending_;
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  wake_.notify_one();
}

void ClipRecorder::compress(Pending& p) {
  ClipFrame f;
  f.width = p.width;
  f.height = p.height;
  f.cells = pack(p.cells);
  f.paint = share_layer(layers_[0], p.layers[0]);
  f.background = share_layer(layers_[1], p.layers[1]);
  f.palette = share_layer(layers_[2], p.layers[2]);
  std::lock_guard lock(mutex_);
  for (int k = 0; k < 3; ++k) layer_raw_bytes_[k] = layers_[k].raw->size();
  // A frame with a failed part is dropped, so ring entries never hold a null pointer, which
  // memory_bytes_locked relies on.
  if (f.cells && f.paint && f.background && f.palette) {
    ring_.push_back(std::move(f));
    // The newest frame stays even if it exceeds the budget by itself.
    while (ring_.size() > static_cast<std::size_t>(CLIP_FRAMES) ||
           (ring_.size() > 1 && memory_bytes_locked() > CLIP_MEMORY_BUDGET))
      ring_.pop_front();
  }
  if (spare_.size() < CLIP_PENDING_FRAMES) spare_.push_back(std::move(p.cells));
}

void ClipRecorder::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and every frame handed over is in the ring
    Pending p = std::move(queue_.front());
    queue_.pop_front();
    // compress locks mutex_ itself and std::mutex is not recursive, so it must be released here;
    // captures can also queue meanwhile.
    lock.unlock();
    compress(p);
    lock.lock();
    // Lowered only after compress has updated the ring, so a query that sees zero reads the
    // finished ring.
    --pending_;
    idle_.notify_all();
  }
}

void ClipRecorder::wait_idle(std::unique_lock<std::mutex>& lock) const {
  idle_.wait(lock, [this] { return pending_ == 0; });
}

std::vector<ClipFrame> ClipRecorder::frames() const {
  std::unique_lock lock(mutex_);
  wait_idle(lock);
  return {ring_.begin(), ring_.end()};
}

std::size_t ClipRecorder::size() const {
  std::unique_lock lock(mutex_);
  wait_idle(lock);
  return ring_.size();
}

std::size_t ClipRecorder::memory_bytes() const {
  std::unique_lock lock(mutex_);
  wait_idle(lock);
  return memory_bytes_locked();
}

void ClipRecorder::clear() {
  std::unique_lock lock(mutex_);
  wait_idle(lock);
  // Only the ring is emptied; the raw and packed layers stay, so an unchanged layer is not packed
  // again.
  ring_.clear();
}

std::size_t ClipRecorder::memory_bytes_locked() const {
  std::size_t total = layer_raw_bytes_[0] + layer_raw_bytes_[1] + layer_raw_bytes_[2];
  const std::string* last[3] = {nullptr, nullptr, nullptr};
  for (const ClipFrame& f : ring_) {
    total += sizeof(ClipFrame) + f.cells->size();
    // A layer shared by a run of frames counts once.
    const ClipBytes* layers[3] = {&f.paint, &f.background, &f.palette};
    // Comparing with the previous frame's pointer is enough, as a layer is shared by consecutive
    // frames: 200 frames with one palette add its packed size once.
    for (int k = 0; k < 3; ++k)
      if (layers[k]->get() != last[k]) {
        total += (*layers[k])->size();
        last[k] = layers[k]->get();
      }
  }
  return total;
}

std::vector<std::uint8_t> compose_clip_frame(const ClipFrame& f) {
  if (f.width <= 0 || f.height <= 0) return {};
  const std::size_t n = static_cast<std::size_t>(f.width) * f.height;
  const std::vector<std::uint8_t> cells = unpack(f.cells, n * 4);
  const std::vector<std::uint8_t> palette = unpack(f.palette, static_cast<std::size_t>(MATERIAL_COUNT) * 3 * 4);
  // Cells and palette are required, whereas a missing background or paint layer reads as zeros
  // below.
  if (cells.empty() || palette.empty()) return {};
  const std::vector<std::uint8_t> bg = unpack(f.background, n * 4);
  const std::vector<std::uint8_t> paint_bytes = unpack(f.paint, n * 4);
  std::vector<std::uint8_t> out(n * 4);
  for (std::size_t i = 0; i < n; ++i) {
    const Rgba8 cell{cells[i * 4], cells[i * 4 + 1], cells[i * 4 + 2], cells[i * 4 + 3]};
    Rgba8 b{0, 0, 0, 0};
    if (!bg.empty()) std::copy_n(bg.data() + i * 4, 4, b.begin());
    std::int32_t paint = 0;
    if (!paint_bytes.empty()) std::memcpy(&paint, paint_bytes.data() + i * 4, 4);
    // The blend below adds 127 before dividing to round to nearest: a red of 200 at alpha 128 over
    // the clear 20 gives (25600 + 2540 + 127) / 255 = 110.
    const Rgba8 px = compose_cell_pixel(cell, b, paint, palette);
    // Straight alpha over the clear colour, rounded.
    for (int c = 0; c < 3; ++c)
      out[i * 4 + c] = static_cast<std::uint8_t>((px[c] * px[3] + CLEAR_RGB[c] * (255 - px[3]) + 127) / 255);
    out[i * 4 + 3] = 255;
  }
  return out;
}
