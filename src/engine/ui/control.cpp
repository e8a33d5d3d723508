/*
 * Keeps the tree of controls, places children by anchors, remembers minimum sizes during a layout
 * pass and draws the result. Parents own their children, which point back with a plain pointer;
 * freed controls wait in a static list until flush_freed_controls destroys them. layout stores a
 * control's rectangle and screen transform before it places the children, and draw later uses that
 * transform. The static state has no locks, so all of this belongs on one thread.
 */
#include "engine/ui/control.h"

#include <algorithm>
#include <unordered_map>

namespace engine::ui {

namespace {
// Address -> identity number of every control that exists.
std::unordered_map<const Control*, std::uint64_t>& live_controls() {
  static std::unordered_map<const Control*, std::uint64_t> map;
  return map;
}
std::uint64_t next_control_uid() {
  static std::uint64_t last = 0;
  return ++last;
}
// Owns detached controls until the next flush, so one that frees itself from its own method stays
// alive until then.
std::vector<std::unique_ptr<Control>>& freed_controls() {
  static std::vector<std::unique_ptr<Control>> list;
  return list;
}
}  // namespace

// Compares the address without reading through it. A newer control at the same address counts as
// alive too; the uid overload tells them apart, as numbers are not reused.
bool control_alive(const Control* c) { return c && live_controls().count(c) > 0; }

bool control_alive(const Control* c, std::uint64_t uid) {
  if (!c) return false;
  const auto it = live_controls().find(c);
  return it != live_controls().end() && it->second == uid;
}

void flush_freed_controls() {
  // Destroying a control may free more; loop until nothing is left.
  while (!freed_controls().empty()) {
    // The batch leaves the shared list before any destructor runs, since a tree_exiting handler
    // may queue more controls and would otherwise change the vector being cleared.
    auto batch = std::move(freed_controls());
    freed_controls().clear();
    batch.clear();
  }
}

StyleBox scaled_style(const StyleBox& s, float k) {
  StyleBox o = s;
  o.border_left *= k;
  o.border_top *= k;
  o.border_right *= k;
  o.border_bottom *= k;
  o.radius_tl *= k;
  o.radius_tr *= k;
  o.radius_br *= k;
  o.radius_bl *= k;
  o.shadow_size *= k;
  o.shadow_offset = {s.shadow_offset.x * k, s.shadow_offset.y * k};
  return o;
}

StyleBox modulated_style(const StyleBox& s, Rgba m) {
  StyleBox o = s;
  o.bg = s.bg * m;
  o.border_color = s.border_color * m;
  o.shadow_color = s.shadow_color * m;
  return o;
}

Control::Control(std::string n) : name(std::move(n)), uid_(next_control_uid()) { live_controls()[this] = uid_; }

Control::~Control() {
  // Listeners run while the children still exist, but the derived parts are already destroyed. The
  // children go next, while this control still counts as alive.
  tree_exiting.emit();
  children_.clear();
  live_controls().erase(this);
}

Control* Control::add_child(std::unique_ptr<Control> child) {
  if (!child) return nullptr;
  if (child->parent_) {
    // Already owned elsewhere: refuse rather than own it twice.
    return nullptr;
  }
  child->parent_ = this;
  children_.push_back(std::move(child));
  // Stays valid when the vector grows, because only the unique_ptrs move.
  return children_.back().get();
}

std::unique_ptr<Control> Control::remove_child(Control* c) {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->get() == c) {
      std::unique_ptr<Control> out = std::move(*it);
      children_.erase(it);
      out->parent_ = nullptr;
      return out;
    }
  }
  return nullptr;
}

void Control::queue_free() {
  if (parent_) {
    if (auto self = parent_->remove_child(this)) freed_controls().push_back(std::move(self));
  }
  // The freed list now owns this control, so the member can still be written. A control without a
  // parent is only hidden, not queued.
  visible = false;
}

void Control::clear_children() {
  auto old = std::move(children_);
  children_.clear();
  for (auto& c : old) {
    c->parent_ = nullptr;
    c->visible = false;
    freed_controls().push_back(std::move(c));
  }
}

void Control::move_child(Control* c, int index) {
  auto it = std::find_if(children_.begin(), children_.end(), [c](const auto& p) { return p.get() == c; });
  if (it == children_.end()) return;
  auto owned = std::move(*it);
  children_.erase(it);
  // The index counts places after the removal: moving A to 2 in A, B, C, D gives B, C, A, D.
  // Out-of-range values go to the nearest end.
  index = std::clamp(index, 0, static_cast<int>(children_.size()));
  children_.insert(children_.begin() + index, std::move(owned));
}

int Control::index_in_parent() const {
  if (!parent_) return -1;
  for (int i = 0; i < parent_->child_count(); ++i)
    if (parent_->children_[i].get() == this) return i;
  return -1;
}

// Direct children are tried before any deeper level, so a near match wins over one buried in an
// earlier sibling.
Control* Control::find(std::string_view n) const {
  for (const auto& c : children_)
    if (c->name == n) return c.get();
  for (const auto& c : children_)
    if (Control* r = c->find(n)) return r;
  return nullptr;
}

