// Pointer handling through a scripted pointer on the headless backend.
#include "granul/history/history.h"
#include "game_fixture.h"
#include "granul/hud/hud.h"
#include "granul/npc/people_rig.h"
#include "granul/paint/paint.h"
#include "granul/render/render_rig.h"

namespace {

struct PointerWorld {
  std::unique_ptr<HeadlessWorld> w;
  GranulGrid& g;
  engine::Input& in;
  explicit PointerWorld(std::unique_ptr<HeadlessWorld> world)
      : w(std::move(world)), g(w->grid()), in(w->app()->input()) {
    g.is_paused = true;  // nothing moves on its own
  }
  void frames(int n = 1) { w->step(n); }
  void tap(int x, int y) {
    in.press(cell_point(g, x, y));
    frames();
    in.release();
    frames();
  }
};

PointerWorld pointer_world(const char* name) {
  fresh_user_dir(name);
  return PointerWorld(make_full_world());
}

}  // namespace

TEST(Pointer, TapPaintsADiscAtItsCell) {
  auto p = pointer_world("tap");
  p.g._set_brush_material(2);
  p.tap(20, 30);
  EXPECT_EQ(count_id(p.g, 2), 13);  // radius 2: dx^2 + dy^2 <= 4
  for (auto [dx, dy] : {std::pair{0, 0}, {2, 0}, {0, -2}, {1, 1}}) EXPECT_EQ(p.g._get_cell(20 + dx, 30 + dy), 2);
  EXPECT_EQ(p.g._get_cell(22, 31), 0);
  EXPECT_FALSE(p.g.mouse_was_pressed);
}

TEST(Pointer, BrushRadiusZeroIsOneCellAndZeroErases) {
  auto p = pointer_world("radius");
  p.g._set_brush_radius(0);
  p.tap(5, 5);
  EXPECT_EQ(count_nonzero(p.g), 1);
  p.g._set_brush_material(0);
  p.tap(5, 5);
  EXPECT_EQ(count_nonzero(p.g), 0);
}

TEST(Pointer, HeldPressPaintsAlongTheDrag) {
  auto p = pointer_world("drag");
  p.g._set_brush_radius(0);
  p.in.press(cell_point(p.g, 10, 10));
  p.frames();
  p.in.move(cell_point(p.g, 30, 12));
  p.frames();
  p.in.move(cell_point(p.g, 31, 40));
  p.frames();
  p.in.release();
  p.frames();
  EXPECT_EQ(count_nonzero(p.g), 3);
  EXPECT_EQ(p.g._get_cell(31, 40), 1);
}

TEST(Pointer, PressKeptByTheInterfaceNeverPaintsEvenOverTheWorld) {
  auto p = pointer_world("ui_drag");
  // A pretend panel over the top 200 logical pixels keeps presses that begin on it.
  p.w->app()->set_pointer_hook(
      [](const engine::PointerEvent& e) { return e.action == engine::PointerAction::Press && e.position.y < 200; });
  p.in.press({300, 100});
  p.frames();
  p.in.move(cell_point(p.g, 60, 100));
  p.frames(5);
  p.in.release();
  p.frames();
  EXPECT_EQ(count_nonzero(p.g), 0);
  // The next press, on the world, paints again.
  p.tap(60, 100);
  EXPECT_GT(count_nonzero(p.g), 0);
}

TEST(Pointer, ConsumedPressStaysConsumedUntilRelease) {
  auto p = pointer_world("consumed");
  p.in.press(cell_point(p.g, 50, 50));
  p.frames();
  const int painted = count_nonzero(p.g);
  p.g._claim_press_for_ui();  // another part took the press (a menu closing)
  p.g._set_cell(50, 50, 0);
  p.frames(3);
  EXPECT_EQ(p.g._get_cell(50, 50), 0);
  p.in.release();
  p.frames();
  EXPECT_EQ(p.g.press_owner, PressOwner::None);
  EXPECT_EQ(painted, 13);
}

