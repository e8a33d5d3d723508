// The GL canvas through a real context (Mesa's llvmpipe under SDL's offscreen driver).
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/app.h"
#include "engine/platform/platform.h"

namespace {

// Returns null when the app can't start, so callers assert on the result before using it. The
// driver variable has to be set before `start`, because SDL reads it when its video part is
// initialised.
std::unique_ptr<engine::App> gl_app(int w, int h) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::AppOptions o;
  o.window_width = w;
  o.window_height = h;
  auto app = std::make_unique<engine::App>(o);
  if (!app->start()) return nullptr;
  return app;
}

// The callback writes to a local by reference, so it has to run inside the `frame` call below. If
// no picture arrives the image stays empty, and the callers' checks fail on that.
engine::Image draw_once(engine::App& app) {
  engine::Image shot;
  app.request_screenshot([&](const engine::Image& img) { shot = img; });
  app.frame(1.0 / 60.0);
  return shot;
}

// Compares red, green and blue and ignores alpha. The assertion on an empty image leaves just this
// helper, not the calling test, but it comes before the pixel is read.
void expect_px(const engine::Image& img, int x, int y, std::array<int, 3> rgb, int tol = 2) {
  ASSERT_FALSE(img.empty());
  const std::uint8_t* p = img.at(x, y);
  for (int c = 0; c < 3; ++c)
    EXPECT_NEAR(p[c], rgb[static_cast<std::size_t>(c)], tol) << "at " << x << "," << y << " channel " << c;
}

}  // namespace

TEST(GlCanvas, DrawsShapesImagesAndClipsInLogicalPixels) {
  // With a shorter side of 1080 the scale is 1, so the logical coordinates drawn below are also
  // the pixel coordinates read back.
  auto app = gl_app(1080, 1080);
  ASSERT_NE(app, nullptr) << "no OpenGL 3.3 context under SDL_VIDEODRIVER=offscreen";
  EXPECT_NE(engine::platform::gpu_adapter_name(), "none");
  EXPECT_EQ(app->viewport_size().x, 1080.0f);
  app->set_clear_color({0.0f, 0.0f, 0.0f, 1.0f});
  auto tex = app->canvas().create_texture(2, 1, engine::TextureFormat::RGBA8);
  // One red texel on the left and one blue on the right. Stretched to 200 pixels from x = 100,
  // their centres fall at 150 and 250; the samples at 120 and 280 lie outside the blended stretch
  // between them.
  const std::uint8_t px[] = {255, 0, 0, 255, 0, 0, 255, 255};
  tex->upload(px);
  auto mask = app->canvas().create_texture(1, 1, engine::TextureFormat::R8);
  // Half coverage with a white tint over the black background gives 128 in each channel.
  const std::uint8_t half[] = {128};
  mask->upload(half);
  app->add_draw_layer([&](engine::Canvas& c) {
    c.rect({100, 100, 200, 100}, {0, 1, 0, 1});
    c.disc({600, 150}, 50, {0, 0, 1, 1});
    c.image(*tex, {0, 0, 2, 1}, {100, 300, 200, 100});
    c.image(*mask, {0, 0, 1, 1}, {400, 300, 100, 100}, {1, 1, 1, 1});
    // The yellow rectangle is far larger than the clip, so (120, 520) is painted while (300, 520)
    // stays black. Without the matching pop, the style box and the line would be clipped away too.
    c.push_clip({100, 500, 50, 50});
    c.rect({0, 400, 1080, 300}, {1, 1, 0, 1});
    c.pop_clip();
    engine::StyleBox box;
    box.bg = {1, 0, 0, 1};
    box.border_color = {1, 1, 1, 1};
    box.border_left = box.border_top = box.border_right = box.border_bottom = 10;
    box.radius_tl = box.radius_tr = box.radius_br = box.radius_bl = 30;
    c.style_box({700, 500, 200, 200}, box);
    c.line({100, 800}, {500, 800}, {1, 0, 1, 1}, 10);
  });
  const engine::Image img = draw_once(*app);
  ASSERT_EQ(img.width, 1080);
  expect_px(img, 200, 150, {0, 255, 0});
  expect_px(img, 90, 150, {0, 0, 0});
  expect_px(img, 600, 150, {0, 0, 255});
  // 40 pixels across and 40 up from the centre is about 56.6 away, beyond the radius of 50 but
  // still inside the disc's bounding square.
  expect_px(img, 640, 110, {0, 0, 0});        // outside the disc's edge
  expect_px(img, 120, 350, {255, 0, 0}, 40);  // the image's red texel (filtered near its middle)
  expect_px(img, 280, 350, {0, 0, 255}, 40);
  expect_px(img, 450, 350, {128, 128, 128}, 3);  // a one-channel image is coverage
  expect_px(img, 120, 520, {255, 255, 0});
  expect_px(img, 300, 520, {0, 0, 0});  // clipped away
  expect_px(img, 800, 600, {255, 0, 0});
  expect_px(img, 800, 504, {255, 255, 255});  // the border
  // The corner's circle is centred on (730, 530) with radius 30. This pixel is 27 off on both
  // axes, about 38 away, so it lies outside the curve though inside the box's rectangle.
  expect_px(img, 703, 503, {0, 0, 0});        // the rounded corner is cut
  expect_px(img, 300, 800, {255, 0, 255});
}

TEST(GlCanvas, AnyWindowSizeStartsAndDraws) {
  // Includes a single pixel and two shapes beyond the 4:1 limit (3000x120 is 25:1). The app is
  // destroyed at the end of each pass, so the windows don't overlap.
  for (auto [w, h] : {std::pair{1, 1}, {3000, 120}, {64, 2000}, {333, 777}}) {
    auto app = gl_app(w, h);
    ASSERT_NE(app, nullptr) << w << "x" << h;
    const engine::ViewportFit f = engine::fit_viewport(w, h);
    EXPECT_EQ(std::min(f.logical.x, f.logical.y), 1080.0f);
    EXPECT_LE(std::max(f.logical.x, f.logical.y), 1080.0f * engine::MAX_ASPECT);
    app->set_clear_color({0.0f, 0.0f, 1.0f, 1.0f});
    const engine::Image img = draw_once(*app);
    ASSERT_FALSE(img.empty()) << w << "x" << h;
    // The centre belongs to the picture even when bars fill the sides, so the clear colour must
    // show there at any shape.
    expect_px(img, img.width / 2, img.height / 2, {0, 0, 255});
  }
}
