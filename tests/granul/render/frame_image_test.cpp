// What the frame image hands the render shader, byte for byte, and when each image is uploaded.
#include <gtest/gtest.h>

#include "engine/gfx/headless_canvas.h"
#include "granul/disasters/disasters_rig.h"
#include "granul/paint/paint.h"
#include "granul/render/cell_composition.h"
#include "granul/render/render_rig.h"
#include "world_fixture.h"

namespace {

// Each cell takes four bytes, row after row: with a width of 24, cell (3, 2) starts at (2 * 24 +
// 3) * 4 = 204. There is no range check, so x and y must lie inside the grid, and the bytes are
// those left by the last _update_texture.
std::array<std::uint8_t, 4> frame_px(const GranulGrid& g, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * g.grid_width + x) * 4;
  const std::vector<std::uint8_t>& f = g.render.frame_bytes();
  return {f[i], f[i + 1], f[i + 2], f[i + 3]};
}

// The count only has meaning as a difference, so tests take a base after set-up and compare
// against it. The reference cast throws std::bad_cast if the texture is not a headless one.
long uploads(const std::unique_ptr<engine::Texture>& t) {
  return dynamic_cast<const engine::HeadlessTexture&>(*t).uploads();
}

// Uploads made during this set-up are already in the counters when a test gets the world, which is
// why the upload tests read their base values afterwards.
std::unique_ptr<HeadlessWorld> render_world(int w = 24, int h = 20, int playfield = -1) {
  auto world = make_world(w, h, playfield);
  world->grid().paint._make_background();
  world->grid().render._create_render_images();
  world->grid().render._bind_render_shader();
  return world;
}

}  // namespace

TEST(FrameImage, EmptyWorldIsAllZeroAndShowsTheBackground) {
  auto world = render_world();
  GranulGrid& w = world->grid();
  w.render._update_texture();
  // ASSERT rather than EXPECT: one wrong byte ends the test instead of reporting a failure for
  // each byte of the grid.
  for (auto b : w.render.frame_bytes()) ASSERT_EQ(b, 0);
  const engine::Image pic = w.render.compose_world_picture();
  for (auto b : pic.pixels) ASSERT_EQ(b, 0);  // transparent background layer
}

TEST(FrameImage, CellWordsArriveLittleEndian) {
  struct Case {
    int id, variant;
    std::array<std::uint8_t, 4> bytes;
  };
  // The id fills the low bytes, lowest first, and the variant the fourth: 517 is 2 * 256 + 5,
  // giving 5, 2, and 600 is 2 * 256 + 88, giving 88, 2.
  const Case cases[] = {{11, 2, {11, 0, 0, 2}}, {517, 0, {5, 2, 0, 0}}, {1, 1, {1, 0, 0, 1}}, {600, 0, {88, 2, 0, 0}}};
  auto world = render_world();
  GranulGrid& w = world->grid();
  // The flat index i is column i of row 0, which is where frame_px looks below. Both loops count
  // to 4, so a new case needs both bounds raised.
  for (int i = 0; i < 4; ++i) w.cells[static_cast<std::size_t>(i)] = make_cell(cases[i].id, cases[i].variant);
  w.render._update_texture();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(frame_px(w, i, 0), cases[i].bytes) << "id " << cases[i].id;
}

// Goes one step past the byte test: the word {11, 0, 0, 2} has to be turned into a palette colour,
// here 2A0000, by the processor's composition.
TEST(FrameImage, LavaInVariantTwoShowsItsThirdColour) {
  auto world = render_world();
  GranulGrid& w = world->grid();
  w.cells[0] = make_cell(11, 2);
  w.render._update_texture();
  const engine::Image pic = w.render.compose_world_picture();
  EXPECT_EQ(pic.at(0, 0)[0], 0x2A);
  EXPECT_EQ(pic.at(0, 0)[1], 0x00);
  EXPECT_EQ(pic.at(0, 0)[2], 0x00);
  EXPECT_EQ(pic.at(0, 0)[3], 255);
}