TEST(Pointer, WhatHappensAfterAPressArrivesNeverMakesItTheInterfaces) {
  // Between the press and the frame that reads it, the pointer slides onto the HUD's row or a
  // modal opens: the press stays the world's and acts again once the pointer is back over it.
  struct Case {
    const char* name;
    void (*after_press)(PointerWorld&);
  } cases[] = {
      {"dragged onto the HUD",
       [](PointerWorld& p) {
         p.in.move({100.0f, (p.g.dynamic_grid_height + 20) * 8.0f});
       }},
      {"the music menu's block", [](PointerWorld& p) { p.g.hud.is_blocking() = true; }},
      {"the people's mode menu", [](PointerWorld& p) { p.g.is_npc_mode_menu_open = true; }},
  };
  for (const Case& c : cases) {
    auto p = pointer_world("owner_at_press");
    p.g._set_brush_radius(0);
    p.in.press(cell_point(p.g, 20, 20));
    c.after_press(p);
    p.frames();
    p.in.move(cell_point(p.g, 40, 40));
    p.frames();
    p.in.release();
    p.frames();
    EXPECT_EQ(p.g._get_cell(40, 40), 1) << c.name;
    EXPECT_EQ(p.g.history.history_buffer().size(), 2u) << c.name;
  }
}

TEST(Pointer, ZoomStepsAndStops) {
  auto p = pointer_world("zoom");
  struct Case {
    double delta;
    double zoom;
  };
  const Case cases[] = {{-0.5, 1.0}, {0.5, 1.5},  {0.5, 2.0},  {0.5, 2.5},  {0.5, 3.0},
                        {0.5, 3.0},  {-0.5, 2.5}, {-5.0, 1.0}, {100.0, 3.0}};
  for (const Case& c : cases) {
    p.g._zoom_camera(c.delta);
    EXPECT_DOUBLE_EQ(p.g.view_zoom, c.zoom);
    EXPECT_FLOAT_EQ(p.g.sim_camera->zoom, static_cast<float>(c.zoom));
  }
}

TEST(Pointer, CameraStaysInsideTheWorld) {
  auto p = pointer_world("clamp");
  engine::Camera2D& cam = *p.g.sim_camera;
  const engine::Vec2 vp = p.w->app()->viewport_size();  // 1080 x 1528, the world is the same size
  p.g._zoom_camera(2.0);                                // 3x
  const float hw = vp.x / 3 / 2, hh = vp.y / 3 / 2;
  cam.position = {-500, -500};
  p.g._clamp_camera_position();
  EXPECT_FLOAT_EQ(cam.position.x, hw);
  EXPECT_FLOAT_EQ(cam.position.y, hh);
  cam.position = {1e6f, 1e6f};
  p.g._clamp_camera_position();
  EXPECT_FLOAT_EQ(cam.position.x, 1080 - hw);
  EXPECT_FLOAT_EQ(cam.position.y, 1528 - hh);
  // Back at 1x the camera returns to the viewport centre, whatever panning did.
  p.g._zoom_camera(-5.0);
  EXPECT_FLOAT_EQ(cam.position.x, vp.x / 2);
  EXPECT_FLOAT_EQ(cam.position.y, vp.y / 2);
}

TEST(Pointer, PanDragsTheCameraAndPaintsNothing) {
  auto p = pointer_world("pan");
  p.g._zoom_camera(1.0);  // 2x, centred
  p.g._set_panning_mode(true);
  const engine::Vec2 start = p.g.sim_camera->position;
  p.in.press({500, 500});
  p.frames();
  EXPECT_EQ(p.g.sim_camera->position.x, start.x);
  p.in.move({400, 450});
  p.frames();
  EXPECT_FLOAT_EQ(p.g.sim_camera->position.x, start.x + 50);  // (500 - 400) / 2
  EXPECT_FLOAT_EQ(p.g.sim_camera->position.y, start.y + 25);
  p.in.move({-5000, -5000});
  p.frames();
  EXPECT_FLOAT_EQ(p.g.sim_camera->position.x, 1080 - 270);  // clamped at the world's edge
  p.in.release();
  p.frames();
  EXPECT_EQ(count_nonzero(p.g), 0);
}

TEST(Pointer, CellIsTheWorldPositionOverGridScaleUnderTheZoomedCamera) {
  auto p = pointer_world("zoomed_cell");
  p.g._set_brush_radius(0);
  p.g._zoom_camera(1.0);  // 2x about (540, 764): the screen's top-left is world (270, 382)
  p.in.press({1.0f, 1.0f});
  p.frames();
  p.in.release();
  p.frames();
  EXPECT_EQ(p.g._get_cell(33, 47), 1);  // (270.5 / 8, 382.5 / 8)
  EXPECT_EQ(count_nonzero(p.g), 1);
}

