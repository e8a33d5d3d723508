// The control view of arcade mode: a round direction pad, the menu button with the current
// choice, the exit button and the kind's action button, in place of the usual controls.
#include <cmath>

#include "engine/gfx/canvas.h"
#include "granul/granul_grid.h"
#include "granul/hud/hud.h"
#include "granul/npc/people.h"

using namespace engine::ui;

namespace {

// A round pad with a cross; while pressed it reports where the pointer is from its centre.
class DirectionPad : public Control {
 public:
  DirectionPad(GranulGrid& g) : Control("DirectionPad"), g_(g) {}

  void on_pointer(PointerEvent& e) override {
    // A press on the pad with the arcade menu open closes the menu and starts steering in the same
    // touch.
    if (e.kind == PointerKind::DOWN && g_.is_npc_mode_menu_open) g_._toggle_npc_mode_menu(false);
    if (e.kind == PointerKind::DOWN) g_.npc_pad_active = true;
    // Measured from the centre, right and down positive: on a pad 300 wide and high, a pointer at
    // (250, 150) gives (100, 0). The release does not reset the offsets, so they count just while
    // npc_pad_active is set.
    g_.npc_pad_dx = e.local.x - size.x / 2;
    g_.npc_pad_dy = e.local.y - size.y / 2;
    if (e.kind == PointerKind::UP) g_.npc_pad_active = false;
    e.handled = true;
  }
  // A cancelled press brings no release with it, so the pad is let go here; otherwise it would
  // stay held.
  void on_pointer_cancel() override { g_.npc_pad_active = false; }

  void draw_self(DrawContext& ctx) override {
    const engine::Rect r = ctx.rect({0, 0, size.x, size.y});
    const engine::Vec2 c{r.x + r.w / 2, r.y + r.h / 2};
    // The shorter side sets the radius, so the pad stays round and inside its bounds even if the
    // control is not square.
    const float radius = std::min(r.w, r.h) / 2;
    ctx.canvas.disc(c, radius, {0.25f, 0.25f, 0.3f, 0.85f});
    ctx.canvas.disc(c, radius * 0.35f, {0.4f, 0.4f, 0.48f, 0.9f});
    const engine::Rgba cross{0.85f, 0.85f, 0.9f, 0.9f};
    const float arm = radius * 0.8f, width = std::max(2.0f, radius * 0.08f);
    ctx.canvas.line({c.x - arm, c.y}, {c.x + arm, c.y}, cross, width);
    ctx.canvas.line({c.x, c.y - arm}, {c.x, c.y + arm}, cross, width);
  }

 private:
  GranulGrid& g_;
};

// A background that takes the pointer and closes an open arcade menu.
class ControlBackground : public Panel {
 public:
  ControlBackground(GranulGrid& g) : Panel("ControlBackground"), g_(g) {}
  void on_pointer(PointerEvent& e) override {
    if (e.kind == PointerKind::DOWN && g_.is_npc_mode_menu_open) g_._toggle_npc_mode_menu(false);
    // Marked handled for every kind of event, not just the press, so that moves and releases over
    // the view are taken here too.
    e.handled = true;
  }

 private:
  GranulGrid& g_;
};

// Anchors as fractions of the parent, offsets in logical pixels from them.
void place(Control* c, float ax0, float ay0, float ax1, float ay1, float l, float t, float r, float b) {
  c->anchor_left = ax0;
  c->anchor_top = ay0;
  c->anchor_right = ax1;
  c->anchor_bottom = ay1;
  c->set_offsets(l, t, r, b);
}

}  // namespace

