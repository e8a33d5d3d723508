/*
 * Drives whole control trees through a UiRoot with synthetic taps, drags, keys and layouts, and
 * checks the resulting rectangles, signals and draw calls. Each fixture test starts from an empty
 * root of 1080 × 1920, adds controls, sets offsets or flags, then either calls layout and reads
 * the geometry or sends pointer events and counts signals. Drawing goes to a RecordingCanvas, and
 * tweens are stepped by hand, so nothing waits for real time. The last tests run two identical
 * trees side by side, one with a layout shortcut and one without, and demand the same rectangles
 * from both.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/recording_canvas.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widgets.h"

using namespace engine;
using namespace engine::ui;

namespace {
// GoogleTest builds a new fixture for each test, so ui starts empty every time. The default font
// is different: it sits behind a reference in Theme, is loaded only if none is set, and then stays
// for the tests that follow in the same process.
struct UiFixture : ::testing::Test {
  UiRoot ui;
  void SetUp() override {
    ui.set_viewport_size({1080, 1920});
    if (!Theme::default_font()) Theme::default_font() = Font::from_families({"sans-serif"});
  }
  static Vec2 centre(const Control* c) {
    Rect r = c->global_rect();
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
};
}  // namespace

TEST_F(UiFixture, AnchorsAndOffsetsPlaceAPanelStandingOnTheBottomStrip) {
  auto* p = ui.root().add<Panel>("P");
  p->set_anchors_preset(AnchorPreset::CENTER_BOTTOM);
  // The preset anchors all four sides to the bottom centre, (540, 1920), and offsets count from
  // there: left 540 - 265 = 275, top 1920 - 962 = 958.
  p->set_offsets(-265, -392 - 570, 265, -392);
  ui.layout();
  Rect r = p->global_rect();
  EXPECT_FLOAT_EQ(r.x, 540 - 265);
  EXPECT_FLOAT_EQ(r.w, 530);
  EXPECT_FLOAT_EQ(r.y, 1920 - 392 - 570);
  EXPECT_FLOAT_EQ(r.h, 570);
}

TEST_F(UiFixture, AControlNeverShrinksBelowItsMinimumSize) {
  auto* p = ui.root().add<Panel>("P");
  p->custom_minimum_size = {300, 200};
  p->set_offsets(10, 10, 20, 20);
  ui.layout();
  EXPECT_FLOAT_EQ(p->size.x, 300);
  EXPECT_FLOAT_EQ(p->size.y, 200);
}

TEST_F(UiFixture, BoxesShareTheRoomLeftAmongExpandingChildren) {
  auto* row = ui.root().add<HBox>("Row");
  row->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  row->separation = 10;
  auto* a = row->add<Control>("A");
  auto* b = row->add<Control>("B");
  auto* c = row->add<Control>("C");
  a->custom_minimum_size = {100, 50};
  b->custom_minimum_size = {100, 50};
  c->custom_minimum_size = {100, 50};
  b->size_flags_horizontal = SIZE_EXPAND_FILL;
  c->size_flags_horizontal = SIZE_EXPAND_FILL;
  c->size_flags_stretch_ratio = 3;
  c->size_flags_vertical = SIZE_SHRINK_CENTER;
  ui.layout();
  EXPECT_FLOAT_EQ(a->size.x, 100);
  // The minimums take 300 and the two gaps 20, leaving 760. With stretch ratios 1 and 3, b gains
  // 190 and c 570, so the widths 100, 290 and 670 plus the gaps fill 1080 exactly. a has no expand
  // flag and gains nothing.
  float extra = 1080 - 300 - 20;
  EXPECT_FLOAT_EQ(b->size.x, 100 + extra / 4);
  EXPECT_FLOAT_EQ(c->size.x, 100 + extra * 3 / 4);
  EXPECT_FLOAT_EQ(b->position.x, 110);
  EXPECT_FLOAT_EQ(b->size.y, 1920);  // fill across
  EXPECT_FLOAT_EQ(c->size.y, 50);
  EXPECT_FLOAT_EQ(c->position.y, (1920 - 50) / 2.0f);
  EXPECT_FLOAT_EQ(row->get_minimum_size().x, 320);
}

TEST_F(UiFixture, GridsAndFlowsArrangeTheirChildrenInRows) {
  auto* grid = ui.root().add<GridContainer>("G");
  grid->columns = 2;
  grid->h_separation = 0;
  grid->v_separation = 0;
  for (int i = 0; i < 4; ++i) grid->add<Control>("g" + std::to_string(i))->custom_minimum_size = {75, 40};
  EXPECT_FLOAT_EQ(grid->get_minimum_size().x, 150);
  EXPECT_FLOAT_EQ(grid->get_minimum_size().y, 80);
  ui.layout();
  EXPECT_FLOAT_EQ(grid->find("g3")->position.x, 75);
  EXPECT_FLOAT_EQ(grid->find("g3")->position.y, 40);

  auto* flow = ui.root().add<FlowContainer>("F");
  flow->set_offsets(0, 0, 500, 10);
  flow->h_separation = 10;
  flow->v_separation = 5;
  for (int i = 0; i < 5; ++i) {
    auto* e = flow->add<Control>("f" + std::to_string(i));
    e->custom_minimum_size = {150, 60};
    e->size_flags_horizontal = SIZE_EXPAND_FILL;
  }
  ui.layout();
  // Three fit on a 500-wide line (3 × 150 + 2 × 10); the expanding entries share the rest.
  EXPECT_FLOAT_EQ(flow->find("f3")->position.y, 65);
  EXPECT_FLOAT_EQ(flow->find("f3")->position.x, 0);
  // 470 of the 500 are used, so the 30 left give each of the line's three entries 10 more. The
  // other two wrap to a second line at 60 + 5, which makes the height 2 × 60 + 5 = 125.
  EXPECT_NEAR(flow->find("f0")->size.x, 160, 0.01);
  EXPECT_FLOAT_EQ(flow->get_minimum_size().y, 125);
}

TEST_F(UiFixture, MarginAndCentreContainers) {
  auto* m = ui.root().add<MarginContainer>("M");
  m->set_offsets(0, 0, 400, 300);
  m->margin_left = 32;
  m->margin_top = 4;
  m->margin_right = 32;
  m->margin_bottom = 4;
  auto* inner = m->add<CenterContainer>("C");
  auto* dot = inner->add<Control>("Dot");
  dot->custom_minimum_size = {20, 10};
  ui.layout();
  EXPECT_FLOAT_EQ(inner->size.x, 400 - 64);
  EXPECT_FLOAT_EQ(dot->global_rect().x, 32 + (336 - 20) / 2.0f);
  EXPECT_FLOAT_EQ(dot->global_rect().y, 4 + (292 - 10) / 2.0f);
}

TEST_F(UiFixture, ATapPressesTheButtonItLandsOn) {
  auto* b = ui.root().add<Button>("B", "Go");
  b->set_offsets(100, 100, 300, 160);
  int pressed = 0;
  b->pressed.connect([&] { ++pressed; });
  EXPECT_TRUE(ui.tap(b));
  EXPECT_EQ(pressed, 1);
  EXPECT_FALSE(ui.tap_at({500, 500}));  // nothing there takes the pointer
  EXPECT_EQ(pressed, 1);
  // A press released away from the button does not count.
  ui.pointer_down({150, 130});
  ui.pointer_move({600, 600});
  ui.pointer_up({600, 600});
  EXPECT_EQ(pressed, 1);
  b->disabled = true;
  ui.tap(b);
  EXPECT_EQ(pressed, 1);
}

TEST_F(UiFixture, PointerFiltersDecideWhoTakesThePress) {
  auto* under = ui.root().add<Button>("Under");
  under->set_offsets(0, 0, 200, 200);
  int presses = 0;
  under->pressed.connect([&] { ++presses; });
  // Added after the button and covering the same square, so it lies on top and meets the pointer
  // first.
  auto* cover = ui.root().add<Panel>("Cover");
  cover->set_offsets(0, 0, 200, 200);
  ui.tap_at({50, 50});
  EXPECT_EQ(presses, 0);  // a panel stops the pointer
  cover->mouse_filter = MouseFilter::IGNORE;
  ui.tap_at({50, 50});
  EXPECT_EQ(presses, 1);
  // A label inside a button ignores the pointer, so the button still gets it.
  cover->mouse_filter = MouseFilter::STOP;
  // Hidden, the cover no longer blocks the pointer although its filter is STOP again.
  cover->visible = false;
  auto* caption = under->add<Label>("Caption", "x");
  caption->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  ui.tap_at({50, 50});
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(ui.control_at({50, 50}), under);
}

TEST_F(UiFixture, PassLetsTheEventGoOnToTheParents) {
  auto* outer = ui.root().add<Panel>("Outer");
  outer->set_offsets(0, 0, 300, 300);
  auto* inner = outer->add<Panel>("Inner");
  inner->set_offsets(10, 10, 100, 100);
  int outer_seen = 0, inner_seen = 0;
  outer->gui_input.connect([&](const PointerEvent& e) { outer_seen += e.kind == PointerKind::DOWN; });
  inner->gui_input.connect([&](const PointerEvent& e) { inner_seen += e.kind == PointerKind::DOWN; });
  ui.tap_at({50, 50});
  // A panel stops the event by default, so the outer one hears nothing until the inner is set to
  // PASS.
  EXPECT_EQ(inner_seen, 1);
  EXPECT_EQ(outer_seen, 0);
  inner->mouse_filter = MouseFilter::PASS;
  EXPECT_TRUE(ui.tap_at({50, 50}));
  EXPECT_EQ(inner_seen, 2);
  EXPECT_EQ(outer_seen, 1);
}

TEST_F(UiFixture, EnterAndLeaveFollowThePointerAndVisibility) {
  auto* panel = ui.root().add<Panel>("P");
  panel->set_offsets(0, 0, 300, 300);
  auto* button = panel->add<Button>("B");
  button->set_offsets(10, 10, 100, 100);
  bool over = false;
  panel->pointer_entered.connect([&] { over = true; });
  panel->pointer_exited.connect([&] { over = false; });
  // Being over the button counts as being over the panel too, so crossing between the two must not
  // fire the panel's exit.
  ui.pointer_move({50, 50});
  EXPECT_TRUE(over);
  EXPECT_TRUE(button->is_hovered());
  ui.pointer_move({200, 200});  // still inside the panel, off the button
  EXPECT_TRUE(over);
  EXPECT_FALSE(button->is_hovered());
  ui.pointer_move({600, 600});
  EXPECT_FALSE(over);
  ui.pointer_move({50, 50});
  EXPECT_TRUE(over);
  panel->visible = false;  // hiding under the pointer counts as leaving
  // No pointer event follows the hiding; process alone has to notice that the panel is gone from
  // under the pointer.
  ui.process(0.016);
  EXPECT_FALSE(over);
}

TEST_F(UiFixture, ScaleAboutThePivotMovesWhatThePointerHits) {
  auto* b = ui.root().add<Button>("B");
  b->set_offsets(100, 100, 200, 200);
  b->pivot_offset = {50, 50};
  // The pivot stays at (150, 150) while the 100 × 100 square doubles around it, giving 50 to 250
  // on each axis. (60, 60) lies outside the unscaled square, so hitting it shows that the pointer
  // test uses the scale.
  b->scale = {2, 2};
  ui.layout();
  Rect r = b->global_rect();
  EXPECT_FLOAT_EQ(r.x, 50);
  EXPECT_FLOAT_EQ(r.w, 200);
  EXPECT_EQ(ui.control_at({60, 60}), b);
}

TEST_F(UiFixture, ADragPastTheDeadZoneScrollsInsteadOfPressing) {
  auto* scroll = ui.root().add<ScrollArea>("S");
  scroll->set_offsets(0, 0, 400, 300);
  scroll->horizontal_scroll_mode = ScrollMode::DISABLED;
  scroll->scroll_deadzone = 25;
  auto* col = scroll->add<VBox>("Col");
  int presses = 0;
  for (int i = 0; i < 10; ++i) {
    auto* b = col->add<Button>("B" + std::to_string(i));
    b->custom_minimum_size = {0, 100};
    // PASS lets the press reach both the button and the scroll area above it in the tree; which of
    // them gets it in the end depends on how far the pointer moves.
    b->mouse_filter = MouseFilter::PASS;
    b->pressed.connect([&] { ++presses; });
  }
  ui.layout();
  EXPECT_GT(scroll->max_scroll().y, 600);
  // Within the dead zone: still a tap.
  ui.pointer_down({200, 150});
  ui.pointer_move({200, 140});
  ui.pointer_up({200, 140});
  EXPECT_EQ(presses, 1);
  EXPECT_FLOAT_EQ(scroll->scroll.y, 0);
  // Beyond it: the content follows the finger and the press is cancelled.
  ui.pointer_down({200, 250});
  ui.pointer_move({200, 200});
  ui.pointer_move({200, 100});
  ui.pointer_up({200, 100});
  EXPECT_EQ(presses, 1);
  // The finger moves 150 but the content only 100: the move from 250 to 200 passes the 25-pixel
  // dead zone and starts the drag, and scrolling counts from there. In the next drag 250 to 220 is
  // the start, and the 100 after it brings the scroll to 200.
  EXPECT_FLOAT_EQ(scroll->scroll.y, 100);
  // A button that stops the pointer still lets its scroll area take a drag; a slider does not.
  for (const auto& b : col->children()) b->mouse_filter = MouseFilter::STOP;
  ui.pointer_down({200, 250});
  ui.pointer_move({200, 220});
  ui.pointer_move({200, 120});
  ui.pointer_up({200, 120});
  EXPECT_EQ(presses, 1);
  EXPECT_FLOAT_EQ(scroll->scroll.y, 200);
  auto* slider = col->add<Slider>("Sl");
  slider->custom_minimum_size = {0, 100};
  // Asks for far more than there is, to bring the slider at the column's end into view. Its
  // rectangle and the scroll are read only after the layout, once both have settled.
  scroll->set_scroll({0, 10000});
  ui.layout();
  engine::Rect sr = slider->global_rect();
  float before = scroll->scroll.y;
  ui.pointer_down({sr.x + 10, sr.y + 50});
  // 40 pixels up is past the dead zone, so a button here would have scrolled.
  ui.pointer_move({sr.x + 10, sr.y + 10});
  ui.pointer_up({sr.x + 10, sr.y + 10});
  EXPECT_FLOAT_EQ(scroll->scroll.y, before);
  ui.wheel({200, 100}, 5000);
  EXPECT_FLOAT_EQ(scroll->scroll.y, scroll->max_scroll().y);
  // Content outside the area cannot be hit.
  ui.root().find("B0");
  EXPECT_NE(ui.control_at({200, 350}), col->find("B9"));
}

TEST_F(UiFixture, AButtonMayRemoveThePanelItSitsInFromItsOwnPress) {
  auto* panel = ui.root().add<Panel>("Save");
  panel->set_offsets(0, 0, 300, 300);
  auto* close = panel->add<Button>("Close");
  close->set_offsets(0, 0, 100, 100);
  // The handler runs inside the button it removes, so the removal has to wait until the handler is
  // done; by the time tap returns, panel and button are both gone.
  close->pressed.connect([panel] { panel->queue_free(); });
  int left = 0, close_left = 0;
  panel->pointer_exited.connect([&] { ++left; });
  close->pointer_exited.connect([&] { ++close_left; });
  ui.tap(close);
  EXPECT_EQ(ui.find("Save"), nullptr);
  EXPECT_FALSE(control_alive(close));
  // Freed under the pointer, the panel and its button were still left, once each.
  EXPECT_EQ(left, 1);
  EXPECT_EQ(close_left, 1);
  ui.pointer_move({600, 600});
  ui.process(0.016);
  EXPECT_EQ(left, 1);
}

TEST_F(UiFixture, TogglesSlidersAndTextFields) {
  auto* t = ui.root().add<Button>("T", "on");
  t->set_offsets(0, 0, 100, 50);
  t->toggle_mode = true;
  std::vector<bool> states;
  t->toggled.connect([&](bool s) { states.push_back(s); });
  ui.tap(t);
  ui.tap(t);
  EXPECT_EQ(states, (std::vector<bool>{true, false}));

  auto* s = ui.root().add<Slider>("S");
  s->set_offsets(0, 100, 220, 120);  // 20 high: the grabber ends leave 200 of track
  s->min_value = 0;
  s->max_value = 1.5;
  s->step = 0.01;
  std::vector<double> seen;
  s->value_changed.connect([&](double v) { seen.push_back(v); });
  // 0.8049 / 0.01 is 80.49 steps, which snaps to 80, so 0.8. The 7 further down is clamped to the
  // maximum of 1.5.
  s->set_value(0.8049);
  EXPECT_DOUBLE_EQ(s->value(), 0.8);
  s->set_value(0.8);  // unchanged: no signal
  s->set_value(7);
  EXPECT_DOUBLE_EQ(s->value(), 1.5);
  // x 110 is 100 into the 200-pixel track, half of 1.5. The tolerance is a little more than one
  // step, since the result is snapped.
  ui.tap_at({10 + 100, 110});
  EXPECT_NEAR(s->value(), 0.75, 0.011);
  EXPECT_EQ(seen.size(), 3u);

  auto* f = ui.root().add<TextField>("F");
  f->set_offsets(0, 200, 300, 250);
  f->max_length = 5;
  std::string last;
  f->text_changed.connect([&](const std::string& v) { last = v; });
  ui.text_input("lost");  // not focused yet
  EXPECT_EQ(f->text, "");
  ui.tap(f);
  ui.text_input("Lava");
  // The limit of 5 counts characters, not bytes: after Lava one place is left, the two-byte ç
  // takes it and x is dropped. Backspace then removes both of its bytes at once.
  ui.text_input("\xC3\xA7x");
  EXPECT_EQ(f->text, "Lava\xC3\xA7");
  ui.key_down(KEY_BACKSPACE);
  EXPECT_EQ(last, "Lava");
  ui.tap_at({900, 1800});  // a press elsewhere takes the focus away
  ui.text_input("z");
  EXPECT_EQ(f->text, "Lava");
}

TEST_F(UiFixture, ColourPickerPicksHueAndSaturation) {
  auto* cp = ui.root().add<ColorPicker>("CP");
  cp->set_offsets(0, 0, 400, 300);
  Rgba got{};
  cp->color_changed.connect([&](Rgba c) { got = c; });
  ui.layout();
  // Top-right of the square is full saturation and value; the hue strip's start is red.
  ui.tap_at({299, 1});
  EXPECT_NEAR(got.r, 1.0, 0.02);
  EXPECT_NEAR(got.g, 0.0, 0.02);
  ui.tap_at({100, 285});  // a third along the hue strip is green
  EXPECT_NEAR(cp->hue(), 1.0 / 3, 0.01);
  EXPECT_GT(cp->color().g, 0.9);
  Rgba blue{0, 0, 1, 1};
  cp->set_color(blue);
  EXPECT_NEAR(cp->hue(), 2.0 / 3, 0.001);
}

TEST_F(UiFixture, DrawingWalksTheTreeWithModulateAndClips) {
  auto* p = ui.root().add<Panel>("P");
  p->set_offsets(0, 0, 100, 100);
  p->style.bg = {1, 1, 1, 1};
  p->modulate = {0.4f, 0.4f, 0.4f, 0.8f};
  auto* child = p->add<Panel>("C");
  child->set_offsets(0, 0, 10, 10);
  child->style.bg = {1, 0, 0, 1};
  auto* s = ui.root().add<ScrollArea>("S");
  s->set_offsets(0, 200, 100, 300);
  s->add<Label>("L", "clipped");
  auto* hidden = ui.root().add<Panel>("H");
  hidden->visible = false;
  RecordingCanvas canvas;
  ui.draw(canvas);
  // Only p and its child draw a style box; the hidden panel adds none. A parent is drawn before
  // its children, so call 0 is p and call 1 the child, whose alpha is 1 × 0.8.
  ASSERT_EQ(canvas.count("style_box"), 2);
  EXPECT_NEAR(canvas.calls[0].color.r, 0.4, 1e-6);
  EXPECT_NEAR(canvas.calls[1].color.a, 0.8, 1e-6);  // children inherit it
  EXPECT_EQ(canvas.max_clip_depth, 1);
  EXPECT_EQ(canvas.clip_depth, 0);
  EXPECT_GT(canvas.count("image"), 0);  // the label's glyphs
}

TEST(Tween, EaseCurvesStartAtZeroAndEndAtOne) {
  for (Trans t : {Trans::LINEAR, Trans::SINE, Trans::QUAD, Trans::CUBIC, Trans::EXPO, Trans::BACK, Trans::ELASTIC,
                  Trans::BOUNCE, Trans::CIRC})
    for (Ease e : {Ease::IN, Ease::OUT, Ease::IN_OUT, Ease::OUT_IN}) {
      EXPECT_NEAR(ease(t, e, 0.0), 0.0, 1e-3);
      EXPECT_NEAR(ease(t, e, 1.0), 1.0, 1e-9);
    }
  EXPECT_LT(ease(Trans::QUAD, Ease::IN, 0.5), 0.5);
  EXPECT_GT(ease(Trans::QUAD, Ease::OUT, 0.5), 0.5);
  EXPECT_NEAR(ease(Trans::SINE, Ease::IN_OUT, 0.5), 0.5, 1e-9);
}

TEST(Tween, StepsRunInSequenceOrTogether) {
  double a = -1, b = -1;
  int done = 0;
  Tween t;
  // parallel joins only the next step to the one before it. The interval therefore starts when the
  // longer of the pair ends, at 0.4, and the callback is due at 1.4.
  t.tween_method([&](double v) { a = v; }, 0, 1, 0.4)
      .parallel()
      .tween_method([&](double v) { b = v; }, 10, 20, 0.2)
      .tween_interval(1.0)
      .tween_callback([&] { ++done; });
  t.step(0.1);
  EXPECT_NEAR(a, 0.25, 1e-9);
  EXPECT_NEAR(b, 15, 1e-9);
  t.step(0.2);
  EXPECT_NEAR(b, 20, 1e-9);
  // At 0.45 the pair is over and the interval is running, so step still returns true; the next
  // call passes 1.4, runs the callback and returns false.
  EXPECT_TRUE(t.step(0.15));
  EXPECT_NEAR(a, 1, 1e-9);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(t.step(1.0));
  EXPECT_EQ(done, 1);
}

TEST(Tween, ABoundTweenStopsWhenItsControlIsGone) {
  UiRoot ui;
  auto* c = ui.root().add<Control>("C");
  double v = 0;
  auto t = ui.create_tween();
  // Once c is freed, process drops the bound tween without calling its method again, so v keeps
  // 0.5 and the lambda never runs for a control that is gone.
  t->bind_node(c).tween_method([&](double x) { v = x; }, 0, 1, 1.0);
  ui.process(0.5);
  EXPECT_NEAR(v, 0.5, 1e-9);
  c->queue_free();
  ui.process(0.1);
  ui.process(0.1);
  EXPECT_NEAR(v, 0.5, 1e-9);
  EXPECT_EQ(ui.tween_count(), 0u);
}

TEST_F(UiFixture, ImagesKeepTheirAspectAndLabelsFollowTheirText) {
  auto* img = ui.root().add<ImageRect>("Img");
  img->set_offsets(0, 0, 400, 100);
  img->owned_texture = std::make_shared<RecordedTexture>(64, 32, TextureFormat::RGBA8);
  ui.layout();
  // 400 / 64 is 6.25 and 100 / 32 is 3.125; the smaller factor keeps the whole image inside, 200 ×
  // 100, with the 200 left over split evenly to each side.
  Rect r = img->image_rect();
  EXPECT_FLOAT_EQ(r.h, 100);
  EXPECT_FLOAT_EQ(r.w, 200);
  EXPECT_FLOAT_EQ(r.x, 100);
  img->stretch = StretchMode::SCALE;
  EXPECT_FLOAT_EQ(img->image_rect().w, 400);

  auto* label = ui.root().add<Label>("L", "Sand");
  float w1 = label->get_minimum_size().x;
  // No layout runs between these changes, so get_minimum_size itself has to notice the new text,
  // size and wrapping.
  label->text = "Sand and water";
  float w2 = label->get_minimum_size().x;
  EXPECT_GT(w2, w1 * 2);
  label->font_size = 32;
  EXPECT_GT(label->get_minimum_size().x, w2 * 1.5f);
  label->autowrap = true;
  EXPECT_FLOAT_EQ(label->get_minimum_size().x, 0);
}

namespace {
// A control that counts the pointer events it gets. Every instance lives in the same storage,
// so a new one always takes the address of the one freed before it.
struct Recorder : Control {
  using Control::Control;
  int downs = 0, ups = 0;
  void on_pointer(PointerEvent& e) override {
    downs += e.kind == PointerKind::DOWN;
    ups += e.kind == PointerKind::UP;
    e.handled = true;
  }
  // Gives out the one static slot whatever is asked, so only one Recorder may be alive at a time;
  // a second would be built over the first.
  static void* operator new(std::size_t n) {
    static_assert(sizeof(Recorder) <= sizeof(slot));
    EXPECT_LE(n, sizeof(slot));
    return slot;
  }
  static void operator delete(void*) {}
  alignas(std::max_align_t) static inline unsigned char slot[4096];
};
}  // namespace

TEST_F(UiFixture, AReleaseAfterARebuildNeverReachesTheControlThatTookTheFreedAddress) {
  auto* first = ui.root().add<Recorder>("First");
  first->set_anchors_preset(AnchorPreset::FULL_RECT);
  const Vec2 p{500, 500};
  ui.pointer_down(p);
  ASSERT_EQ(first->downs, 1);
  const Control* old_address = first;
  ControlRef<Recorder> held(first);
  ui.root().clear_children();  // a rebuild in the middle of the press...
  flush_freed_controls();      // ...whose controls are gone by the time the finger lifts
  EXPECT_FALSE(held);
  // Built only after the flush has destroyed the first, as both use the same slot. Equal addresses
  // make the test mean something: a root that remembered the pressed control by pointer alone
  // would send the release here.
  auto* second = ui.root().add<Recorder>("Second");
  ASSERT_EQ(static_cast<const Control*>(second), old_address);
  second->set_anchors_preset(AnchorPreset::FULL_RECT);
  EXPECT_FALSE(held);  // same address, another control
  EXPECT_TRUE(control_alive(second, second->uid()));
  ui.pointer_up(p);
  EXPECT_EQ(second->ups, 0);
  EXPECT_EQ(second->downs, 0);
}

TEST_F(UiFixture, ShrinkToFitDrawsALongCaptionSmallerInsteadOfPastTheEdge) {
  auto* box = ui.root().add<Control>("Box");
  box->set_offsets(0, 0, 120, 60);
  auto* label = box->add<Label>("L", "Herramientas Herramientas");
  label->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  label->font_size = 24;
  auto* button = box->add<Button>("B", "Herramientas Herramientas");
  button->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  button->font_size = 24;
  ui.layout();
  // Without it the caption asks for its full width and the control grows past its box.
  EXPECT_GT(label->size.x, 120.0f);
  EXPECT_GT(button->size.x, 120.0f);
  // The next layout has to bring both controls back to 120, since a shrinking caption no longer
  // asks for its full width.
  label->shrink_to_fit = button->shrink_to_fit = true;
  ui.layout();
  EXPECT_FLOAT_EQ(label->size.x, 120.0f);
  EXPECT_LT(label->drawn_font_size(), 24.0f);
  EXPECT_LE(label->drawn_text_width(), 120.0f);
  EXPECT_GT(label->drawn_font_size(), 6.0f);  // smaller, not vanished
  EXPECT_FLOAT_EQ(button->size.x, 120.0f);
  EXPECT_LE(button->drawn_text_width(), button->text_room());
  // A caption that fits keeps its size.
  label->text = "Hi";
  EXPECT_FLOAT_EQ(label->drawn_font_size(), 24.0f);
}

namespace {
// Repeats sand, grain, grain with a space after each word, so words(4) is "sand grain grain sand "
// with the last space kept.
std::string words(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += i % 3 ? "grain " : "sand ";
  return s;
}

// A panel of wrapped text and buttons in a scroll area, as the interface's panels are built.
void build_panel(UiRoot& ui) {
  auto* scroll = ui.root().add<ScrollArea>("Scroll");
  scroll->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  auto* column = scroll->add<VBox>("Column");
  column->size_flags_horizontal = SIZE_EXPAND_FILL;
  auto* row = column->add<HBox>("Row");
  row->add<Label>("Title", "Sand")->font_size = 40;
  row->add<Button>("Close", "X");
  for (int i = 0; i < 6; ++i) {
    auto* card = column->add<PanelContainer>("Card" + std::to_string(i));
    auto* inner = card->add<VBox>("Inner" + std::to_string(i));
    auto* text = inner->add<Label>("Text" + std::to_string(i), words(8 + 5 * static_cast<std::size_t>(i)));
    text->autowrap = true;
    text->font_size = 28;
    inner->add<Button>("Button" + std::to_string(i), "Press " + std::to_string(i));
  }
}

// Exact comparison without tolerance: both sides come from the same arithmetic, so any difference
// is a real one.
bool same_rect(Rect a, Rect b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// Lists a control's rectangle and then, by recursion, those of its children in order, hidden ones
// included. Two trees of the same shape thus give the same index to the same control.
std::vector<Rect> rects_of(Control& c) {
  std::vector<Rect> out{c.global_rect()};
  for (auto& ch : c.children()) {
    auto more = rects_of(*ch);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}
}  // namespace

TEST_F(UiFixture, MinimumsKeptForALayoutPassPlaceEveryControlAsWorkingThemOutAgainDoes) {
  UiRoot plain;
  build_panel(ui);
  build_panel(plain);
  // Widths that rewrap the text, and texts that change between passes of the same width.
  const std::vector<Vec2> viewports = {{1080, 1920}, {1080, 1920}, {500, 1920}, {1920, 1080},
                                       {1920, 1080}, {320, 640},   {1080, 1920}};
  for (std::size_t step = 0; step < viewports.size(); ++step) {
    for (UiRoot* r : {&ui, &plain}) {
      r->set_viewport_size(viewports[step]);
      // Text2 goes from 6 words to 78 and Title from 1 to 7 over the seven steps, so a minimum
      // kept from an earlier pass would no longer fit.
      static_cast<Label*>(r->find("Text2"))->text = words(6 + 12 * step);
      static_cast<Label*>(r->find("Title"))->text = words(1 + step);
    }
    ui.layout();
    // The switch is global, not per root, so it is turned off only around the reference tree's
    // layout and on again before the next step, or ui would lose the memo it is testing.
    set_layout_memo(false);
    plain.layout();
    set_layout_memo(true);
    const auto a = rects_of(ui.root()), b = rects_of(plain.root());
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].y, b[i].y) << "step " << step << ", control " << i;
      EXPECT_EQ(a[i].h, b[i].h) << "step " << step << ", control " << i;
      EXPECT_EQ(a[i].w, b[i].w) << "step " << step << ", control " << i;
    }
  }
  // And the texts grown between passes took room.
  EXPECT_GT(ui.find("Card2")->size.y, ui.find("Card1")->size.y);
  EXPECT_GT(ui.find("Title")->size.x, ui.find("Close")->size.x * 3);
}

// A pass is skipped when nothing it reads changed since a pass that moved nothing. Each change
// here moves the panel; the next pass must place it as a pass run anyway does.
TEST_F(UiFixture, EveryChangeALayoutReadsIsLaidOutDespiteTheSkippedPasses) {
  // Each entry names one change and applies it to whichever root it is given, so both trees get
  // exactly the same one. A property read by layout is tested here only if it has an entry.
  const struct {
    const char* what;
    std::function<void(UiRoot&)> change;
  } CHANGES[] = {
      {"label text", [](UiRoot& u) { static_cast<Label*>(u.find("Title"))->text = "Sand and water"; }},
      {"label font size", [](UiRoot& u) { static_cast<Label*>(u.find("Title"))->font_size = 60; }},
      {"wrapped text", [](UiRoot& u) { static_cast<Label*>(u.find("Text1"))->text = words(40); }},
      {"label outline", [](UiRoot& u) { static_cast<Label*>(u.find("Title"))->outline_size = 9; }},
      {"button caption", [](UiRoot& u) { static_cast<Button*>(u.find("Close"))->text = "Close it"; }},
      {"button margin", [](UiRoot& u) { static_cast<Button*>(u.find("Close"))->content_margin = 30; }},
      {"button border", [](UiRoot& u) { static_cast<Button*>(u.find("Close"))->style_normal.border_left = 25; }},
      {"panel margin", [](UiRoot& u) { static_cast<PanelContainer*>(u.find("Card0"))->content_margin = 20; }},
      {"box separation", [](UiRoot& u) { static_cast<BoxContainer*>(u.find("Column"))->separation = 40; }},
      {"box alignment", [](UiRoot& u) { static_cast<BoxContainer*>(u.find("Row"))->alignment = BoxAlign::END; }},
      {"hidden", [](UiRoot& u) { u.find("Card1")->visible = false; }},
      {"changed while hidden, then shown",
       [](UiRoot& u) {
         // Three passes let the tree settle with the card hidden, so passes may be skipped. The
         // text then changes where it moves nothing visible; the change must still count once the
         // card is shown.
         u.find("Card1")->visible = false;
         for (int i = 0; i < 3; ++i) u.layout();
         static_cast<Label*>(u.find("Text1"))->text = words(60);
         u.layout();
         u.find("Card1")->visible = true;
       }},
      {"minimum size", [](UiRoot& u) { u.find("Button2")->custom_minimum_size = {0, 300}; }},
      {"size flags", [](UiRoot& u) { u.find("Close")->size_flags_horizontal = SIZE_EXPAND_FILL; }},
      {"scale", [](UiRoot& u) { u.find("Column")->scale = {0.5f, 0.5f}; }},
      {"offsets", [](UiRoot& u) { u.find("Scroll")->offset_top = 120; }},
      {"scroll", [](UiRoot& u) { static_cast<ScrollArea*>(u.find("Scroll"))->set_scroll({0, 200}); }},
      {"a child added", [](UiRoot& u) { u.find("Inner3")->add<Button>("More", "More"); }},
      {"viewport", [](UiRoot& u) { u.set_viewport_size({700, 1300}); }},
  };
  for (const auto& c : CHANGES) {
    // The same tree twice: one lays out as the interface does, the other runs every pass.
    UiRoot u, ref;
    ref.set_skip_unchanged_layouts(false);
    for (UiRoot* r : {&u, &ref}) {
      r->set_viewport_size({1080, 400});  // the panel runs past the bottom: it scrolls
      build_panel(*r);
      for (int i = 0; i < 3; ++i) r->layout();  // settled: u skipped its last passes
    }
    const auto before = rects_of(u.root());
    c.change(u);
    c.change(ref);
    // More than one pass, because a skip that sets in too early would show only in the second or
    // third.
    for (int pass = 0; pass < 3; ++pass) {
      u.layout();
      ref.layout();
      const auto laid = rects_of(u.root()), anyway = rects_of(ref.root());
      ASSERT_EQ(laid.size(), anyway.size()) << c.what;
      for (std::size_t i = 0; i < laid.size(); ++i)
        EXPECT_TRUE(same_rect(laid[i], anyway[i])) << c.what << ", pass " << pass << ", control " << i;
    }
    const auto after = rects_of(u.root());
    bool moved = after.size() != before.size();
    // A different count already means moved, and !moved then keeps the loop from indexing before
    // past its end.
    for (std::size_t i = 0; !moved && i < after.size(); ++i) moved = !same_rect(before[i], after[i]);
    // Guards the test itself: a change that moves nothing would match the reference even if its
    // pass were skipped.
    EXPECT_TRUE(moved) << c.what << " moves the panel";
  }
}