bool Control::is_ancestor_of(const Control* other) const {
  for (const Control* p = other ? other->parent_ : nullptr; p; p = p->parent_)
    if (p == this) return true;
  return false;
}

// Anchors are fractions of the parent's size. The offsets stay as they were.
void Control::set_anchors_preset(AnchorPreset p) {
  switch (p) {
    case AnchorPreset::TOP_LEFT:
      anchor_left = anchor_right = 0;
      anchor_top = anchor_bottom = 0;
      break;
    case AnchorPreset::TOP_RIGHT:
      anchor_left = anchor_right = 1;
      anchor_top = anchor_bottom = 0;
      break;
    case AnchorPreset::BOTTOM_LEFT:
      anchor_left = anchor_right = 0;
      anchor_top = anchor_bottom = 1;
      break;
    case AnchorPreset::BOTTOM_RIGHT:
      anchor_left = anchor_right = 1;
      anchor_top = anchor_bottom = 1;
      break;
    case AnchorPreset::CENTER:
      anchor_left = anchor_right = 0.5f;
      anchor_top = anchor_bottom = 0.5f;
      break;
    case AnchorPreset::TOP_WIDE:
      anchor_left = 0;
      anchor_right = 1;
      anchor_top = anchor_bottom = 0;
      break;
    case AnchorPreset::BOTTOM_WIDE:
      anchor_left = 0;
      anchor_right = 1;
      anchor_top = anchor_bottom = 1;
      break;
    case AnchorPreset::CENTER_BOTTOM:
      anchor_left = anchor_right = 0.5f;
      anchor_top = anchor_bottom = 1;
      break;
    case AnchorPreset::FULL_RECT:
      anchor_left = anchor_top = 0;
      anchor_right = anchor_bottom = 1;
      break;
  }
}

void Control::set_anchors_and_offsets_preset(AnchorPreset p) {
  set_anchors_preset(p);
  Vec2 m = get_minimum_size();
  // A stretched axis gets zero offsets, the others a span of the minimum size measured now. For
  // BOTTOM_RIGHT with a minimum of 80 by 20, left is -80, top is -20, and right and bottom are 0.
  auto axis = [](float a0, float a1, float min, float& o0, float& o1) {
    if (a0 != a1) {
      o0 = o1 = 0;
    } else if (a0 == 0.5f) {
      o0 = -min / 2;
      o1 = min / 2;
    } else if (a0 == 1.0f) {
      o0 = -min;
      o1 = 0;
    } else {
      o0 = 0;
      o1 = min;
    }
  };
  axis(anchor_left, anchor_right, m.x, offset_left, offset_right);
  axis(anchor_top, anchor_bottom, m.y, offset_top, offset_bottom);
}

void Control::set_offsets(float l, float t, float r, float b) {
  offset_left = l;
  offset_top = t;
  offset_right = r;
  offset_bottom = b;
}

namespace {
// The layout pass in progress (0: none), and the last one begun. The interface runs on one thread.
std::uint64_t g_layout_pass = 0;
std::uint64_t g_last_layout_pass = 0;
bool g_layout_memo = true;
}  // namespace

void set_layout_memo(bool on) { g_layout_memo = on; }

// Each pass takes a fresh number, so minimums kept by an earlier or outer pass don't match it; 0
// turns keeping off. The destructor restores the outer number, so passes must end in reverse
// order.
LayoutPass::LayoutPass() : outer_(g_layout_pass) { g_layout_pass = g_layout_memo ? ++g_last_layout_pass : 0; }
LayoutPass::~LayoutPass() { g_layout_pass = outer_; }

Vec2 Control::get_minimum_size() const {
  // However many ancestors ask, a control is measured once per pass unless layout resets its mark.
  // A content change in between goes unseen.
  if (g_layout_pass != 0 && min_kept_pass_ == g_layout_pass) return min_kept_;
  Vec2 c = minimum_content_size();
  const Vec2 m{std::max(custom_minimum_size.x, c.x), std::max(custom_minimum_size.y, c.y)};
  if (g_layout_pass != 0) {
    min_kept_ = m;
    min_kept_pass_ = g_layout_pass;
  }
  return m;
}

void LayoutKey::add_text(std::string_view t) {
  // Rounds up to whole words: 5 bytes take 2, plus one for the length.
  const std::size_t n = (t.size() + 3) / 4;
  std::uint32_t* w = room(n + 1);
  w[0] = static_cast<std::uint32_t>(t.size());
  if (n > 0) {
    // Must come before the copy, which fills part of this word; leftovers would make equal texts
    // give different keys.
    w[n] = 0;  // the last word's unused bytes
    std::memcpy(w + 1, t.data(), t.size());
  }
  commit(n + 1);
}

