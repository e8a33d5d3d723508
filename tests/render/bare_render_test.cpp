// The picture alone: this binary links the picture's library, the world's and the engine, nothing
// else of the game, so a frame image, a spark or the overlay that reached past the view and hooks
// into the paint, the disasters, the interface or the people would not link. The view is a fake
// that answers as the test sets it; the hooks record what was asked.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/frame_clock.h"
#include "engine/gfx/headless_canvas.h"
#include "engine/jobs/worker_pool.h"
#include "granul/npc/projectile_state.h"
#include "granul/render/cell_composition.h"
#include "granul/render/render_rig.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/world.h"

namespace {

// Unfilled rectangles are kept and filled ones dropped, so the overlay test can count beat
// outlines without other shapes getting in the way. Discs are only counted, since the test needs
// their number and not their place.
struct RecordingCanvas : engine::HeadlessCanvas {
  std::vector<engine::Rect> outlines;
  int discs = 0;
  void rect(engine::Rect r, engine::Rgba, bool filled, float) override {
    if (!filled) outlines.push_back(r);
  }
  void disc(engine::Vec2, float, engine::Rgba) override { ++discs; }
};

// The fields are public and read afresh on each call, so a test can change the world's readiness,
// the people or the shots after the picture has taken the view. Several answers are references to
// the fields, so they hold only while the view lives.
struct FakeView final : RenderView {
  engine::HeadlessCanvas own_canvas;
  engine::Image background;
  bool ready = true;
  std::vector<NpcRef> people;
  std::vector<ProjectileRecord> shots;
  std::shared_ptr<engine::Font> face = engine::Font::from_families({"sans-serif", "arial"});

  bool grid_ready() const override { return ready; }
  engine::Canvas& canvas() override { return own_canvas; }
  const engine::Image& paint_background() const override { return background; }
  bool paint_tool_active() const override { return false; }
  bool take_background_redraw() override { return false; }
  TornadoLook tornado() const override { return {}; }
  bool music_active() const override { return false; }
  std::shared_ptr<engine::Font> font() override { return face; }
  double ui_scale() const override { return 1.0; }
  const std::vector<NpcRef>& npcs() const override { return people; }
  const std::vector<ProjectileRecord>& projectiles() const override { return shots; }
};

// The order of the members matters: the world is built from the clock and the pool, and the
// picture from the world, so each must stand after what it uses. Destruction runs the other way
// and takes the picture down first.
struct BareRender {
  static constexpr int W = 16, H = 12;
  engine::FrameClock clock;
  engine::WorkerPool pool{1};
  World w{clock, pool};
  Render render{w};
  // Not owned: the constructor hands the view to the picture and keeps this pointer so the tests
  // can still set its answers.
  FakeView* view = nullptr;
  std::vector<std::string> cues;
  std::vector<bool> rising;
  int bombers = 0;

  BareRender() {
    // A fixed seed, set before the world is filled, so whatever draws from this generator repeats
    // from run to run.
    w.rng.seed(3);
    w._allocate_grid(W, H);
    w._init_random_tables();
    w._register_builtin_materials();
    auto v = std::make_unique<FakeView>();
    v->background = engine::Image(W, H);
    // Taken before the move below, which leaves v empty.
    view = v.get();
    RenderHooks hooks;
    // The hooks hold this object's address, so a BareRender must stay where it was built. The cue
    // arrives as a view of someone else's text and is copied into a string to outlast the call.
    hooks.cue = [this](std::string_view a) { cues.emplace_back(a); };
    hooks.rockets_rising = [this](bool r) { rising.push_back(r); };
    hooks.draw_bomber = [this](engine::Canvas&, float) { ++bombers; };
    render._connect(std::move(v), std::move(hooks));
    render._reset_visual_sparks();
  }
  RenderState& state() { return RenderRig::state(render); }
  // Rows of W pixels at four bytes each: pixel (2, 3) starts at byte (3 * 16 + 2) * 4 = 200.
  // Nothing checks the range, so the frame must be built and x and y must lie in the grid.
  Rgba8 frame_px(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * W + x) * 4;
    const auto& f = render.frame_bytes();
    return {f[i], f[i + 1], f[i + 2], f[i + 3]};
  }
  // Counts the slots with life left. The slots stay in place when their sparks end, so the length
  // of the array says nothing about how many are alive.
  int living_sparks() {
    int n = 0;
    for (float l : state().vs_life) n += l > 0.0f;
    return n;
  }
};

}  // namespace