// Builds the view afresh and marks any earlier one for freeing. Without a UI root it returns early
// and npc_control_gui keeps its old value, which is why callers check the pointer afterwards.
void GranulGrid::_setup_npc_control_gui() {
  if (!control_alive(hud.ui_root())) return;
  Control* root = hud.ui_root();
  if (Control* old = root->find("NPCControlGUI")) old->queue_free();
  // The view covers the strip, drawn at the strip's scale (shorter and smaller in landscape).
  const float s = static_cast<float>(hud._get_hud_scale());
  const float h = hud._get_hud_height();
  auto* gui = root->add<Control>("NPCControlGUI");
  npc_control_gui = gui;
  gui->set_anchors_preset(AnchorPreset::BOTTOM_WIDE);
  // Anchored to the bottom edge and reaching h upwards, so it covers a strip h high across the
  // full width.
  gui->set_offsets(0, -h, 0, 0);
  // Shown just while a person is being controlled and the arcade menu is closed, since the menu
  // brings back the usual controls.
  gui->visible = people.controlled_npc() != nullptr && !is_npc_mode_menu_open;
  gui->mouse_filter = MouseFilter::STOP;
  _track_pointer_over_ui(gui);

  // Added before the pad and the buttons, so that they lie over it and get their presses first.
  auto* bg = gui->add<ControlBackground>(*this);
  bg->style = engine::flat_style({0.03f, 0.03f, 0.05f, 0.8f}, {0.3f, 0.3f, 0.4f, 1}, 0, 0);
  bg->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);

  // Leaves 20 above and below the pad at scale 1, up to a size of 300: a strip 260 high gives a
  // pad of 220, and one 400 high gives 300.
  const float pad_size = std::min(h - 40 * s, 300 * s);
  auto* pad = gui->add<DirectionPad>(*this);
  place(pad, 0, 0.5f, 0, 0.5f, 30 * s, -pad_size / 2, 30 * s + pad_size, pad_size / 2);

  const auto font = hud._get_safe_font();
  // Corners get a radius of d / 2, so a button that is d wide and high becomes a circle, as the
  // exit and action buttons are. The menu button passes a smaller d and gets just rounded corners.
  const auto round = [&](Button* b, engine::Rgba bg_color, float d) {
    engine::StyleBox look = engine::flat_style(bg_color, {1, 1, 1, 0.6f}, 2, d / 2);
    b->set_all_styles(look);
    b->base_style = look;
    b->font = font;
    b->font_color = b->font_hover_color = b->font_pressed_color = {1, 1, 1, 1};
  };

  auto* menu = gui->add<Button>("MenuBtn", hud._tr("menu"));
  // Both side anchors are at half the width, so offsets of -110 and 110 centre a button 220 wide,
  // from 20 to 90 below the strip's top at scale 1. The labels start 6 below it.
  place(menu, 0.5f, 0, 0.5f, 0, -110 * s, 20 * s, 110 * s, 90 * s);
  round(menu, {0.2f, 0.2f, 0.28f, 0.95f}, 30 * s);
  menu->font_size = 26 * s;
  // _update_arcade_dynamic_button finds the button by this name, so it has to be registered before
  // the call at the end.
  hud._register_ui("arcade_menu_btn", menu);
  menu->pressed.connect([this] { _toggle_npc_mode_menu(!is_npc_mode_menu_open); });
  auto* labels = gui->add<HBox>("ArcadeLabels");
  place(labels, 0.5f, 0, 0.5f, 0, -140 * s, 96 * s, 140 * s, 130 * s);
  labels->alignment = BoxAlign::CENTER;
  labels->mouse_filter = MouseFilter::IGNORE;

  const float exit_d = 80 * s;
  auto* exit = gui->add<Button>("ExitBtn", "X");
  place(exit, 0.5f, 1, 0.5f, 1, -exit_d / 2, -exit_d - 20 * s, exit_d / 2, -20 * s);
  round(exit, {0.8f, 0.15f, 0.15f, 0.95f}, exit_d);
  exit->font_size = 34 * s;
  exit->pressed.connect([this] { _stop_controlling_npc(); });

  // Sized like the pad, with 30 left above and below and an upper limit of 220 at scale 1.
  const float action_d = std::min(h - 60 * s, 220 * s);
  auto* action = gui->add<Button>("ActionBtn", hud._tr("action"));
  place(action, 1, 0.5f, 1, 0.5f, -30 * s - action_d, -action_d / 2, -30 * s, action_d / 2);
  round(action, {0.15f, 0.35f, 0.85f, 0.95f}, action_d);
  action->font_size = 30 * s;
  hud._register_ui("arcade_action_btn", action);
  action->pressed.connect([this] {
    // While the arcade menu is open, a press just closes it and the person does not act.
    if (is_npc_mode_menu_open) {
      _toggle_npc_mode_menu(false);
      return;
    }
    _trigger_controlled_npc_action();
  });
  // Comes last because it needs the menu button and the label row in place.
  _update_arcade_dynamic_button();
}

