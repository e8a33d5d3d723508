// The lab tutorial: six steps from naming a slot to picking the new material from the menu,
// each shown by dimming everything but the control it is about.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/platform/platform.h"
#include "granul/granul_grid.h"
#include "granul/hud/hud.h"
#include "granul/lab/lab.h"
#include "granul/progress/progress.h"

using namespace engine::ui;

namespace {
constexpr float DIM_ALPHA = 0.85f;
constexpr float PENCIL_RISE = 10.0f;
constexpr double PENCIL_HALF_PERIOD = 0.5;  // seconds up, then as long back down
// The liveness check has to come first, since visible is read through the pointer.
bool alive_and_visible(const Control* c) { return control_alive(c) && c->visible; }
// What each step asks for, in a line.
constexpr std::array<const char*, 6> LAB_TUTORIAL_HINTS = {"LAB_TUT_HINT_1", "LAB_TUT_HINT_2", "LAB_TUT_HINT_3",
                                                           "LAB_TUT_HINT_4", "LAB_TUT_HINT_5", "LAB_TUT_HINT_6"};

// Overlap of two rectangles. When they don't meet, width or height is held at 0 instead of going
// negative, so callers test w and h to find an empty result.
engine::Rect intersect(engine::Rect a, engine::Rect b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Rectangles that cover the screen but for the holes, in bands between the holes' top and
// bottom edges; a piece that continues one of the band above grows into it. One hole gives the
// four pieces above, below, left and right of it.
std::vector<engine::Rect> dim_pieces(engine::Vec2 view, std::vector<engine::Rect> holes) {
  const engine::Rect screen{0, 0, view.x, view.y};
  std::vector<engine::Rect> open;
  // Holes are clipped to the screen so that no band edge falls outside it, and empty ones are
  // dropped. A hidden lab button arrives here as an empty rectangle and leaves no hole.
  for (const engine::Rect& h : holes)
    if (const engine::Rect c = intersect(h, screen); c.w > 0 && c.h > 0) open.push_back(c);
  std::vector<float> ys{0.0f, view.y};
  // With a view 600 high and holes at 100..200 and 500..560, the edges are 0, 100, 200, 500, 560
  // and 600, which makes five bands. No hole starts or ends inside a band, so each band needs just
  // one row of pieces.
  for (const engine::Rect& h : open) ys.insert(ys.end(), {h.y, h.y + h.h});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<engine::Rect> pieces;
  for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
    const float y0 = ys[i], y1 = ys[i + 1];
    std::vector<std::pair<float, float>> spans;
    // The comparisons are strict, so a hole that merely touches a band's edge does not cut into
    // it.
    for (const engine::Rect& h : open)
      if (h.y < y1 && h.y + h.h > y0) spans.emplace_back(h.x, h.x + h.w);
    std::sort(spans.begin(), spans.end());
    float x = 0.0f;
    // Adds one dim stretch of this band, or lengthens a piece that ends exactly where the band
    // starts and has the same x and width. If rounding spoils the match, the stretch becomes a
    // piece of its own and the cover is still complete.
    auto add = [&](float x0, float x1) {
      if (x1 <= x0) return;
      for (engine::Rect& p : pieces)
        if (p.x == x0 && p.w == x1 - x0 && p.y + p.h == y0) {
          p.h = y1 - p.y;
          return;
        }
      pieces.push_back({x0, y0, x1 - x0, y1 - y0});
    };
    // Spans are sorted by left edge, and x is the right end of what the holes have covered so far.
    // With spans 100..300 and 150..200, the second add gets 300..150 and does nothing, and the max
    // keeps x at 300 so the first hole stays open.
    for (const auto& [a, b] : spans) {
      add(x, a);
      x = std::max(x, b);
    }
    // The rest of the band up to the right edge; a band without holes gets its full width here.
    add(x, view.x);
  }
  return pieces;
}
}  // namespace

// The lab takes the new step first, because the highlight reads the step back from it.
void GranulGrid::_set_lab_tutorial_step(int step) {
  lab._set_lab_tutorial_step(step);
  _update_lab_tutorial_highlight();
}

