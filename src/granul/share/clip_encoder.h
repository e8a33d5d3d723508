#pragma once
// An animated picture of recorded frames: animated WebP, lossless, through libwebp's animation
// encoder. Each cell becomes a scale x scale block (nearest neighbour, so the pixels stay crisp).
//
// Why WebP rather than GIF: the world's palette holds three colours for each of hundreds of
// materials, and paint and sparks add any colour at all, so a GIF (256 colours a frame) must
// quantise and dither what a lossless WebP keeps exactly; measured on the demo scene's 10 s
// (200 frames of 270 x 284), the WebP was also the smaller file (see the README).
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "granul/share/clip_recorder.h"

#if GRANUL_CLIPS
inline constexpr bool CLIPS_AVAILABLE = true;
#else
// The browser build without libwebp in its libraries: no clip is recorded or offered.
inline constexpr bool CLIPS_AVAILABLE = false;
#endif

// The block size for a frame: at least 2, more for a small world, so the shorter side of the
// picture reaches 270 pixels where 8 a cell allow it.
int clip_scale_for(int width, int height);

struct ClipProgress {
  std::atomic<int> done{0};   // frames encoded so far
  std::atomic<int> total{0};  // frames to encode
  std::atomic<bool> cancel{false};
};

// The .webp file's bytes; empty when there are no frames or the encoder failed (error says why).
// Frames are shown 1 / CLIP_FPS s each. Runs on any thread; progress (optional) follows it.
std::string encode_clip_webp(const std::vector<ClipFrame>& frames, int scale, ClipProgress* progress,
                             std::string* error);
