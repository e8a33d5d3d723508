// The eight-step tour of the HUD: a spotlight cut out of a dark layer, a pulsing border round
// it and a card with the step's text, placed where it hides nothing of the target.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/ui/containers.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widgets.h"
#include "granul/onboarding/onboarding.h"
#include "granul/onboarding/pulsing_border.h"

using namespace engine::ui;
using engine::Rect;

namespace {
struct TourStep {
  const char* target;
  const char* text_key;
};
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

Rect clip(Rect r, engine::Vec2 view) {
  const float x0 = std::max(0.0f, r.x), y0 = std::max(0.0f, r.y);
  const float x1 = std::min(view.x, r.x + r.w), y1 = std::min(view.y, r.y + r.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void place(Control* c, Rect r) {
  c->set_anchors_preset(AnchorPreset::TOP_LEFT);
  c->set_offsets(r.x, r.y, r.x + r.w, r.y + r.h);
}
}  // namespace

void Onboarding::_start_interactive_tutorial() {
  state_._main_tour_pending = false;
  if (_marker_present("main_tutorial_shown.save")) return;
  // Marked at the start: a tour cut short by closing the game is not offered again.
  _write_marker("main_tutorial_shown.save", "shown");
  state_.main_tutorial_step = 0;
  _show_main_tutorial_step();
}

void Onboarding::_show_main_tutorial_step() {
  auto remove_overlay = [this] {
    if (control_alive(state_.main_tutorial_overlay)) state_.main_tutorial_overlay->queue_free();
    state_.main_tutorial_overlay = nullptr;
  };
  if (state_.main_tutorial_step >= MAIN_TUTORIAL_STEPS || state_.main_tutorial_step < 0 || !view_->ui_tree()) {
    remove_overlay();
    return;
  }
  const TourStep& step = TOUR[static_cast<std::size_t>(state_.main_tutorial_step)];
  Control* target = view_->tour_target(step.target);
  // A target this device does not show is passed over without a flash of the overlay.
  if (!target || !view_->ui_tree()->root().is_ancestor_of(target) || !target->is_visible_in_tree()) {
    ++state_.main_tutorial_step;
    std::weak_ptr<bool> alive = state_._onboarding_alive;
    hooks_.call_deferred([this, alive] {
      if (alive.lock()) _show_main_tutorial_step();
    });
    return;
  }

  const float s = static_cast<float>(view_->ui_scale());
  const engine::Vec2 view = view_->viewport_size();
  auto font = view_->font();
  view_->ui_tree()->layout();
  Rect t = target->global_rect();
  const Rect cut = clip({t.x - 5 * s, t.y - 5 * s, t.w + 10 * s, t.h + 10 * s}, view);

  if (!control_alive(state_.main_tutorial_overlay)) {
    state_.main_tutorial_overlay = view_->ui_root()->add<Control>("MainTutorialOverlay");
    state_.main_tutorial_overlay->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
    // Touches on the spotlight do not reach the target either.
    state_.main_tutorial_overlay->mouse_filter = MouseFilter::STOP;
  }
  Control* overlay = state_.main_tutorial_overlay;
  overlay->clear_children();
  view_->ui_root()->move_child(overlay, view_->ui_root()->child_count() - 1);

  // Four dark sides around the cut-out.
  const std::array<Rect, 4> shades = {{
      {0, 0, view.x, cut.y},
      {0, cut.y + cut.h, view.x, view.y - (cut.y + cut.h)},
      {0, cut.y, cut.x, cut.h},
      {cut.x + cut.w, cut.y, view.x - (cut.x + cut.w), cut.h},
  }};
  const std::array<const char*, 4> shade_names = {"ShadeTop", "ShadeBottom", "ShadeLeft", "ShadeRight"};
  for (std::size_t i = 0; i < shades.size(); ++i) {
    auto* shade = overlay->add<Panel>(shade_names[i]);
    shade->style = view_->flat_style({0, 0, 0, 0.8f}, {0, 0, 0, 0}, 0, 0);
    shade->mouse_filter = MouseFilter::STOP;
    place(shade, shades[i]);
  }
  auto* border = overlay->add<PulsingBorder>("SpotlightBorder");
  border->style = view_->flat_style({0, 0, 0, 0}, {0.4f, 1.0f, 0.4f, 1}, 4 * s, 0);
  border->mouse_filter = MouseFilter::IGNORE;
  place(border, cut);

  // The card.
  auto* card = overlay->add<PanelContainer>("TutorialCard");
  card->style = view_->flat_style({0.08f, 0.1f, 0.08f, 0.97f}, {0.4f, 1.0f, 0.4f, 1}, 3 * s, 15 * s);
  auto* margin = card->add<MarginContainer>("TutorialMargin");
  margin->margin_left = margin->margin_right = margin->margin_top = margin->margin_bottom = 20 * s;
  auto* column = margin->add<VBox>("TutorialColumn");
  column->separation = 12 * s;
  auto* counter = column->add<Label>(
      "TutorialCounter", std::to_string(state_.main_tutorial_step + 1) + "/" + std::to_string(MAIN_TUTORIAL_STEPS));
  counter->font = font;
  counter->font_size = 18 * s;
  counter->font_color = {0.6f, 0.6f, 0.6f, 1};
  counter->horizontal_alignment = HAlign::RIGHT;
  auto* text = column->add<Label>("TutorialText", view_->tr(step.text_key));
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
    b->set_all_styles(view_->flat_style(bg, {1, 1, 1, 0.35f}, 1, 10 * s));
    b->style_disabled = b->style_normal;
    b->style_disabled.bg.a *= 0.5f;
    b->font_color = b->font_hover_color = b->font_pressed_color = {1, 1, 1, 1};
    return b;
  };
  std::weak_ptr<bool> alive = state_._onboarding_alive;
  auto* ok = button("TutorialOkBtn", "OK", {0.15f, 0.55f, 0.25f, 1});
  ok->pressed.connect([this, ok, alive] {
    hooks_.click();
    ok->disabled = true;
    ++state_.main_tutorial_step;
    hooks_.call_deferred([this, alive] {
      if (alive.lock()) _show_main_tutorial_step();
    });
  });
  auto* skip = button("TutorialSkipBtn", view_->tr("skip_tutorial"), {0.65f, 0.2f, 0.2f, 1});
  skip->pressed.connect([this, skip] {
    hooks_.click();
    skip->disabled = true;
    state_.main_tutorial_step = MAIN_TUTORIAL_STEPS;
    _show_main_tutorial_step();
  });

  // The card's size follows its wrapped text, which needs one layout to know its width.
  place(card, {0, 0, 0, 0});
  view_->ui_tree()->layout();
  view_->ui_tree()->layout();
  const engine::Vec2 size = card->get_minimum_size();
  float x = (view.x - size.x) / 2;
  float y;
  if (std::string_view(step.target) == "material_scroll")
    y = t.y - 50 * s - size.y;
  else if (t.y > view.y / 2)
    y = t.y - 40 * s - size.y;
  else
    y = t.y + t.h + 40 * s;
  y = std::clamp(y, 20 * s, std::max(20 * s, view.y - size.y - 20 * s));
  x = std::clamp(x, 10 * s, std::max(10 * s, view.x - size.x - 10 * s));
  place(card, {x, y, size.x, size.y});
  view_->ui_tree()->layout();
}
