// The eight-step tour of the HUD: a spotlight cut out of a dark layer, a pulsing border round
// it and a card with the step's text, placed where it hides nothing of the target.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "granul/granul_grid.h"
#include "granul/hud/hud.h"
#include "granul/onboarding/pulsing_border.h"

using namespace engine::ui;
using engine::Rect;

namespace {
// The target is a key for _find_tutorial_target, not necessarily the control's own name; the text
// key goes through translation.
struct TourStep {
  const char* target;
  const char* text_key;
};
// The order here is the order of the tour, indexed by main_tutorial_step. A new row needs
// MAIN_TUTORIAL_STEPS raised with it, and a constant larger than the table would leave null
// strings at its end.
constexpr std::array<TourStep, MAIN_TUTORIAL_STEPS> TOUR = {{
    {"material_scroll", "TUTORIAL_STEP_1"},
    {"tools_btn", "TUTORIAL_STEP_2"},
    {"lab_btn", "TUTORIAL_STEP_3"},
    {"disaster_btn", "TUTORIAL_STEP_4"},
    {"npc_btn", "TUTORIAL_STEP_5"},
    {"paint_btn", "TUTORIAL_STEP_6"},
    {"music_btn", "TUTORIAL_STEP_7"},
    {"quick_actions_grid", "TUTORIAL_STEP_8"},
}};

// "tools_btn" -> "ToolsBtn": the name the control is given in the tree.
std::string control_name_of(const std::string& key) {
  std::string out;
  bool upper = true;
  for (char c : key) {
    if (c == '_') {
      upper = true;
      continue;
    }
    // The cast matters because toupper is undefined for negative values, which a plain char may
    // hold.
    out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return out;
}

// The part of the rectangle inside the view. One lying wholly outside gets a size of 0, not a
// negative one, which the shades around the cut-out rely on.
Rect clip(Rect r, engine::Vec2 view) {
  const float x0 = std::max(0.0f, r.x), y0 = std::max(0.0f, r.y);
  const float x1 = std::min(view.x, r.x + r.w), y1 = std::min(view.y, r.y + r.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Anchored to the parent's top left corner, the offsets act as plain coordinates; the overlay
// fills the screen, so screen rectangles can be passed as they are.
void place(Control* c, Rect r) {
  c->set_anchors_preset(AnchorPreset::TOP_LEFT);
  c->set_offsets(r.x, r.y, r.x + r.w, r.y + r.h);
}
}  // namespace

void GranulGrid::_start_interactive_tutorial() {
  _main_tour_pending = false;
  if (_marker_present("main_tutorial_shown.save")) return;
  // Marked at the start: a tour cut short by closing the game is not offered again.
  _write_marker("main_tutorial_shown.save", "shown");
  main_tutorial_step = 0;
  _show_main_tutorial_step();
}

// Tries the key in the HUD's registered controls first, then as a name under the main controls,
// then in its converted form. Null means not found, and the tour then skips that step.
Control* GranulGrid::_find_tutorial_target(const std::string& key) const {
  if (key == "material_scroll") return control_alive(hud.material_scroll()) ? hud.material_scroll() : nullptr;
  if (Control* c = _ui(key)) return c;
  if (!control_alive(hud.main_controls())) return nullptr;
  if (Control* c = hud.main_controls()->find(key)) return c;
  return hud.main_controls()->find(control_name_of(key));
}

// Draws the step main_tutorial_step points at, or ends the tour when it is out of range. The
// buttons only change that number and have this method run again.
void GranulGrid::_show_main_tutorial_step() {
  auto remove_overlay = [this] {
    if (control_alive(main_tutorial_overlay)) main_tutorial_overlay->queue_free();
    main_tutorial_overlay = nullptr;
  };
  if (main_tutorial_step >= MAIN_TUTORIAL_STEPS || main_tutorial_step < 0 || !hud.ui_tree()) {
    remove_overlay();
    return;
  }
  const TourStep& step = TOUR[static_cast<std::size_t>(main_tutorial_step)];
  Control* target = _find_tutorial_target(step.target);
  // A target this device does not show is passed over without a flash of the overlay.
  if (!target || !hud.ui_tree()->root().is_ancestor_of(target) || !target->is_visible_in_tree()) {
    // The overlay is left as it was while the search moves on. If the last target is missing too,
    // the number reaches the end and the next call removes the overlay.
    ++main_tutorial_step;
    // The deferred call holds a bare pointer to the grid, so it goes ahead only while the token
    // can still be locked.
    std::weak_ptr<bool> alive = _onboarding_alive;
    _call_deferred([this, alive] {
      if (alive.lock()) _show_main_tutorial_step();
    });
    return;
  }

  const float s = static_cast<float>(_get_ui_scale());
  const engine::Vec2 view = _viewport_size();
  auto font = _get_safe_font();
  // Brings positions up to date before the target's rectangle is read.
  hud.ui_tree()->layout();
  Rect t = target->global_rect();
  // Adds a margin of 5 on each side, then cuts it at the screen's edge. At scale 1 a target at x
  // 2, 50 wide, would span -3 to 57 and is cut to 0 to 57.
  const Rect cut = clip({t.x - 5 * s, t.y - 5 * s, t.w + 10 * s, t.h + 10 * s}, view);

  // One overlay serves the whole tour; each step replaces just its children.
  if (!control_alive(main_tutorial_overlay)) {
    main_tutorial_overlay = hud.ui_root()->add<Control>("MainTutorialOverlay");
    main_tutorial_overlay->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
    // Touches on the spotlight do not reach the target either.
    main_tutorial_overlay->mouse_filter = MouseFilter::STOP;
  }
  Control* overlay = main_tutorial_overlay;
  overlay->clear_children();
  // Goes last among the root's children, as others may have been added since the overlay was made.
  hud.ui_root()->move_child(overlay, hud.ui_root()->child_count() - 1);

  // Four dark sides around the cut-out.
  const std::array<Rect, 4> shades = {{
      {0, 0, view.x, cut.y},
      {0, cut.y + cut.h, view.x, view.y - (cut.y + cut.h)},
      {0, cut.y, cut.x, cut.h},
      {cut.x + cut.w, cut.y, view.x - (cut.x + cut.w), cut.h},
  }};
  const std::array<const char*, 4> shade_names = {"ShadeTop", "ShadeBottom", "ShadeLeft", "ShadeRight"};
  // Top and bottom span the full width, while left and right are only as high as the cut-out. The
  // translucent panels therefore never overlap, which would show as darker patches.
  for (std::size_t i = 0; i < shades.size(); ++i) {
    auto* shade = overlay->add<Panel>(shade_names[i]);
    shade->style = _flat_style({0, 0, 0, 0.8f}, {0, 0, 0, 0}, 0, 0);
    shade->mouse_filter = MouseFilter::STOP;
    place(shade, shades[i]);
  }
  auto* border = overlay->add<PulsingBorder>("SpotlightBorder");
  border->style = _flat_style({0, 0, 0, 0}, {0.4f, 1.0f, 0.4f, 1}, 4 * s, 0);
  border->mouse_filter = MouseFilter::IGNORE;
  place(border, cut);

  // The card.
  auto* card = overlay->add<PanelContainer>("TutorialCard");
  card->style = _flat_style({0.08f, 0.1f, 0.08f, 0.97f}, {0.4f, 1.0f, 0.4f, 1}, 3 * s, 15 * s);
  auto* margin = card->add<MarginContainer>("TutorialMargin");
  margin->margin_left = margin->margin_right = margin->margin_top = margin->margin_bottom = 20 * s;
  auto* column = margin->add<VBox>("TutorialColumn");
  column->separation = 12 * s;
  auto* counter = column->add<Label>(
      "TutorialCounter", std::to_string(main_tutorial_step + 1) + "/" + std::to_string(MAIN_TUTORIAL_STEPS));
  counter->font = font;
  counter->font_size = 18 * s;
  counter->font_color = {0.6f, 0.6f, 0.6f, 1};
  counter->horizontal_alignment = HAlign::RIGHT;
  auto* text = column->add<Label>("TutorialText", _tr(step.text_key));
  text->font = font;
  text->font_size = 24 * s;
  text->autowrap = true;
  text->horizontal_alignment = HAlign::CENTER;
  text->custom_minimum_size = {std::min(300 * s, view.x - 80 * s), 0};
  auto* buttons = column->add<HBox>("TutorialButtons");
  buttons->alignment = BoxAlign::CENTER;
  buttons->separation = 20 * s;
  auto button = [&](const std::string& name, const std::string& caption, engine::Rgba bg) {
    auto* b = buttons->add<Button>(name, caption);
    b->font = font;
    b->font_size = 22 * s;
    b->custom_minimum_size = {130 * s, 50 * s};
    b->set_all_styles(_flat_style(bg, {1, 1, 1, 0.35f}, 1, 10 * s));
    // Copied after set_all_styles so that it starts from the finished normal look, then the
    // background's opacity is halved.
    b->style_disabled = b->style_normal;
    b->style_disabled.bg.a *= 0.5f;
    b->font_color = b->font_hover_color = b->font_pressed_color = {1, 1, 1, 1};
    return b;
  };
  std::weak_ptr<bool> alive = _onboarding_alive;
  auto* ok = button("TutorialOkBtn", "OK", {0.15f, 0.55f, 0.25f, 1});
  ok->pressed.connect([this, ok, alive] {
    _play_action_sound("ui_click");
    // Disabled before the step advances, so a second press cannot skip a step while the deferred
    // call waits. The call is deferred because the next step clears the overlay's children, this
    // button among them.
    ok->disabled = true;
    ++main_tutorial_step;
    _call_deferred([this, alive] {
      if (alive.lock()) _show_main_tutorial_step();
    });
  });
  auto* skip = button("TutorialSkipBtn", _tr("skip_tutorial"), {0.65f, 0.2f, 0.2f, 1});
  skip->pressed.connect([this, skip] {
    _play_action_sound("ui_click");
    skip->disabled = true;
    // Jumping past the last step makes the call below take the ending branch, which removes the
    // overlay.
    main_tutorial_step = MAIN_TUTORIAL_STEPS;
    _show_main_tutorial_step();
  });

  // The card's size follows its wrapped text, which needs one layout to know its width.
  place(card, {0, 0, 0, 0});
  hud.ui_tree()->layout();
  hud.ui_tree()->layout();
  const engine::Vec2 size = card->get_minimum_size();
  float x = (view.x - size.x) / 2;
  float y;
  // The material list has the card above it with a wider gap; other targets get it above when they
  // start in the lower half, else below. At scale 1 on a view 800 high, a target at y 600 puts a
  // card 200 high at 360. The string_view compares the text, not the pointers.
  if (std::string_view(step.target) == "material_scroll")
    y = t.y - 50 * s - size.y;
  else if (t.y > view.y / 2)
    y = t.y - 40 * s - size.y;
  else
    y = t.y + t.h + 40 * s;
  // The inner max keeps the upper bound from falling below the lower, which std::clamp does not
  // allow. At scale 1, a card 290 high in a view of 300 gives -10, raised to 20, so the card sits
  // at the top margin.
  y = std::clamp(y, 20 * s, std::max(20 * s, view.y - size.y - 20 * s));
  x = std::clamp(x, 10 * s, std::max(10 * s, view.x - size.x - 10 * s));
  place(card, {x, y, size.x, size.y});
  hud.ui_tree()->layout();
}