// The control to light for the current step, or null when no step is running. Steps 1 and 6 prefer
// the entry of the selected slot and fall back to a fixed control when the list has none; the slot
// is clamped so that an out-of-range selection still gives a valid index.
Control* GranulGrid::_lab_tutorial_target() const {
  const int sel = std::clamp(lab.lab_selected_slot(), 0, LAB_SLOT_COUNT - 1);
  switch (lab.lab_tutorial_step()) {
    case 1:
      if (Control* field = _ui_list_item("lab_name_edits", sel)) return field;
      return hud._ui("lab_slots_hbox");
    case 2: return hud._ui("lab_col_color");
    case 3: return hud._ui("lab_col_grav");
    case 4: return hud._ui("lab_col_est");
    case 5: return hud._ui("lab_tags_vbox");
    case 6:
      if (Control* entry = _ui_list_item("lab_custom_slots_hud", sel)) return entry;
      return hud._ui("lab_first_custom_slot");
    default: return nullptr;
  }
}

void GranulGrid::_update_lab_tutorial_highlight() {
  // The list holds plain pointers, so each is checked before it is freed, and the list and pencil
  // are cleared at once so that the per-frame pulse does not touch controls on their way out.
  for (Control* c : tutorial_rects)
    if (control_alive(c)) c->queue_free();
  tutorial_rects.clear();
  _lab_pencil = nullptr;
  // Every start, step and end of the tutorial comes through here: while it runs, a phone's
  // back (in the browser too) leaves it.
  engine::platform::set_back_wanted(lab.lab_tutorial_step() != 0);
  auto* scroll = dynamic_cast<ScrollArea*>(hud._ui("lab_scroll"));
  // The deferred part below raises this to lock the panel. It is put back before the early
  // returns, so that ending the tutorial makes the panel draggable again.
  if (scroll) scroll->scroll_deadzone = 25;
  if (lab.lab_tutorial_step() == 0) return;
  Control* target = _lab_tutorial_target();
  if (!target) return;
  if (lab.lab_tutorial_step() == 6 && !alive_and_visible(hud.tools_panel()))
    _on_tools_btn_pressed();  // which runs this again

  // Measured once the layout of this frame has settled.
  const int step = lab.lab_tutorial_step();
  // The call runs later, when the target may be gone or hidden and the step may have moved on, so
  // both are checked again before anything is built. The step is captured by value for that
  // comparison.
  _call_deferred([this, target, step] {
    if (!control_alive(target) || !target->is_visible_in_tree() || !hud.ui_tree() || !control_alive(hud.ui_root())) return;
    if (step != lab.lab_tutorial_step()) return;
    hud.ui_tree()->layout();
    auto* area = dynamic_cast<ScrollArea*>(hud._ui("lab_scroll"));
    // Steps 1 to 5 light controls in the lab's scrolling panel; step 6 lights an entry of the
    // material menu, which needs no scrolling or clipping here.
    const bool in_panel = step >= 1 && step <= 5;
    if (in_panel && area) {
      // The player cannot drag the panel away from the step; it is first brought into view.
      area->scroll_deadzone = 1e9f;
      const engine::Rect ar = area->global_rect(), tr = target->global_rect();
      // Rectangles are in screen units and the scroll position is in the panel's own, so distances
      // are divided by the vertical scale. A zero scale counts as 1 to keep the division valid.
      const float k = area->global_xform().s.y != 0 ? area->global_xform().s.y : 1;
      if (tr.y < ar.y || tr.y + tr.h > ar.y + ar.h) {
        // Puts the target 10 units below the panel's top. With the panel top at 100, the target at
        // 500, scale 2 and scroll 0, this gives 0 + 400 / 2 - 10 = 190. The layout then runs again
        // because the hole is measured from the moved target.
        area->set_scroll({area->scroll.x, area->scroll.y + (tr.y - ar.y) / k - 10});
        hud.ui_tree()->layout();
      }
    }
    const float grow = step == 5 ? 4.0f : 8.0f;
    engine::Rect cut = target->global_rect();
    cut = {cut.x - grow, cut.y - grow, cut.w + 2 * grow, cut.h + 2 * grow};
    if (in_panel) {
      Control* clip = area ? static_cast<Control*>(area) : hud.lab_panel();
      // Without this clip, a target taller than the panel's view would open a hole over things
      // outside the panel.
      if (control_alive(clip)) cut = intersect(cut, clip->global_rect());
    }
    const engine::Vec2 view = _viewport_size();
    // Remembered for the pulse, which rebuilds the highlight when the view no longer has this
    // size.
    _lab_highlight_w = view.x;
    _lab_highlight_h = view.y;
    // The lab button stays in the light too: it is the tutorial's way out at every step.
    const engine::Rect exit = _lab_tutorial_exit_rect();
    int n = 0;
    for (const engine::Rect& r : dim_pieces(view, {cut, exit})) {
      auto* dim = hud.ui_root()->add<Panel>("LabTutorialDim" + std::to_string(n++));
      dim->style = engine::flat_style({0, 0, 0, DIM_ALPHA}, {0, 0, 0, 0}, 0, 0);
      // The dim pieces take the pointer, so presses get through just at the holes.
      dim->mouse_filter = MouseFilter::STOP;
      dim->set_offsets(r.x, r.y, r.x + r.w, r.y + r.h);
      tutorial_rects.push_back(dim);
    }
    if (exit.w > 0 && exit.h > 0) {
      auto* ring = hud.ui_root()->add<Panel>("LabTutorialExitRing");
      ring->style = engine::flat_style({0, 0, 0, 0}, {1.0f, 0.85f, 0.35f, 0.9f}, 3, 0);
      // The ring lies over the lab button and must let presses through to it.
      ring->mouse_filter = MouseFilter::IGNORE;
      ring->set_offsets(exit.x, exit.y, exit.x + exit.w, exit.y + exit.h);
      tutorial_rects.push_back(ring);
    }
    _add_lab_tutorial_hint(step, cut);
    if (step == 1) {
      auto* pencil = hud.ui_root()->add<Label>("LabTutorialPencil", "\xE2\x9C\x8F\xEF\xB8\x8F");  // ✏️
      pencil->font = hud._get_safe_font();
      pencil->font_size = 40;
      pencil->mouse_filter = MouseFilter::IGNORE;
      const float left = cut.x + cut.w / 2 - 20, top = cut.y - 50;
      pencil->set_offsets(left, top, left + 60, top + 60);
      // The pulse moves the pencil from here on, measuring its rise from this resting top.
      _lab_pencil = pencil;
      _lab_pencil_top = top;
      tutorial_rects.push_back(pencil);
    }
  });
}

