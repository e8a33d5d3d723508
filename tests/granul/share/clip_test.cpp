// The clip of the last seconds: a known scene read back by an independent decoder (Pillow), and
// the ring's bounds.
#include "granul/render/render_rig.h"
#include "granul/share/clip_recorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/io/temp_data_dir.h"
#include "granul/hud/hud.h"
#include "granul/share/clip_encoder.h"
#include "granul/share/share.h"
#include "test_temp_dirs.h"
#include "world_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int32_t RED = static_cast<std::int32_t>(0xFF0000FFu);   // element paint: R in bits 0-7
constexpr std::int32_t BLUE = static_cast<std::int32_t>(0xFFFF0000u);  // B in bits 16-23

// Frame i: a red cell at (i, 5) and a blue one standing at (20, 20), on nothing.
void paint_frame(GranulGrid& g, int i) {
  g._clear_all();
  for (auto [x, y, colour] : {std::tuple{i, 5, RED}, std::tuple{20, 20, BLUE}}) {
    g._set_cell(x, y, 1);
    g.cell_paint_colors[static_cast<std::size_t>(cell_index(g, x, y))] = colour;
  }
  g.render._build_frame_bytes();
}

// Runs Debian's python3 with Pillow on the clip: frame count, size, then each frame's colours at
// the given pixels, one line each.
std::string pillow_report(const fs::path& clip, const std::vector<std::pair<int, int>>& pixels, fs::path folder) {
  std::ofstream script(folder / "read_clip.py");
  script << "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
            "print(im.format, im.n_frames, im.size[0], im.size[1], int(im.is_animated))\n"
            "pts = [tuple(map(int, p.split(','))) for p in sys.argv[2:]]\n"
            "for i in range(im.n_frames):\n"
            "    im.seek(i)\n"
            "    rgb = im.convert('RGB')\n"
            "    print(' '.join('%d,%d,%d' % rgb.getpixel(p) for p in pts))\n";
  script.close();
  std::string cmd = "/usr/bin/python3 " + (folder / "read_clip.py").string() + " " + clip.string();
  for (auto [x, y] : pixels) cmd += " " + std::to_string(x) + "," + std::to_string(y);
  cmd += " > " + (folder / "report.txt").string() + " 2>&1";
  const int rc = std::system(cmd.c_str());
  std::ifstream in(folder / "report.txt");
  std::stringstream all;
  all << in.rdbuf();
  return rc == 0 ? all.str() : "failed: " + all.str();
}

}  // namespace

TEST(Clip, AKnownSceneDecodesWithPillowToItsFramesSizeAndColours) {
  TempDataDir data;
  const fs::path pictures = test_temp_dir("clip_pictures");
  ASSERT_EQ(setenv("XDG_PICTURES_DIR", pictures.c_str(), 1), 0);
  auto w = make_world(40, 30, -1, 1, 1);
  GranulGrid& g = w->grid();
  constexpr int FRAMES = 30;
  for (int i = 0; i < FRAMES; ++i) {
    paint_frame(g, i);
    g._capture_clip_frame();
  }
  ASSERT_TRUE(g.share._share_clip());  // a bare world encodes at once
  unsetenv("XDG_PICTURES_DIR");
  const fs::path clip = g.share._last_share_output();
  ASSERT_EQ(clip.parent_path(), pictures);
  EXPECT_EQ(clip.extension(), ".webp");
  EXPECT_EQ(clip.filename().string().rfind("granul-", 0), 0u);
  EXPECT_NE(g.share._share_message().find(clip.string()), std::string::npos);  // the game says where

  const int k = clip_scale_for(40, 30);
  ASSERT_GE(k, 2);
  auto centre = [k](int x, int y) { return std::pair{x * k + k / 2, y * k + k / 2}; };
  const std::string report =
      pillow_report(clip, {centre(0, 0), centre(20, 20), centre(3, 5), centre(4, 5), centre(39, 29)}, pictures);
  std::istringstream lines(report);
  std::string format;
  int n = 0, width = 0, height = 0;
  bool animated = false;
  lines >> format >> n >> width >> height >> animated;
  ASSERT_EQ(format, "WEBP") << report;
  EXPECT_EQ(n, FRAMES);
  EXPECT_TRUE(animated);
  EXPECT_EQ(width, 40 * k);
  EXPECT_EQ(height, 30 * k);
  const std::string clear = "20,20,26", red = "255,0,0", blue = "0,0,255";
  for (int i = 0; i < n; ++i) {
    std::string empty_corner, standing, at3, at4, far_corner;
    lines >> empty_corner >> standing >> at3 >> at4 >> far_corner;
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_EQ(empty_corner, clear);
    EXPECT_EQ(standing, blue);
    EXPECT_EQ(at3, i == 3 ? red : clear);
    EXPECT_EQ(at4, i == 4 ? red : clear);
    EXPECT_EQ(far_corner, clear);
  }
}