TEST(FrameImage, SparkPixelIsALiteralColour) {
  auto world = render_world();
  GranulGrid& w = world->grid();
  w.render._add_spark(3.7f, 2.2f, 0, 0, Color{1.0f, 0.0f, 0.0f, 1.0f}, 0.5f);
  w.render._update_texture();
  // Life 0.5 becomes alpha 128 (127.5 rounded up). Blue arrives as 5 though the spark has none: a
  // non-zero third byte sets a literal colour apart from the cell words above, whose third byte is
  // 0.
  const std::array<std::uint8_t, 4> red{255, 0, 5, 128};
  EXPECT_EQ(frame_px(w, 3, 2), red);
}

TEST(FrameImage, SparkLifeAndPositionRules) {
  struct Case {
    float x, y, life;
    int cx, cy;  // -1: not drawn anywhere
    int alpha;
  };
  const Case cases[] = {
      {5.0f, 5.0f, 0.2f, -1, -1, 0},       // at 0.2 (as a float) it is no longer drawn
      {5.0f, 5.0f, 0.2000001f, 5, 5, 51},  // just above it still is
      {-0.5f, 4.0f, 1.0f, 0, 4, 255},      // truncation toward zero keeps -0.5 in column 0
      {-1.0f, 4.0f, 1.0f, -1, -1, 0},      // a whole cell outside is not
      {23.9f, 19.9f, 3.0f, 23, 19, 255},   // the last cell; life above 1 is fully opaque
      {24.0f, 3.0f, 1.0f, -1, -1, 0},
  };
  for (const Case& c : cases) {
    // A new world for each case, so that a spark from the case before cannot be found by the scan.
    auto world = render_world();
    GranulGrid& w = world->grid();
    w.render._add_spark(c.x, c.y, 0, 0, Color{0.0f, 1.0f, 0.0f, 1.0f}, c.life);
    w.render._update_texture();
    // The whole grid is scanned, so a spark drawn in a wrong cell fails as well as a missing one.
    // The sparks are pure green, yet the blue byte finds them because a literal never arrives here
    // with blue 0.
    int found = 0;
    for (int y = 0; y < w.grid_height; ++y)
      for (int x = 0; x < w.grid_width; ++x)
        if (frame_px(w, x, y)[2] != 0) {
          ++found;
          EXPECT_EQ(x, c.cx);
          EXPECT_EQ(y, c.cy);
          EXPECT_EQ(frame_px(w, x, y)[3], c.alpha);
        }
    EXPECT_EQ(found, c.cx < 0 ? 0 : 1) << "spark at " << c.x << "," << c.y << " life " << c.life;
  }
}

