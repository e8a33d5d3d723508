// The overlay pass, through a canvas that records what it is asked to draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/gfx/headless_canvas.h"
#include "granul/disasters/disasters_rig.h"
#include "granul/hud/hud.h"
#include "granul/music/music.h"
#include "granul/npc/people_rig.h"
#include "granul/render/render_rig.h"
#include "world_fixture.h"

namespace {

// Checks what _draw_overlay asks a canvas to draw, with a canvas that stores the geometry of each
// call instead of painting it. A test builds a small world, writes state straight into its people,
// disasters or music part, draws, and compares the stored lists with positions worked out at 8
// pixels a cell. Apart from the first test, each sets is_grid_ready first, because the overlay
// stays empty without it. The lists only grow, so a second draw needs either a new canvas or a
// count that includes the earlier entries.
struct RecordingCanvas : engine::HeadlessCanvas {
  struct Disc {
    engine::Vec2 c;
    float r;
    engine::Rgba color;
  };
  std::vector<std::pair<engine::Vec2, engine::Vec2>> lines;
  std::vector<engine::Rect> outlines;
  std::vector<Disc> discs;
  std::vector<std::pair<engine::Rect, engine::Rect>> images;  // src, dst
  void line(engine::Vec2 a, engine::Vec2 b, engine::Rgba, float) override { lines.emplace_back(a, b); }
  // Filled rectangles are dropped, so a count of outlines is not disturbed by them.
  void rect(engine::Rect r, engine::Rgba, bool filled, float) override {
    if (!filled) outlines.push_back(r);
  }
  void disc(engine::Vec2 c, float r, engine::Rgba color) override { discs.push_back({c, r, color}); }
  void image(const engine::Texture&, engine::Rect src, engine::Rect dst, engine::Rgba) override {
    images.emplace_back(src, dst);
  }
};

}  // namespace

TEST(Overlay, NothingBeforeTheWorldIsReady) {
  auto world = make_world(40, 40);
  GranulGrid& g = world->grid();
  // In a ready world this brush brings up the music grid and the bomb draws two discs, so the
  // empty lists below come from the missing ready flag and not from a lack of things to draw.
  g._set_brush_material(517);
  PeopleRig::projectiles(g.people).push_back({"bomber_bomb", 5, 5});
  RecordingCanvas c;
  g.render._draw_overlay(c);
  EXPECT_TRUE(c.lines.empty());
  EXPECT_TRUE(c.discs.empty());
}