TEST(BareRender, FrameImageHoldsTheCellsThenSparksAndRocketsOverThem) {
  BareRender b;
  b.render._create_render_images();
  b.render._bind_render_shader();
  EXPECT_EQ(b.render.display_rect().w, BareRender::W * b.w.grid_scale);
  b.w.cells[static_cast<std::size_t>(3 * BareRender::W + 2)] = make_cell(mat::SAND, 1);
  // Sand is put where the rocket starts, so that the empty cell found there afterwards shows the
  // launch cleared it.
  b.w.cells[static_cast<std::size_t>(8 * BareRender::W + 8)] = make_cell(mat::SAND, 0);
  b.render._add_spark(5.5f, 4.2f, 0, 0, Color{1, 0, 0, 1}, 0.5f);  // drawn at half opacity
  b.render._add_spark(7.0f, 1.0f, 0, 0, Color{1, 1, 1, 1}, 0.1f);  // too faint to be drawn
  b.render._launch_firework(8, 8);                                 // clears its own cell
  b.render._update_texture();
  ASSERT_EQ(b.render.frame_bytes().size(), static_cast<std::size_t>(BareRender::W * BareRender::H * 4));
  EXPECT_EQ(b.frame_px(2, 3), (Rgba8{mat::SAND, 0, 0, 1}));
  // The spark at (5.5, 4.2) lands in pixel (5, 4), and its opacity of 0.5 becomes 127.5, rounded
  // to 128. The third byte is 5 although the colour has no blue, while a cell's third byte is 0,
  // so the two stay distinguishable.
  EXPECT_EQ(b.frame_px(5, 4), (Rgba8{255, 0, 5, 128}));
  EXPECT_EQ(b.frame_px(7, 1), (Rgba8{0, 0, 0, 0}));
  const Rgba8 rocket = b.frame_px(8, 8);
  EXPECT_NE(rocket[2], 0) << "a literal colour, not a cell";
  EXPECT_EQ(rocket[3], 255);
  EXPECT_EQ(b.w._get_cell(8, 8), 0);
  EXPECT_EQ(b.cues, (std::vector<std::string>{"firework_launch"}));
  // The processor's picture of the cell is the palette's colour for its variant.
  const std::vector<std::uint8_t>& pal = b.render.palette_bytes();
  const engine::Image pic = b.render.compose_world_picture();
  // The palette has one row per variant, each MATERIAL_COUNT colours wide. The sand at (2, 3) was
  // made with variant 1, so its colour is in row 1.
  const std::size_t at = (static_cast<std::size_t>(1) * MATERIAL_COUNT + mat::SAND) * 4;
  for (int c = 0; c < 4; ++c) EXPECT_EQ(pic.at(2, 3)[c], pal[at + static_cast<std::size_t>(c)]) << c;
}

TEST(BareRender, PaletteFollowsTheCatalogueOnlyWhenSynced) {
  BareRender b;
  b.render._create_render_images();
  b.render._bind_render_shader();
  // Must be below MATERIAL_COUNT, or the index worked out in px would run on into the next row.
  constexpr int ID = 899;
  b.w._register_material(ID, Color{1.0f, 0.5f, 0.0f, 1.0f}, 0, Color{0.2f, 0.4f, 0.6f, 0.8f});
  struct Case {
    int row;
    Rgba8 want;
  };
  // Row 0 takes the first registered colour and row 1 the second. Channels are scaled by 255 and
  // rounded: 0.5 gives 127.5 and so 128, 0.2 gives 51.
  const Case cases[] = {{0, {255, 128, 0, 255}}, {1, {51, 102, 153, 204}}};
  auto px = [&](int row) {
    const std::size_t at = (static_cast<std::size_t>(row) * MATERIAL_COUNT + ID) * 4;
    const auto& p = b.render.palette_bytes();
    return Rgba8{p[at], p[at + 1], p[at + 2], p[at + 3]};
  };
  EXPECT_NE(px(0), cases[0].want) << "not before the sync";
  b.render._sync_palette_to_shader();
  ASSERT_EQ(b.render.palette_bytes().size(), static_cast<std::size_t>(MATERIAL_COUNT) * PALETTE_ROWS * 4);
  for (const Case& c : cases) EXPECT_EQ(px(c.row), c.want) << "row " << c.row;
  // Bytes built afresh from the world must equal the synced ones, which ties the free function and
  // the picture's own copy together.
  std::vector<std::uint8_t> built;
  build_palette_bytes(b.w, built);
  EXPECT_EQ(built, b.render.palette_bytes());
}