TEST(Pointer, CellUnderAShorterPlayfieldIsNotSquashed) {
  auto p = pointer_world("hud_rows");
  p.g._set_brush_radius(0);
  p.g.dynamic_grid_height = 150;  // the interface covers the bottom 41 rows
  p.tap(10, 140);
  EXPECT_EQ(p.g._get_cell(10, 140), 1);
  p.tap(10, 160);  // under the interface: outside the playfield, nothing
  EXPECT_EQ(count_nonzero(p.g), 1);
  EXPECT_EQ(p.g.render.display_rect().h, p.g.grid_height * p.g.grid_scale);
}

TEST(Pointer, MusicBlockSnapsToTheFourCellGridOncePerPress) {
  auto p = pointer_world("music");
  p.g._set_brush_material(517);
  p.in.press(cell_point(p.g, 6, 10));
  p.frames(5);  // held: still one block
  p.in.move(cell_point(p.g, 30, 30));
  p.frames(2);
  p.in.release();
  p.frames();
  EXPECT_EQ(count_id(p.g, 517), 4);
  for (int y = 9; y <= 10; ++y)
    for (int x = 5; x <= 6; ++x) EXPECT_EQ(p.g._get_cell(x, y), 517) << x << "," << y;
}

TEST(Pointer, OddSelectedIdsHaveNoTagsAndPaintNothingStrange) {
  auto p = pointer_world("odd_ids");
  for (int id : {-1, 2048, 5000, 70000}) {
    p.g._set_brush_material(id);
    EXPECT_EQ(p.g._selected_material_tags(), 0) << id;
    p.tap(40, 40);
    EXPECT_EQ(count_nonzero(p.g), 0) << id;
  }
  // A lab material tagged as an NPC places a warrior instead of painting.
  p.g._register_material(901, Color::hex(0x123456), GranulMaterial::NPC | GranulMaterial::SOLID);
  p.g._set_brush_material(901);
  p.tap(40, 40);
  ASSERT_EQ(p.g.people._npcs().size(), 1u);
  EXPECT_EQ(p.g.people._npcs()[0]->type, "warrior");
  EXPECT_EQ(count_nonzero(p.g), 10);  // the 2 x 5 body
  EXPECT_EQ(count_id(p.g, 901), 0);
}

TEST(Pointer, PaintToolPaintsTheChosenLayer) {
  auto p = pointer_world("paint");
  p.g.paint._take_up_paint_tool();
  p.g.paint._set_paint_mode(1);
  p.g.paint._set_paint_brush_size(2);  // diameter 5
  p.g.paint._set_paint_color(Color{1.0f, 0.0f, 0.0f, 1.0f});
  p.tap(20, 20);
  int painted = 0;
  for (int y = 0; y < p.g.grid_height; ++y)
    for (int x = 0; x < p.g.grid_width; ++x) painted += p.g.paint.background_img().at(x, y)[3] != 0;
  EXPECT_EQ(painted, 21);  // radius 2.5
  EXPECT_EQ(count_nonzero(p.g), 0);
  // Element paint only reaches placed cells.
  p.g._set_cell(50, 50, 1);
  p.g.paint._set_paint_mode(0);
  p.tap(50, 50);
  EXPECT_EQ(p.g.cell_paint_colors[50 * p.g.grid_width + 50], static_cast<std::int32_t>(0xFF0000FFu));
  EXPECT_EQ(p.g.cell_paint_colors[50 * p.g.grid_width + 51], 0);
  // A paint panel left open beside the stroke is put away by it.
  ASSERT_TRUE(engine::ui::control_alive(p.g.hud.paint_panel()));
  p.g.hud.paint_panel()->visible = true;
  p.g.hud.ui_tree()->layout();
  const engine::Rect panel = p.g.hud.paint_panel()->global_rect();
  const float x = panel.x > 40 ? 8.0f : panel.x + panel.w + 8.0f;
  ASSERT_LT(x, 1080.0f);
  p.in.press({x, 40.0f});
  p.frames();
  p.in.release();
  p.frames();
  EXPECT_FALSE(p.g.hud.paint_panel()->visible);
}