TEST(Overlay, BombsAreSizedByTheirBlast) {
  auto world = make_world(40, 40);
  GranulGrid& g = world->grid();
  g.is_grid_ready = true;
  struct Case {
    int radius;
    float f;
  };
  // The factor is not simply radius / 12: radius 6 gives 0.75 rather than 0.5, and 20 gives 1.35
  // rather than 1.67.
  const Case cases[] = {{6, 0.75f}, {12, 1.0f}, {20, 1.35f}, {9, 0.75f}};
  for (const Case& k : cases) PeopleRig::projectiles(g.people).push_back({"bomber_bomb", 10.0f, 20.0f, 0, 0, k.radius});
  // The arrow must add no disc: four bombs at two discs each already make up the 8 expected.
  PeopleRig::projectiles(g.people).push_back({"arrow", 3.0f, 3.0f});
  RecordingCanvas c;
  g.render._draw_overlay(c);
  ASSERT_EQ(c.discs.size(), 8u);
  for (std::size_t i = 0; i < 4; ++i) {
    const float f = cases[i].f;
    // Each bomb draws its body and then its light, so bomb i owns entries 2i and 2i + 1. With f =
    // 0.75 the body's radius is 6, and the light has radius 2.1 and sits 4.8 pixels higher, at y =
    // 155.2.
    const auto& body = c.discs[2 * i];
    const auto& light = c.discs[2 * i + 1];
    EXPECT_FLOAT_EQ(body.r, 8.0f * f);
    EXPECT_FLOAT_EQ(body.c.x, 80.0f);
    EXPECT_FLOAT_EQ(body.c.y, 160.0f);
    EXPECT_NEAR(body.color.r, 0x20 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(light.r, 0.35f * 8.0f * f);
    EXPECT_FLOAT_EQ(light.c.y, 160.0f - 0.8f * 8.0f * f);
    EXPECT_NEAR(light.color.r, 1.0f, 1e-6);
    EXPECT_NEAR(light.color.g, 0x33 / 255.0f, 1e-6);
  }
}

TEST(Overlay, MetronomeSquaresBlinkWithTheTempo) {
  auto world = make_world(40, 40);
  GranulGrid& g = world->grid();
  g.is_grid_ready = true;
  g.music._set_music_bpm(120);  // 30 frames a beat
  g.music._place_music_block(5, 9, METRONOME_ID);  // where the brush puts a block pressed at (6, 10)
  g.music._place_music_block(21, 1, METRONOME_ID);
  g.music._place_music_block(13, 13, 517);  // not a metronome
  // These frames stand on both sides of each edge: 4 is the last lit frame, 5 the first dark one,
  // 29 the last dark one, and 30 starts the next beat.
  for (std::int64_t frame : {0, 4, 5, 29, 30, 34}) {
    world->clock.set(frame);
    RecordingCanvas c;
    g.render._draw_overlay(c);
    const bool lit = frame % 30 < 5;
    ASSERT_EQ(c.outlines.size(), lit ? 2u : 0u) << "frame " << frame;
    if (!lit) continue;
    // The block at (21, 1) was placed second but is outlined first, so the indices here do not
    // follow the order of placing.
    EXPECT_EQ(c.outlines[0].x, 21 * 8.0f);
    EXPECT_EQ(c.outlines[0].y, 1 * 8.0f);
    EXPECT_EQ(c.outlines[1].x, 5 * 8.0f);
    EXPECT_EQ(c.outlines[1].y, 9 * 8.0f);
    EXPECT_EQ(c.outlines[1].w, 16.0f);  // one 2 x 2 block
  }
}

TEST(Overlay, MusicGridLinesEveryFourCells) {
  auto world = make_world(40, 24);
  GranulGrid& g = world->grid();
  g.is_grid_ready = true;
  g._set_brush_material(1);
  RecordingCanvas none;
  g.render._draw_overlay(none);
  EXPECT_TRUE(none.lines.empty());
  g._set_brush_material(517);
  RecordingCanvas c;
  g.render._draw_overlay(c);
  // x = 0, 4, ... while x < 48 and y = 0, 4, ... while y < 32
  EXPECT_EQ(c.lines.size(), 12u + 8u);
  // Vertical lines come first and run 8 cells past the bottom edge, to 256. The last line is
  // horizontal, on row 28, the last multiple of 4 below 32.
  EXPECT_EQ(c.lines[0].second.y, (24 + 8) * 8.0f);
  EXPECT_EQ(c.lines.back().first.y, 28 * 8.0f);
  EXPECT_EQ(c.lines.back().second.x, (40 + 8) * 8.0f);
}

TEST(Overlay, BomberSpriteIsCentredAndMirroredFlyingLeft) {
  auto world = make_world(40, 40);
  GranulGrid& g = world->grid();
  g.is_grid_ready = true;
  BomberState& plane = DisastersRig::bomber(g.disasters);
  plane.bombardero_intensity = 1;
  plane.bombardero_x = 20.0f;
  plane.bombardero_y = 6.0f;
  RecordingCanvas c;
  g.render._draw_overlay(c);
  EXPECT_TRUE(c.images.empty());  // no sprite loaded: nothing
  plane.bomber_sprite = c.create_texture(64, 32, engine::TextureFormat::RGBA8);
  plane.bombardero_dir = -1;
  g.render._draw_overlay(c);
  ASSERT_EQ(c.images.size(), 1u);
  const auto [src, dst] = c.images[0];
  // Mirroring is done with a negative source width: the source starts at the right edge, 64, and
  // runs back by 64. The sprite is drawn four times as wide, centred on cell (20, 6), which is
  // pixel (160, 48).
  EXPECT_EQ(src.x, 64.0f);
  EXPECT_EQ(src.w, -64.0f);
  EXPECT_EQ(dst.w, 256.0f);
  EXPECT_EQ(dst.x + dst.w / 2, 160.0f);
  EXPECT_EQ(dst.y + dst.h / 2, 48.0f);
  plane.bombardero_intensity = 0;
  g.render._draw_overlay(c);
  // The canvas still holds the image of the draw before, so a count of 1 means this draw added
  // none.
  EXPECT_EQ(c.images.size(), 1u);
}

TEST(Overlay, NpcEmojiIsCentredOverTheHead) {
  auto world = make_world(60, 60);
  GranulGrid& g = world->grid();
  g.is_grid_ready = true;
  const float s = static_cast<float>(g.hud._get_ui_scale());
  auto npc = std::make_shared<NpcRecord>();
  npc->pos_x = 20.0f;
  npc->pos_y = 30.0f;
  PeopleRig::npcs(g.people).push_back(npc);
  PeopleRig::npcs(g.people).push_back(std::make_shared<NpcRecord>());  // no emoji: nothing drawn for it
  RecordingCanvas none;
  g.render._draw_overlay(none);
  EXPECT_TRUE(none.images.empty());
  npc->current_emoji = "\xF0\x9F\x98\x80";  // grinning face
  RecordingCanvas c;
  g.render._draw_overlay(c);
  ASSERT_FALSE(c.images.empty());
  // Takes the smallest left, largest right and smallest top over the images, so the checks hold
  // however many images the text is drawn with.
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f;
  for (const auto& [src, dst] : c.images) {
    x0 = std::min(x0, dst.x);
    x1 = std::max(x1, dst.x + dst.w);
    y0 = std::min(y0, dst.y);
  }
  // The box 80 s wide starts at (pos.x + 1) g - 40 s: its middle is (pos.x + 1) g.
  EXPECT_NEAR((x0 + x1) / 2.0f, 21.0f * 8.0f, 2.0f * s);
  EXPECT_LT(x1 - x0, 80.0f * s);
  // Text set at pos.y g - 14 s, 20 s high, so it sits over the head.
  EXPECT_GE(y0, 30.0f * 8.0f - 14.0f * s - 1.0f);
  EXPECT_LT(y0, 30.0f * 8.0f);
  // Lying, the head is on the body's lower rows: the text is set at pos.y g + 8 s.
  npc->is_lying = true;
  RecordingCanvas lying;
  g.render._draw_overlay(lying);
  ASSERT_FALSE(lying.images.empty());
  float ly0 = 1e9f;
  for (const auto& [src, dst] : lying.images) ly0 = std::min(ly0, dst.y);
  // The two text positions differ by 8 s - (-14 s) = 22 s. Comparing the tops of the same emoji
  // cancels the gap between the text's position and its first pixels.
  EXPECT_NEAR(ly0 - y0, 22.0f * s, 1.0f);
}