// The lab button's rectangle with a small margin, or an empty one when the button is not shown, in
// which case there is neither a hole nor a ring for it.
engine::Rect GranulGrid::_lab_tutorial_exit_rect() const {
  Control* btn = hud._ui("lab_btn");
  if (!btn || !btn->is_visible_in_tree()) return {};
  constexpr float GROW = 4.0f;
  engine::Rect r = btn->global_rect();
  r = {r.x - GROW, r.y - GROW, r.w + 2 * GROW, r.h + 2 * GROW};
  // Only the part the category row shows of it.
  if (control_alive(hud.action_scroll())) r = intersect(r, hud.action_scroll()->global_rect());
  return r;
}

void GranulGrid::_add_lab_tutorial_hint(int step, engine::Rect cut) {
  const float s = static_cast<float>(hud._get_ui_scale());
  const engine::Vec2 view = _viewport_size();
  auto font = hud._get_safe_font();
  auto* card = hud.ui_root()->add<PanelContainer>("LabTutorialHint");
  card->style = engine::flat_style({0.1f, 0.08f, 0.14f, 0.96f}, {1.0f, 0.85f, 0.35f, 0.9f}, 2 * s, 10 * s);
  card->content_margin = 10 * s;
  card->mouse_filter = MouseFilter::STOP;
  auto* column = card->add<VBox>("LabTutorialHintColumn");
  column->separation = 4 * s;
  column->mouse_filter = MouseFilter::IGNORE;
  // At scale 1 a view 400 wide gives a card of 360, and a view of 520 or more gives the full 480.
  const float width = std::min(view.x - 40 * s, 480 * s);
  auto line = [&](const std::string& name, const std::string& text, float size, engine::Rgba colour) {
    auto* l = column->add<Label>(name, text);
    l->font = font;
    l->font_size = size * s;
    l->font_color = colour;
    l->autowrap = true;
    l->horizontal_alignment = HAlign::CENTER;
    // The card's two side margins of 10 are taken off, so the wrapped text fills the card without
    // widening it.
    l->custom_minimum_size = {width - 20 * s, 0};
    l->mouse_filter = MouseFilter::IGNORE;
  };
  line("LabTutorialHintText", hud._tr(LAB_TUTORIAL_HINTS[static_cast<std::size_t>(std::clamp(step, 1, 6) - 1)]), 22,
       {1, 1, 1, 1});
  line("LabTutorialHintLeave", hud._tr("LAB_TUT_LEAVE"), 16, {1.0f, 0.85f, 0.35f, 1});
  // The width is set before the layout because the wrapped text's height depends on it; the height
  // is then read from the minimum size.
  card->set_offsets(0, 0, width, 0);
  hud.ui_tree()->layout();
  const engine::Vec2 size = card->get_minimum_size();
  // Above the lit control (clear of step 1's pencil), else under it; never over the HUD.
  const float gap = (step == 1 ? 64.0f : 16.0f);
  // At scale 1 in step 1, with the hole at 300 and a card 100 high, y is 300 - 64 - 100 = 136.
  // With the hole at 100 it would be -64, so the card goes under the hole.
  float y = cut.y - gap - size.y;
  if (y < 10 * s) y = cut.y + cut.h + 16;
  // The inner max keeps the upper bound from dropping below the lower one in a small view, which
  // std::clamp does not allow.
  y = std::clamp(y, 10 * s, std::max(10 * s, view.y - static_cast<float>(hud.cached_hud_height()) - size.y - 10));
  const float x = std::clamp(cut.x + cut.w / 2 - width / 2, 10 * s, std::max(10 * s, view.x - width - 10 * s));
  card->set_offsets(x, y, x + width, y + size.y);
  tutorial_rects.push_back(card);
}