TEST(FrameImage, SparksUnderTheInterfaceRowsAreDrawnAndRocketsCoverSparks) {
  // Of the 20 rows only 12 are playfield, which puts the spark at row 15 under the interface.
  auto world = render_world(24, 20, 12);
  GranulGrid& w = world->grid();
  w.render._add_spark(2.0f, 15.0f, 0, 0, Color{1, 1, 1, 1}, 1.0f);  // below the playfield
  w.render._add_spark(6.0f, 6.0f, 0, 0, Color{1, 0, 0, 1}, 1.0f);
  RenderRig::state(w.render).active_fireworks.push_back({6.5f, 6.5f, 0.0f, Color::hex(0x00FFFF, 0.5f)});
  w.render._update_texture();
  EXPECT_EQ(frame_px(w, 2, 15), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
  // The rocket replaces the red spark in the same cell instead of blending with it: red is 0, and
  // the alpha of 128 is the rocket's own 0.5.
  EXPECT_EQ(frame_px(w, 6, 6), (std::array<std::uint8_t, 4>{0, 255, 255, 128}));
}

TEST(FrameImage, CompositionRule) {
  auto world = make_world(8, 8);
  GranulGrid& w = world->grid();
  std::vector<std::uint8_t> pal;
  build_palette_bytes(w, pal);
  const Rgba8 none{0, 0, 0, 0}, bg{10, 20, 30, 255};
  const auto sand1 = Rgba8{0xFF, 0xF9, 0xC4, 255}, sand2 = Rgba8{0xFD, 0xEB, 0x7A, 255};
  struct Case {
    Rgba8 cell, background;
    std::int32_t paint;
    Rgba8 want;
  };
  // Id 10000 is 0x2710, hence the bytes 0x10, 0x27. It gives a transparent pixel even over an
  // opaque background, unlike an empty cell, which lets the background through.
  const Case cases[] = {
      {{0, 0, 0, 0}, bg, 0, bg},                                                     // empty: the background
      {{0, 0, 0, 0}, bg, 0x7F00FF00, bg},                                            // empty cells never show paint
      {{1, 0, 0, 0}, bg, 0, sand1},                                                  // variant 0: colour 1
      {{1, 0, 0, 1}, none, 0, sand2},                                                // variant 1: colour 2
      {{1, 0, 0, 7}, none, 0, sand1},                                                // any other variant: colour 1
      {{1, 0, 0, 1}, bg, static_cast<std::int32_t>(0xFF0000FFu), {255, 0, 0, 255}},  // paint wins
      {{0x10, 0x27, 0, 0}, bg, 0, none},                                             // id 10000: beyond the palette
      {{200, 100, 50, 255}, bg, 0, {200, 100, 50, 255}},                             // opaque literal
      {{255, 255, 255, 0}, bg, 0, bg},                                               // fully transparent literal
      {{255, 0, 5, 128}, none, 0, {255, 0, 5, 128}},  // literal over nothing keeps its alpha
  };
  for (const Case& c : cases)
    EXPECT_EQ(compose_cell_pixel(c.cell, c.background, c.paint, pal), c.want)
        << int(c.cell[0]) << "," << int(c.cell[1]) << "," << int(c.cell[2]) << "," << int(c.cell[3]);
  // Half-transparent literal over an opaque background blends halfway.
  const Rgba8 mixed = compose_cell_pixel({255, 0, 5, 128}, {0, 0, 255, 255}, 0, pal);
  // The weight is 128 / 255, about 0.502: red is 255 * 0.502 = 128, and blue is 5 * 0.502 + 255 *
  // 0.498, about 129.5. The tolerances leave room for rounding.
  EXPECT_NEAR(mixed[0], 128, 1);
  EXPECT_NEAR(mixed[2], 129, 2);
  EXPECT_EQ(mixed[3], 255);
}

TEST(FrameImage, PaletteChangeShowsOnPlacedCellsAfterSync) {
  auto world = render_world();
  GranulGrid& w = world->grid();
  // Variant 0 reads the first colour table, the one changed below.
  w.cells[0] = make_cell(900, 0);
  w.mat_colors_1[900] = Color::hex(0x123456);
  w.render._sync_palette_to_shader();
  w.render._update_texture();
  EXPECT_EQ(w.render.compose_world_picture().at(0, 0)[0], 0x12);
  w.mat_colors_1[900] = Color::hex(0xABCDEF);
  EXPECT_EQ(w.render.compose_world_picture().at(0, 0)[0], 0x12);  // not before the sync
  w.render._sync_palette_to_shader();
  // No _update_texture is needed after the second sync: the frame image holds the id, not the
  // colour, so the placed cell follows the new palette.
  const engine::Image pic = w.render.compose_world_picture();
  const auto* px = pic.at(0, 0);
  EXPECT_EQ(px[0], 0xAB);
  EXPECT_EQ(px[1], 0xCD);
  EXPECT_EQ(px[2], 0xEF);
  // The material must point at the palette texture in use now; a pointer left from before a sync
  // would show old colours.
  EXPECT_EQ(RenderRig::state(w.render).render_material.texture("palette_tex"),
            RenderRig::state(w.render).palette_texture.get());
}

TEST(FrameImage, ChargeImageUploadsOnChangeOrEverySixtiethFrame) {
  auto world = render_world();
  GranulGrid& w = world->grid();
  const long base = uploads(RenderRig::state(w.render).charge_texture);
  int uploaded = 0;
  for (int f = 1; f <= 180; ++f) {
    // The frame number is set by hand, so the loop covers exactly three multiples of 60: 60, 120
    // and 180.
    w._frame_count = f;
    const long before = uploads(RenderRig::state(w.render).charge_texture);
    w.render._update_texture();
    if (uploads(RenderRig::state(w.render).charge_texture) != before) {
      ++uploaded;
      EXPECT_EQ(f % 60, 0) << "frame " << f;
    }
  }
  EXPECT_EQ(uploaded, 3);
  // Neither 181 nor 182 is a multiple of 60, so these two uploads can only come from the dirty
  // flag and then from the active charge index.
  w._frame_count = 181;
  w.charge_dirty = true;
  w.render._update_texture();
  EXPECT_FALSE(w.charge_dirty);
  w._frame_count = 182;
  w.active_charge_indices.push_back(0);
  w.render._update_texture();
  // Three timed uploads, one for the flag and one for the active index make five.
  EXPECT_EQ(uploads(RenderRig::state(w.render).charge_texture), base + 5);
}

TEST(FrameImage, PaintLayersUploadOnlyWhenChangedOrPainting) {
  auto world = render_world();
  GranulGrid& w = world->grid();
  w._frame_count = 1;
  const long e0 = uploads(RenderRig::state(w.render).element_paint_texture),
             b0 = uploads(RenderRig::state(w.render).background_texture);
  w.render._update_texture();
  EXPECT_EQ(uploads(RenderRig::state(w.render).element_paint_texture), e0);
  EXPECT_EQ(uploads(RenderRig::state(w.render).background_texture), b0);
  // Painting the background marks only that layer as changed. The upload clears the mark,
  // otherwise the image would be sent again on the next frame.
  w._paint_background_circle(5, 5, 3, Color{1, 0, 0, 1});
  w.render._update_texture();
  EXPECT_EQ(uploads(RenderRig::state(w.render).background_texture), b0 + 1);
  EXPECT_FALSE(w.paint.background_dirty());
  w.paint._take_up_paint_tool();
  w.render._update_texture();
  w.render._update_texture();
  // With the paint tool in hand the element layer goes up on both updates, though nothing was
  // painted on it. The earlier updates added nothing, so the total is e0 + 2.
  EXPECT_EQ(uploads(RenderRig::state(w.render).element_paint_texture), e0 + 2);
}

TEST(FrameImage, TornadoParametersAreSetEveryUpload) {
  auto world = render_world();
  GranulGrid& w = world->grid();
  // The values are written straight into the tornado's state, so only the copy made by
  // _update_texture can bring them to the material. 7.5 and 12.25 are exact in binary, which
  // allows comparison without a tolerance.
  DisastersRig::tornado(w.disasters).tornado_intensity = 2;
  DisastersRig::tornado(w.disasters).tornado_x = 7.5f;
  DisastersRig::tornado(w.disasters).tornado_ground_y = 12.25f;
  w.render._update_texture();
  EXPECT_EQ(RenderRig::state(w.render).render_material.number("tornado_intensity"), 2.0f);
  EXPECT_EQ(RenderRig::state(w.render).render_material.number("tornado_x"), 7.5f);
  EXPECT_EQ(RenderRig::state(w.render).render_material.number("tornado_ground_y"), 12.25f);
  // The material finds textures by name, so renaming one on either side shows up here as a null
  // pointer.
  for (const char* t : {"palette_tex", "charge_tex", "background_tex", "element_color_tex"})
    EXPECT_NE(RenderRig::state(w.render).render_material.texture(t), nullptr) << t;
}
