/*
 * Sizes and places the visible children of row, column, grid, flow, margin and centring
 * containers. minimum_content_size reports what the children need, and layout_children measures
 * them again to divide the size the container was given. Slots go through fit_child, which applies
 * the size flags; only centring calls place_child directly. Hidden children are left out of both
 * steps and take no separation. Settings that steer placement are also written to the LayoutKey,
 * after those of Control.
 */
#include "engine/ui/containers.h"

#include <algorithm>
#include <numeric>

namespace engine::ui {

namespace {
// Fill wins over a shrink flag and gives the slot's length even when that is below min. For a slot
// at 10 of length 100 and a min of 40, centring gives position 40 and the end gives 70.
void fit_axis(int flags, float slot_pos, float slot_len, float min, float& pos, float& len) {
  if (flags & SIZE_FILL) {
    pos = slot_pos;
    len = slot_len;
  } else if (flags & SIZE_SHRINK_CENTER) {
    len = min;
    pos = slot_pos + (slot_len - min) / 2;
  } else if (flags & SIZE_SHRINK_END) {
    len = min;
    pos = slot_pos + slot_len - min;
  } else {
    len = min;
    pos = slot_pos;
  }
}

std::vector<Control*> visible_children(const Control& c) {
  std::vector<Control*> out;
  for (const auto& ch : c.children())
    if (ch->visible) out.push_back(ch.get());
  return out;
}
}  // namespace

void Container::fit_child(Control& c, Rect slot) {
  Vec2 m = c.get_minimum_size();
  Rect r;
  fit_axis(c.size_flags_horizontal, slot.x, slot.w, m.x, r.x, r.w);
  fit_axis(c.size_flags_vertical, slot.y, slot.h, m.y, r.y, r.h);
  place_child(c, r);
}

// ---- boxes ----

Vec2 BoxContainer::minimum_content_size() const {
  Vec2 m{};
  auto kids = visible_children(*this);
  for (Control* c : kids) {
    Vec2 cm = c->get_minimum_size();
    if (vertical) {
      m.y += cm.y;
      m.x = std::max(m.x, cm.x);
    } else {
      m.x += cm.x;
      m.y = std::max(m.y, cm.y);
    }
  }
  // Gaps lie between children only: minimums 20, 30 and 10 with separation 4 give 60 + 8 = 68.
  // Without the empty case, the unsigned size() - 1 would wrap to a huge number.
  float seps = kids.empty() ? 0 : separation * static_cast<float>(kids.size() - 1);
  (vertical ? m.y : m.x) += seps;
  return m;
}

void BoxContainer::add_layout_inputs(LayoutKey& k) const {
  Control::add_layout_inputs(k);
  // room and commit must be given the number of words written, so a new setting raises both.
  std::uint32_t* w = k.room(3);
  w[0] = vertical ? 1u : 0u;
  LayoutKey::put(w + 1, separation);
  w[2] = static_cast<std::uint32_t>(alignment);
  k.commit(3);
}

void BoxContainer::layout_children() {
  auto kids = visible_children(*this);
  if (kids.empty()) return;
  const float total = vertical ? size.y : size.x;
  std::vector<float> len(kids.size());
  float used = separation * static_cast<float>(kids.size() - 1);
  float stretch = 0;
  for (std::size_t i = 0; i < kids.size(); ++i) {
    Vec2 cm = kids[i]->get_minimum_size();
    len[i] = vertical ? cm.y : cm.x;
    used += len[i];
    int flags = vertical ? kids[i]->size_flags_vertical : kids[i]->size_flags_horizontal;
    if (flags & SIZE_EXPAND) stretch += kids[i]->size_flags_stretch_ratio;
  }
  // In a box that is too small, the children keep their minimums and run past its end.
  float extra = std::max(0.0f, total - used);
  float start = 0;
  // Expanding children take up all the spare room, so alignment counts only without them. With
  // size 208, separation 4, minimums 40 and 64 and ratios 1 and 3, used is 108, extra is 100, and
  // the lengths become 65 and 139.
  if (stretch > 0) {
    // Hand out the room in proportion; a child never drops below its minimum.
    for (std::size_t i = 0; i < kids.size(); ++i) {
      int flags = vertical ? kids[i]->size_flags_vertical : kids[i]->size_flags_horizontal;
      if (flags & SIZE_EXPAND) len[i] += extra * kids[i]->size_flags_stretch_ratio / stretch;
    }
  } else if (alignment == BoxAlign::CENTER) {
    start = extra / 2;
  } else if (alignment == BoxAlign::END) {
    start = extra;
  }
  float at = start;
  for (std::size_t i = 0; i < kids.size(); ++i) {
    Rect slot = vertical ? Rect{0, at, size.x, len[i]} : Rect{at, 0, len[i], size.y};
    fit_child(*kids[i], slot);
    at += len[i] + separation;
  }
}

// ---- grid ----

void GridContainer::measure(std::vector<float>& col_w, std::vector<float>& row_h, std::vector<bool>& col_x,
                            std::vector<bool>& row_x) const {
  auto kids = visible_children(*this);
  int cols = std::max(1, columns);
  // Rounds up: 7 children in 3 columns need 9 / 3 = 3 rows, and no children need 0.
  int rows = static_cast<int>((kids.size() + cols - 1) / cols);
  col_w.assign(cols, 0);
  row_h.assign(rows, 0);
  col_x.assign(cols, false);
  row_x.assign(rows, false);
  for (std::size_t i = 0; i < kids.size(); ++i) {
    int c = static_cast<int>(i) % cols, r = static_cast<int>(i) / cols;
    Vec2 m = kids[i]->get_minimum_size();
    col_w[c] = std::max(col_w[c], m.x);
    row_h[r] = std::max(row_h[r], m.y);
    if (kids[i]->size_flags_horizontal & SIZE_EXPAND) col_x[c] = true;
    if (kids[i]->size_flags_vertical & SIZE_EXPAND) row_x[r] = true;
  }
  // With fewer children than columns only the used columns count.
  if (kids.size() < static_cast<std::size_t>(cols)) {
    // Unused columns would otherwise add separations to the width. Without children both vectors
    // end up empty, which layout_children tests for.
    col_w.resize(kids.size());
    col_x.resize(kids.size());
  }
}

void GridContainer::add_layout_inputs(LayoutKey& k) const {
  Control::add_layout_inputs(k);
  std::uint32_t* w = k.room(3);
  w[0] = static_cast<std::uint32_t>(columns);
  LayoutKey::put(w + 1, h_separation);
  LayoutKey::put(w + 2, v_separation);
  k.commit(3);
}

Vec2 GridContainer::minimum_content_size() const {
  std::vector<float> cw, rh;
  std::vector<bool> cx, rx;
  measure(cw, rh, cx, rx);
  // The 1.0f makes this a float subtraction, so an empty list gives -1, which max turns into 0.
  float w = std::accumulate(cw.begin(), cw.end(), 0.0f) + h_separation * std::max(0.0f, cw.size() - 1.0f);
  float h = std::accumulate(rh.begin(), rh.end(), 0.0f) + v_separation * std::max(0.0f, rh.size() - 1.0f);
  return {w, h};
}

void GridContainer::layout_children() {
  std::vector<float> cw, rh;
  std::vector<bool> cx, rx;
  measure(cw, rh, cx, rx);
  if (cw.empty()) return;
  // Expanding columns or rows share the spare room equally; stretch ratios play no part in a grid.
  // With 100 used of 160, two expanding columns gain 30 each.
  auto share = [](std::vector<float>& len, const std::vector<bool>& expand, float total, float sep) {
    float used = std::accumulate(len.begin(), len.end(), 0.0f) + sep * std::max(0.0f, len.size() - 1.0f);
    int n = static_cast<int>(std::count(expand.begin(), expand.end(), true));
    if (n == 0 || total <= used) return;
    float add = (total - used) / static_cast<float>(n);
    for (std::size_t i = 0; i < len.size(); ++i)
      if (expand[i]) len[i] += add;
  };
  share(cw, cx, size.x, h_separation);
  share(rh, rx, size.y, v_separation);
  auto kids = visible_children(*this);
  int cols = std::max(1, columns);
  float y = 0;
  for (std::size_t r = 0; r < rh.size(); ++r) {
    float x = 0;
    for (std::size_t c = 0; c < cw.size(); ++c) {
      // Must number the children as measure does. The full column count is right even when cw is
      // shorter, since cw is cut only when there is a single row.
      std::size_t i = r * cols + c;
      if (i >= kids.size()) break;
      fit_child(*kids[i], Rect{x, y, cw[c], rh[r]});
      x += cw[c] + h_separation;
    }
    y += rh[r] + v_separation;
  }
}

// ---- flow ----

std::vector<std::vector<Control*>> FlowContainer::lines_for(float width, float* height) const {
  std::vector<std::vector<Control*>> lines;
  float line_w = 0, h = 0, line_h = 0;
  for (Control* c : visible_children(*this)) {
    Vec2 m = c->get_minimum_size();
    // The first child of a line is taken whatever its width, so a too wide one can't leave an
    // empty line. At width 100 and separation 4, widths 40 and 50 make 94; a third of 30 would
    // make 128 and wraps.
    if (!lines.empty() && !lines.back().empty() && line_w + h_separation + m.x > width) {
      h += line_h + v_separation;
      lines.emplace_back();
      line_w = 0;
      line_h = 0;
    }
    if (lines.empty()) lines.emplace_back();
    line_w += (lines.back().empty() ? 0 : h_separation) + m.x;
    line_h = std::max(line_h, m.y);
    lines.back().push_back(c);
  }
  if (height) *height = lines.empty() ? 0 : h + line_h;
  return lines;
}

Vec2 FlowContainer::minimum_content_size() const {
  // As wide as the widest child; as high as the wrapping at the current width needs.
  float w = 0;
  for (Control* c : visible_children(*this)) w = std::max(w, c->get_minimum_size().x);
  float h = 0;
  // The height depends on the width from the last layout, so Control::layout must forget kept
  // minimums when a size changes.
  lines_for(std::max(size.x, w), &h);
  return {w, h};
}

void FlowContainer::add_layout_inputs(LayoutKey& k) const {
  Control::add_layout_inputs(k);
  std::uint32_t* w = k.room(3);
  LayoutKey::put(w, h_separation);
  LayoutKey::put(w + 1, v_separation);
  w[2] = static_cast<std::uint32_t>(alignment);
  k.commit(3);
}

void FlowContainer::layout_children() {
  float h = 0;
  auto lines = lines_for(size.x, &h);
  float y = 0;
  for (auto& line : lines) {
    float used = h_separation * static_cast<float>(line.size() - 1), lh = 0, stretch = 0;
    for (Control* c : line) {
      Vec2 m = c->get_minimum_size();
      used += m.x;
      lh = std::max(lh, m.y);
      if (c->size_flags_horizontal & SIZE_EXPAND) stretch += c->size_flags_stretch_ratio;
    }
    float extra = std::max(0.0f, size.x - used);
    // Decided line by line: expanding children may fill one line while the next is centred.
    float x = stretch > 0 ? 0 : alignment == BoxAlign::CENTER ? extra / 2 : alignment == BoxAlign::END ? extra : 0;
    for (Control* c : line) {
      float w = c->get_minimum_size().x;
      if (stretch > 0 && (c->size_flags_horizontal & SIZE_EXPAND)) w += extra * c->size_flags_stretch_ratio / stretch;
      fit_child(*c, Rect{x, y, w, lh});
      x += w + h_separation;
    }
    y += lh + v_separation;
  }
}

// ---- margin and centre ----

Vec2 MarginContainer::minimum_content_size() const {
  // Children share one area, so the largest on each axis counts, not the sum.
  Vec2 m{};
  for (Control* c : visible_children(*this)) {
    Vec2 cm = c->get_minimum_size();
    m.x = std::max(m.x, cm.x);
    m.y = std::max(m.y, cm.y);
  }
  // Margins count even without a visible child: 8 on each side gives 16 by 16.
  return {m.x + margin_left + margin_right, m.y + margin_top + margin_bottom};
}

void MarginContainer::add_layout_inputs(LayoutKey& k) const {
  Control::add_layout_inputs(k);
  std::uint32_t* w = k.room(4);
  LayoutKey::put(w, margin_left);
  LayoutKey::put(w + 1, margin_top);
  LayoutKey::put(w + 2, margin_right);
  LayoutKey::put(w + 3, margin_bottom);
  k.commit(4);
}

void MarginContainer::layout_children() {
  Rect inner{margin_left, margin_top, std::max(0.0f, size.x - margin_left - margin_right),
             std::max(0.0f, size.y - margin_top - margin_bottom)};
  for (Control* c : visible_children(*this)) fit_child(*c, inner);
}

Vec2 CenterContainer::minimum_content_size() const {
  Vec2 m{};
  for (Control* c : visible_children(*this)) {
    Vec2 cm = c->get_minimum_size();
    m.x = std::max(m.x, cm.x);
    m.y = std::max(m.y, cm.y);
  }
  return m;
}

void CenterContainer::layout_children() {
  for (Control* c : visible_children(*this)) {
    Vec2 m = c->get_minimum_size();
    // Size flags have no effect here. A child larger than the container overhangs evenly: width 80
    // in 50 starts at -15.
    place_child(*c, Rect{(size.x - m.x) / 2, (size.y - m.y) / 2, m.x, m.y});
  }
}

}  // namespace engine::ui