void GranulGrid::_show_npc_control_view() {
  // Builds the view on first use. The second check covers a setup that returned early because
  // there was no UI root.
  if (!control_alive(npc_control_gui)) _setup_npc_control_gui();
  if (!control_alive(npc_control_gui)) return;
  npc_control_gui->visible = true;
  // The caption is translated again each time the view is shown, so it follows a change of
  // language without a rebuild.
  if (auto* action = dynamic_cast<Button*>(hud._ui("arcade_action_btn"))) action->text = hud._tr("action");
  _update_arcade_dynamic_button();
}

void GranulGrid::_update_arcade_dynamic_button() {
  auto* menu = dynamic_cast<Button*>(hud._ui("arcade_menu_btn"));
  if (!control_alive(npc_control_gui) || !menu) return;
  Control* labels = npc_control_gui->find("ArcadeLabels");
  // The contents are rebuilt on each update; without clearing both places, old labels would pile
  // up next to the new ones.
  menu->clear_children();
  if (labels) labels->clear_children();
  const ArcadeChoice choice = _arcade_choice();
  const float s = static_cast<float>(hud._get_hud_scale());
  const auto font = hud._get_safe_font();
  const auto text = [&](Control* parent, const std::string& t, engine::Rgba c, float size) {
    auto* l = parent->add<Label>("Lbl", t);
    l->font = font;
    l->font_size = size * s;
    l->font_color = c;
    l->mouse_filter = MouseFilter::IGNORE;
    l->vertical_alignment = VAlign::CENTER;
    return l;
  };
  // With nothing chosen, the button goes back to its plain caption, and the row below it stays
  // empty.
  if (choice.kind == ArcadeChoice::NONE) {
    menu->text = hud._tr("menu");
    return;
  }
  // The caption is emptied so that it does not show through the row laid over it.
  menu->text.clear();
  auto* row = menu->add<HBox>("Content");
  row->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  row->alignment = BoxAlign::CENTER;
  row->separation = 10 * s;
  // The row fills the whole button, so it and its contents must ignore the pointer for presses to
  // reach the button.
  row->mouse_filter = MouseFilter::IGNORE;
  // A disaster shows its name and level inside the button. A kind or material shows a swatch and
  // the detail there, with its name in the row underneath.
  if (choice.kind == ArcadeChoice::DISASTER) {
    text(row, choice.name, {1, 1, 1, 1}, 22);
    text(row, choice.detail, {1, 0.85f, 0.3f, 1}, 22);
    return;
  }
  auto* swatch = row->add<Panel>("Swatch");
  swatch->style = engine::flat_style({choice.color.r, choice.color.g, choice.color.b, 1}, {1, 1, 1, 0.8f}, 1, 6 * s);
  swatch->custom_minimum_size = {36 * s, 36 * s};
  // Keeps the swatch at its own height in the middle of the row instead of stretching it to the
  // button's height.
  swatch->size_flags_vertical = SIZE_SHRINK_CENTER;
  swatch->mouse_filter = MouseFilter::IGNORE;
  text(row, choice.detail, {1, 1, 1, 1}, 22);
  if (labels) text(labels, choice.name, {0.9f, 0.9f, 0.95f, 1}, 20);
}