TEST(BareRender, OverlayRequestIsTakenByTheNextDrawAndBeatsWithTheWorldsTempo) {
  BareRender b;
  ASSERT_TRUE(b.view->face && b.view->face->valid()) << "no system font";
  int tempo = 30;
  // The world reads the tempo through this pointer, so the variable must live as long as the
  // pointer is set.
  b.w.tempo_source = &tempo;
  // Four touching metronome cells, (4, 4) to (5, 5), must give one outline for the whole block,
  // starting at its left edge, and not one for each cell.
  for (int y = 4; y < 6; ++y)
    for (int x = 4; x < 6; ++x) b.w.cells[static_cast<std::size_t>(y * BareRender::W + x)] = make_cell(METRONOME_ID, 0);
  ProjectileRecord bomb;
  bomb.type = ProjectileKind::BomberBomb;
  b.view->shots.push_back(bomb);
  EXPECT_FALSE(b.render.overlay_requested());
  b.render._request_overlay();
  EXPECT_TRUE(b.render.overlay_requested());
  b.view->ready = false;
  RecordingCanvas before;
  b.render._draw_overlay(before);
  EXPECT_FALSE(b.render.overlay_requested()) << "taken even before the world is ready";
  EXPECT_TRUE(before.outlines.empty());
  EXPECT_EQ(b.bombers, 0);
  b.view->ready = true;
  // With a tempo of 30 the outline shows during the first five frames of each beat: 0 and 4 are
  // inside, 5 is just past, and 30 is 0 again on the next beat.
  for (std::int64_t frame : {0, 4, 5, 30}) {
    b.clock.set(frame);
    RecordingCanvas c;
    b.render._request_overlay();
    b.render._draw_overlay(c);
    EXPECT_FALSE(b.render.overlay_requested());
    ASSERT_EQ(c.outlines.size(), frame % tempo < 5 ? 1u : 0u) << "frame " << frame;
    if (!c.outlines.empty()) {
      EXPECT_EQ(c.outlines[0].x, 4.0f * b.w.grid_scale);
    }
    EXPECT_EQ(c.discs, 2) << "the bomb's body and its fuse light";
  }
  // One call for each of the four frames drawn. The draw made while the view was not ready added
  // none.
  EXPECT_EQ(b.bombers, 4);
  b.w.tempo_source = nullptr;  // no tempo, no beat
  RecordingCanvas none;
  b.clock.set(0);
  b.render._draw_overlay(none);
  EXPECT_TRUE(none.outlines.empty());
}

TEST(BareRender, SparksFromManyThreadsAllLandWhileTheFrameIsBuilt) {
  BareRender b;
  constexpr int THREADS = 4, EACH = 300;  // 1200, fewer than the ring holds
  std::vector<std::thread> workers;
  // The thread number is captured by value because the loop changes it while earlier threads run.
  // The fixture is shared by reference, which holds since the threads are joined before it goes.
  for (int t = 0; t < THREADS; ++t)
    workers.emplace_back([&b, t] {
      // Each thread fills its own column and goes round the 12 rows, so every pixel in columns 0
      // to 3 gets 300 / 12 = 25 sparks.
      for (int i = 0; i < EACH; ++i)
        b.render._add_spark(static_cast<float>(t), static_cast<float>(i % BareRender::H), 0, 0, Color{1, 1, 1, 1},
                            1.0f);
    });
  // Builds frames while the workers may still be adding. What these frames show depends on timing,
  // so the checks wait for the join.
  for (int i = 0; i < 20; ++i) b.render._build_frame_bytes();
  for (std::thread& w : workers) w.join();
  EXPECT_EQ(b.living_sparks(), THREADS * EACH);
  // The write position moved once for each spark and has not wrapped. Two threads taking the same
  // slot would leave this or the living count short.
  EXPECT_EQ(b.state().vs_ptr, THREADS * EACH);
  b.render._build_frame_bytes();
  for (int t = 0; t < THREADS; ++t) EXPECT_EQ(b.frame_px(t, 0)[3], 255) << t;
}

TEST(BareRender, RocketsRiseWithTheirLoopAndTheResetEndsThemAndTheSparks) {
  BareRender b;
  b.render._launch_firework(4, 11);
  ASSERT_EQ(b.state().active_fireworks.size(), 1u);
  b.state().active_fireworks[0].y = 200.0f;  // high above the small grid's ceiling row
  b.render._add_spark(1, 1, 0, 0, Color{1, 1, 1, 1}, 1.0f);
  // One step of a sixtieth of a second: the rocket is still flying, and the hook has been told
  // once that rockets are rising.
  b.render._update_active_fireworks(1.0 / 60.0);
  ASSERT_EQ(b.rising, (std::vector<bool>{true}));
  ASSERT_EQ(b.state().active_fireworks.size(), 1u);
  b.render._clear_rockets();
  b.render._reset_visual_sparks();
  b.render._update_active_fireworks(1.0 / 60.0);
  // The end is reported once, after the rockets are cleared and the next update has run, so a
  // rising loop is not left playing.
  EXPECT_EQ(b.rising, (std::vector<bool>{true, false}));
  EXPECT_TRUE(b.state().active_fireworks.empty());
  EXPECT_EQ(b.living_sparks(), 0);
  // The reset ends the sparks but keeps the array at its full length, which code indexing by slot
  // relies on.
  EXPECT_EQ(b.state().vs_life.size(), static_cast<std::size_t>(MAX_VISUAL_SPARKS));
}