// Returns true when a running tutorial took the key, and false, with nothing changed, when none is
// running.
bool GranulGrid::_leave_lab_tutorial_by_key() {
  if (lab.lab_tutorial_step() == 0) return false;
  // A name being typed is let go of, so the key reaches no hidden field.
  if (hud.ui_tree()) hud.ui_tree()->set_focus(nullptr);
  _on_lab_btn_pressed();
  return true;
}

// Done and step 0 are set first, so the highlight update takes the dimming down and the saved
// state already holds both. The tools panel is closed last, when its handler finds no step
// running.
void GranulGrid::_complete_lab_tutorial() {
  lab._set_lab_tutorial_done(true);
  lab._set_lab_tutorial_step(0);
  _update_lab_tutorial_highlight();
  lab._save_lab_state();
  progress._unlock_achievement("mad_scientist");
  if (alive_and_visible(hud.tools_panel())) _on_tools_btn_pressed();
}

void GranulGrid::_update_lab_tutorial_pulse() {
  // A rebuild empties the list until its deferred part has run, so the check for a filled list
  // keeps a resize from asking for another rebuild on each call in between.
  if (lab.lab_tutorial_step() != 0 && !tutorial_rects.empty()) {
    const engine::Vec2 view = _viewport_size();
    if (view.x != _lab_highlight_w || view.y != _lab_highlight_h) _update_lab_tutorial_highlight();
  }
  const double ms = static_cast<double>(engine::platform::ticks_msec());
  // Swings between 0.85 and 1.15, one full wave in about 1.57 seconds.
  const float pulse = static_cast<float>(1.0 + 0.15 * std::sin(0.004 * ms));
  for (int i = 0; i < LAB_SLOT_COUNT; ++i) {
    Control* field = _ui_list_item("lab_name_edits", i);
    if (!field) continue;
    // Fields other than the selected one are set back to 1 as well, so a pulse ends cleanly when
    // the step or the slot changes. The pivot is the centre, so the field swells in place.
    const float k = lab.lab_tutorial_step() == 1 && i == lab.lab_selected_slot() ? pulse : 1.0f;
    field->pivot_offset = {field->size.x / 2, field->size.y / 2};
    field->scale = {k, k};
  }
  if (lab.lab_tutorial_step() == 1 && control_alive(_lab_pencil)) {
    // At 750 ms the phase is 1.5, halfway back down, so up is 0.5 and the pencil stands 5 above
    // its resting top.
    const double phase = std::fmod(ms / 1000.0, 2 * PENCIL_HALF_PERIOD) / PENCIL_HALF_PERIOD;  // 0..2
    const double up = phase < 1 ? engine::ui::ease(Trans::SINE, Ease::IN_OUT, phase)
                                : 1 - engine::ui::ease(Trans::SINE, Ease::IN_OUT, phase - 1);
    const float top = _lab_pencil_top - PENCIL_RISE * static_cast<float>(up);
    // The bottom shifts by the same amount as the top and must go first, while offset_top still
    // holds the old value; otherwise the pencil's height would change.
    _lab_pencil->offset_bottom += top - _lab_pencil->offset_top;
    _lab_pencil->offset_top = top;
  }
}