void Control::add_layout_inputs(LayoutKey& k) const {
  // Each Vec2 takes two words, hence the steps from 11 to 13 and from 17 to 19.
  std::uint32_t* w = k.room(25);
  w[0] = static_cast<std::uint32_t>(uid_);
  w[1] = static_cast<std::uint32_t>(uid_ >> 32);
  w[2] = static_cast<std::uint32_t>(children_.size());
  LayoutKey::put(w + 3, anchor_left);
  LayoutKey::put(w + 4, anchor_top);
  LayoutKey::put(w + 5, anchor_right);
  LayoutKey::put(w + 6, anchor_bottom);
  LayoutKey::put(w + 7, offset_left);
  LayoutKey::put(w + 8, offset_top);
  LayoutKey::put(w + 9, offset_right);
  LayoutKey::put(w + 10, offset_bottom);
  LayoutKey::put(w + 11, custom_minimum_size);
  w[13] = static_cast<std::uint32_t>(size_flags_horizontal);
  w[14] = static_cast<std::uint32_t>(size_flags_vertical);
  LayoutKey::put(w + 15, size_flags_stretch_ratio);
  w[16] = visible ? 1u : 0u;
  LayoutKey::put(w + 17, scale);
  LayoutKey::put(w + 19, pivot_offset);
  // Where the last pass left it (the screen transform too, which only a pass writes).
  LayoutKey::put(w + 21, position);
  LayoutKey::put(w + 23, size);
  k.commit(25);
}

bool Control::has_point(Vec2 p) const { return global_rect().contains(p); }

namespace {
float g_touch_target = 0.0f;
}  // namespace

void set_touch_target(float size) { g_touch_target = size > 0.0f ? size : 0.0f; }
float touch_target() { return g_touch_target; }

Rect Control::touch_rect() const {
  Rect r{0, 0, size.x, size.y};
  if (!grows_hit_area() || g_touch_target <= 0.0f) return r;
  const Xform& xf = global_xform();
  // Dividing by the scale turns the target into local units. With a target of 44 at scale 1, a 30
  // by 60 control grows by 7 on the left and right only; at scale 2 the target is 22 and nothing
  // grows.
  const float gx = xf.s.x > 0 ? std::max(0.0f, g_touch_target / xf.s.x - size.x) / 2 : 0.0f;
  const float gy = xf.s.y > 0 ? std::max(0.0f, g_touch_target / xf.s.y - size.y) / 2 : 0.0f;
  return {-gx, -gy, size.x + 2 * gx, size.y + 2 * gy};
}

bool Control::is_visible_in_tree() const {
  for (const Control* c = this; c; c = c->parent_)
    if (!c->visible) return false;
  return true;
}

Rect Control::anchored_rect(const Control& c, Vec2 ps) const {
  Vec2 m = c.get_minimum_size();
  auto axis = [](float a0, float a1, float o0, float o1, float extent, float min, float& pos, float& len) {
    // In an extent of 300, anchors of 0.5 with offsets -40 and 40 give 110 to 190; a minimum of
    // 100 then widens that to 100 to 200.
    float lo = a0 * extent + o0, hi = a1 * extent + o1;
    len = hi - lo;
    pos = lo;
    if (len < min) {
      // Grows past its anchors: both ways when centred, else away from its start.
      if (a0 == 0.5f && a1 == 0.5f) pos -= (min - len) / 2;
      len = min;
    }
  };
  Rect r;
  axis(c.anchor_left, c.anchor_right, c.offset_left, c.offset_right, ps.x, m.x, r.x, r.w);
  axis(c.anchor_top, c.anchor_bottom, c.offset_top, c.offset_bottom, ps.y, m.y, r.y, r.h);
  return r;
}

void Control::layout(Rect r, const Xform& parent_xform) {
  position = {r.x, r.y};
  const Vec2 new_size{std::max(0.0f, r.w), std::max(0.0f, r.h)};
  // A minimum may depend on the size, as a flow container's height does on its width, so the kept
  // ones here and in all ancestors are dropped before the children are placed.
  if (new_size.x != size.x || new_size.y != size.y)
    for (const Control* c = this; c; c = c->parent_) c->min_kept_pass_ = 0;
  size = new_size;
  // Translate, then scale about the pivot.
  Xform local{{r.x + pivot_offset.x * (1 - scale.x), r.y + pivot_offset.y * (1 - scale.y)}, scale};
  // The pivot keeps its place: with r.x 10, pivot 50 and scale 2 the origin is -40, and -40 + 2 *
  // 50 is again 10 + 50.
  xform_ = parent_xform.then(local);
  layout_children();
}

void Control::layout_children() {
  // Hidden children are placed too, so their rectangles are right the moment they show.
  for (auto& c : children_) place_child(*c, anchored_rect(*c, size));
}

void Control::draw(Canvas& canvas, const Rgba& inherited) {
  if (!visible) return;
  Rgba mod = inherited * modulate;
  if (mod.a <= 0.0f) return;
  // self_modulate colours this control alone; the children inherit mod without it.
  DrawContext ctx{canvas, xform_, mod * self_modulate};
  draw_self(ctx);
  // Asked once so that push and pop stay paired. The clip starts after draw_self and bounds the
  // children only.
  bool clip = clips_children();
  if (clip) canvas.push_clip(global_rect());
  for (const auto& c : children_) c->draw(canvas, mod);
  if (clip) canvas.pop_clip();
}

}  // namespace engine::ui