TEST(Pointer, ChoosingAnNpcWithNoneInReachLeavesTheWorldStepping) {
  auto p = pointer_world("npc_none");
  p.g.is_paused = false;
  p.g.is_selecting_npc_to_control = true;
  const auto before = p.g._frame_count;
  p.in.press(cell_point(p.g, 40, 40));
  p.frames(4);
  p.in.release();
  p.frames();
  EXPECT_EQ(count_nonzero(p.g), 0);
  EXPECT_EQ(p.g._frame_count, before + 5);
  EXPECT_TRUE(p.g.is_selecting_npc_to_control);
}

TEST(Pointer, PickingAnNpcEndsThatUpdateAndTakesControl) {
  auto p = pointer_world("npc_pick");
  auto npc = std::make_shared<NpcRecord>();
  npc->pos_x = 40;
  npc->pos_y = 40;
  npc->hp = 50;
  npc->dir = 1;
  npc->is_fleeing = true;
  PeopleRig::npcs(p.g.people).push_back(npc);
  p.g.people._update_npc_spatial_hash();
  p.g.is_selecting_npc_to_control = true;
  p.g._set_cell(3, 3, 2);  // placed after the last upload
  p.in.press(cell_point(p.g, 45, 38));
  p.frames();
  EXPECT_EQ(p.g.people.controlled_npc(), npc);
  EXPECT_EQ(npc->hp, 160.0f);
  EXPECT_EQ(npc->max_hp, 160.0f);
  EXPECT_EQ(npc->dir, 0);
  EXPECT_FALSE(npc->is_fleeing);  // a controlled NPC goes where it is told
  EXPECT_FALSE(p.g.is_selecting_npc_to_control);
  EXPECT_EQ(p.g.press_owner, PressOwner::Interface);
  EXPECT_FALSE(p.g.hud.main_controls()->visible);                     // the control view takes over
  EXPECT_EQ(p.g.render.frame_bytes()[(3 * p.g.grid_width + 3) * 4], 0);  // that update ended before the upload
  p.frames();                                                   // held on: paints nothing, uploads again
  EXPECT_EQ(p.g.render.frame_bytes()[(3 * p.g.grid_width + 3) * 4], 2);
  p.in.release();
  p.frames();
  EXPECT_EQ(count_nonzero(p.g), 1);
}

TEST(Pointer, DesktopKeysAndWheel) {
  auto p = pointer_world("keys");
  p.g.is_paused = false;
  p.in.tap_key(engine::key::SPACE);
  p.frames();
  EXPECT_TRUE(p.g.is_paused);
  p.in.tap_key('2');
  p.in.tap_key(']');
  p.frames();
  EXPECT_EQ(p.g.tools.selected_material(), 2);
  EXPECT_EQ(p.g.tools.brush_radius(), 5);
  p.in.wheel(1.0f);
  p.frames();
  EXPECT_DOUBLE_EQ(p.g.view_zoom, 1.5);
  p.in.wheel(-3.0f);
  p.frames();
  EXPECT_DOUBLE_EQ(p.g.view_zoom, 1.0);
  p.in.tap_key('e');
  p.in.tap_key('[');
  p.in.tap_key('[');
  p.frames();
  EXPECT_EQ(p.g.tools.selected_material(), 0);
  EXPECT_EQ(p.g.tools.brush_radius(), 1);
  // Choosing by key ends panning, as choosing from the menu does.
  p.g._set_panning_mode(true);
  p.in.tap_key('1');
  p.frames();
  EXPECT_EQ(p.g.tools.selected_material(), 1);
  EXPECT_FALSE(p.g.is_panning_mode);
}

TEST(Pointer, F3ShowsAndHidesTheFrameRateReadout) {
  auto p = pointer_world("fps_key");
  ASSERT_FALSE(p.w->app()->showing_frame_rate());
  p.in.tap_key(engine::key::F1 + 2);
  p.frames();
  EXPECT_TRUE(p.w->app()->showing_frame_rate());
  p.in.tap_key(engine::key::F1 + 2);
  p.frames();
  EXPECT_FALSE(p.w->app()->showing_frame_rate());
}