TEST(Clip, TheRingKeepsTheLastTenSecondsWithinItsMemory) {
  auto w = make_world(40, 30, -1, 1, 1);
  GranulGrid& g = w->grid();
  ClipRecorder& ring = g.share._clip_recorder();
  for (int i = 0; i < CLIP_FRAMES + 50; ++i) {
    paint_frame(g, i % 40);
    g._capture_clip_frame();
  }
  ASSERT_EQ(ring.size(), static_cast<std::size_t>(CLIP_FRAMES));
  // The oldest frame kept is the 51st captured: its red cell stands at column 50 mod 40.
  const auto first = compose_clip_frame(ring.frames().front());
  ASSERT_EQ(first.size(), 40u * 30u * 4u);
  EXPECT_EQ(first[(5 * 40 + 10) * 4], 255);
  EXPECT_EQ(first[(5 * 40 + 9) * 4], 20);
  // An unchanged layer is shared, not copied per frame; a moving one is kept per frame, small.
  EXPECT_EQ(ring.frames().front().palette, ring.frames().back().palette);
  EXPECT_EQ(ring.frames().front().background, ring.frames().back().background);
  EXPECT_NE(ring.frames().front().paint, ring.frames().back().paint);
  EXPECT_LT(ring.memory_bytes(), std::size_t{256} << 10);

  // Frames that do not compress: the budget, not the count, decides.
  std::mt19937 rng(3);
  const int side = 1024;
  std::vector<std::uint8_t> noise(static_cast<std::size_t>(side) * side * 4);
  std::vector<std::uint8_t> palette(static_cast<std::size_t>(MATERIAL_COUNT) * 3 * 4, 255);
  ClipRecorder big;
  for (int i = 0; i < 12; ++i) {
    for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
    big.capture(side, side, noise, palette, {}, {});
    EXPECT_LE(big.memory_bytes(), CLIP_MEMORY_BUDGET);
  }
  EXPECT_LT(big.size(), 12u);
  EXPECT_GE(big.size(), 1u);
}

TEST(Clip, ACaptureKeepsTheBytesItWasHandedWhateverTheCallerWritesNext) {
  // Frames are compressed on the recorder's own thread: a caller reuses its buffer at once.
  const int side = 64;
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(side) * side * 4);
  const std::vector<std::uint8_t> palette(static_cast<std::size_t>(MATERIAL_COUNT) * 3 * 4, 255);
  std::mt19937 rng(5);
  std::vector<std::vector<std::uint8_t>> shown;
  ClipRecorder reused, fresh;
  for (int i = 0; i < 10; ++i) {
    for (auto& b : buffer) b = static_cast<std::uint8_t>(rng() % 4);
    shown.push_back(buffer);
    reused.capture(side, side, buffer, palette, {}, {});
    fresh.capture(side, side, shown.back(), palette, {}, {});
  }
  const std::vector<ClipFrame> a = reused.frames(), b = fresh.frames();
  ASSERT_EQ(a.size(), 10u);
  ASSERT_EQ(b.size(), 10u);
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(*a[i].cells, *b[i].cells) << "frame " << i;
    if (i > 0) {
      EXPECT_NE(*a[i].cells, *a[i - 1].cells) << "frame " << i;
    }
  }
}

TEST(Clip, NothingRecordedMakesNoClip) {
  TempDataDir data;
  auto w = make_world(20, 20, -1, 1, 1);
  w->grid().current_language = "en";
  w->grid().hud._refresh_ui_text();
  EXPECT_FALSE(w->grid().share._share_clip());
  EXPECT_EQ(w->grid().share._share_message(), "The clip could not be made.");
}