TEST(Pointer, StrokesRecordUndoStepsAndDragsFromTheInterfaceDoNot) {
  auto p = pointer_world("undo");
  ASSERT_EQ(p.g.history.history_buffer().size(), 1u);  // the first snapshot of start-up
  p.tap(20, 20);
  EXPECT_EQ(p.g.history.history_buffer().size(), 2u);
  // A press on the material menu dragged onto the world: nothing painted, nothing recorded.
  const float hud_y = (p.g.dynamic_grid_height + 20) * 8.0f;
  p.in.press({100.0f, hud_y});
  p.frames();
  EXPECT_EQ(p.g.press_owner, PressOwner::Interface);
  p.in.move(cell_point(p.g, 60, 60));
  p.frames(3);
  p.in.release();
  p.frames();
  EXPECT_EQ(p.g._get_cell(60, 60), 0);
  EXPECT_EQ(p.g.history.history_buffer().size(), 2u);
  // A pan press records too, and is dropped as a duplicate since no cell changed.
  p.g._zoom_camera(1.0);
  p.g._set_panning_mode(true);
  p.tap(30, 30);
  EXPECT_EQ(p.g.history.history_buffer().size(), 2u);
  EXPECT_EQ(count_id(p.g, 1), 13);
  // Ctrl+Z takes the stroke back, Ctrl+Y brings it again.
  p.in.tap_key('z', true);
  p.frames();
  EXPECT_EQ(count_id(p.g, 1), 0);
  p.in.tap_key('y', true);
  p.frames();
  EXPECT_EQ(count_id(p.g, 1), 13);
}

TEST(Pointer, TapOnTheWorldClosesAnOpenPanelAndPaints) {
  auto p = pointer_world("close_panel");
  ASSERT_TRUE(engine::ui::control_alive(p.g.hud.tools_panel()));
  p.g.hud.tools_panel()->visible = true;
  p.g.hud.ui_tree()->layout();
  const engine::Rect panel = p.g.hud.tools_panel()->global_rect();
  // A cell of the playfield beside or above the panel.
  int cx = 2, cy = 2;
  if (panel.y < 24) cx = panel.x > 24 ? 1 : static_cast<int>((panel.x + panel.w) / 8) + 2;
  ASSERT_LT(cx, p.g.grid_width);
  p.g._set_brush_radius(0);
  p.tap(cx, cy);
  EXPECT_FALSE(p.g.hud.tools_panel()->visible);
  EXPECT_EQ(p.g._get_cell(cx, cy), 1);
}

// The world's peace ends under a press no control kept, told with the press: a tap on the world
// ends it; a tap a control kept (one standing over the playfield, outside the HUD's panels) or a
// pan leaves it.
TEST(Pointer, OnlyAPressNoControlKeptEndsTheWorldsPeace) {
  auto p = pointer_world("peace");
  auto* keeper = p.g.hud.ui_root()->add<engine::ui::Control>("PeaceKeeper");
  keeper->mouse_filter = engine::ui::MouseFilter::STOP;
  keeper->offset_left = keeper->offset_top = 0;
  keeper->offset_right = keeper->offset_bottom = 80;
  p.g.hud.ui_tree()->layout();
  ASSERT_TRUE(keeper->global_rect().contains(cell_point(p.g, 4, 4)));
  const struct {
    const char* what;
    int x, y;
    bool pan;
    bool peace_left;
  } cases[] = {
      {"the world", 40, 40, false, false},
      {"a control that keeps it", 4, 4, false, true},
      {"a pan", 40, 40, true, true},
  };
  for (const auto& c : cases) {
    PeopleRig::state(p.g.people)._world_peace_timer = 50.0;
    p.g._set_panning_mode(c.pan);
    p.tap(c.x, c.y);
    EXPECT_EQ(p.g.people.world_peace_timer() == 50.0, c.peace_left) << c.what;
  }
}

// The window grew under a pointer that stayed still: the HUD's rows moved away from under it, and
// the world is the pointer's again without waiting for it to move.
TEST(Pointer, ALayoutThatMovesUnderAStillPointerIsTestedAgain) {
  auto p = pointer_world("hover_after_resize");
  p.frames();
  const float hud_top = p.g._viewport_size().y - static_cast<float>(p.g.hud.cached_hud_height());
  const engine::Vec2 at{p.g._viewport_size().x / 2, hud_top + 10};
  p.in.move(at);
  p.frames();
  ASSERT_TRUE(p.g._pointer_over_interface());
  p.w->app()->resize_headless(1300, 2400);  // the same orientation, a taller window
  p.frames();
  ASSERT_GT(p.g._viewport_size().y - static_cast<float>(p.g.hud.cached_hud_height()), at.y);
  EXPECT_FALSE(p.g._pointer_over_interface());
}
