#pragma once
// Retained interface controls in the style of a scene tree: every control is owned by its parent,
// found by name, laid out from anchors and offsets (or by its container), drawn parent first.
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/gfx/canvas.h"
#include "engine/ui/signal.h"

namespace engine::ui {

// How a control takes the pointer: STOP keeps it, PASS lets it go on to its parents, IGNORE
// never takes it (its children still can).
enum class MouseFilter { STOP, PASS, IGNORE };

enum SizeFlags : int {
  SIZE_SHRINK_BEGIN = 0,
  SIZE_FILL = 1,
  SIZE_EXPAND = 2,
  SIZE_EXPAND_FILL = 3,
  SIZE_SHRINK_CENTER = 4,
  SIZE_SHRINK_END = 8,
};

enum class AnchorPreset {
  TOP_LEFT,
  TOP_RIGHT,
  BOTTOM_LEFT,
  BOTTOM_RIGHT,
  CENTER,
  TOP_WIDE,
  BOTTOM_WIDE,
  CENTER_BOTTOM,
  FULL_RECT,
};

enum class PointerKind { DOWN, MOVE, UP };

struct PointerEvent {
  PointerKind kind = PointerKind::DOWN;
  Vec2 screen{};  // screen position
  Vec2 local{};   // in the receiving control's own coordinates
  bool handled = false;
};

// Screen transform of a control: screen = t + s * local.
struct Xform {
  Vec2 t{};
  Vec2 s{1, 1};
  Vec2 apply(Vec2 p) const { return {t.x + s.x * p.x, t.y + s.y * p.y}; }
  Rect apply(Rect r) const { return {t.x + s.x * r.x, t.y + s.y * r.y, s.x * r.w, s.y * r.h}; }
  Vec2 inverse(Vec2 p) const { return {s.x != 0 ? (p.x - t.x) / s.x : 0, s.y != 0 ? (p.y - t.y) / s.y : 0}; }
  Xform then(const Xform& child) const { return {apply(child.t), {s.x * child.s.x, s.y * child.s.y}}; }
};

// What a control's draw sees: the canvas, its transform and the inherited colour multiplier.
struct DrawContext {
  Canvas& canvas;
  Xform xf;
  Rgba modulate;
  Rect rect(Rect local) const { return xf.apply(local); }
  float scale() const { return xf.s.x; }
};

StyleBox scaled_style(const StyleBox& style, float k);
StyleBox modulated_style(const StyleBox& style, Rgba m);

using MetaValue = std::variant<bool, std::int64_t, double, std::string>;

class UiRoot;

// What a layout pass reads, as words compared bit for bit: every control's layout inputs and
// where the last pass left it (see UiRoot::layout). Read every frame, so written without a
// capacity check per word: a control asks for room first (reserve), then adds at most that.
class LayoutKey {
 public:
  void clear() { n_ = 0; }
  // Room for `count` words, filled by the caller through put(), then kept by commit(count).
  std::uint32_t* room(std::size_t count) {
    if (n_ + count > words_.size()) words_.resize(2 * (n_ + count));
    return words_.data() + n_;
  }
  void commit(std::size_t count) { n_ += count; }
  static void put(std::uint32_t* w, float f) { std::memcpy(w, &f, sizeof f); }
  static void put(std::uint32_t* w, Vec2 v) {
    put(w, v.x);
    put(w + 1, v.y);
  }
  static void put(std::uint32_t* w, const StyleBox& s) {  // the borders: what it takes of the room
    put(w, s.border_left);
    put(w + 1, s.border_top);
    put(w + 2, s.border_right);
    put(w + 3, s.border_bottom);
  }
  static void put(std::uint32_t* w, const void* p) {
    const auto v = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
    w[0] = static_cast<std::uint32_t>(v);
    w[1] = static_cast<std::uint32_t>(v >> 32);
  }
  // Its length and bytes.
  void add_text(std::string_view t);
  bool operator==(const LayoutKey& o) const {
    return n_ == o.n_ && (n_ == 0 || std::memcmp(words_.data(), o.words_.data(), n_ * sizeof(std::uint32_t)) == 0);
  }

 private:
  std::vector<std::uint32_t> words_;
  std::size_t n_ = 0;
};

class Control {
 public:
  explicit Control(std::string name = {});
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  std::string name;

  // ---- tree ----
  template <class T, class... A>
  T* add(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    add_child(std::move(c));
    return raw;
  }
  Control* add_child(std::unique_ptr<Control> child);
  // Detaches a child and hands it back (null when it is not a child).
  std::unique_ptr<Control> remove_child(Control* child);
  // Detaches this control from its parent now and destroys it once the current event or frame
  // is over, so a button may remove the panel it sits in from its own press.
  void queue_free();
  void clear_children();
  void move_child(Control* child, int index);
  Control* parent() const { return parent_; }
  int child_count() const { return static_cast<int>(children_.size()); }
  Control* child(int i) const { return i >= 0 && i < child_count() ? children_[i].get() : nullptr; }
  const std::vector<std::unique_ptr<Control>>& children() const { return children_; }
  int index_in_parent() const;
  // Depth-first search below this control (not the control itself).
  Control* find(std::string_view child_name) const;
  template <class T>
  T* find_as(std::string_view child_name) const {
    return dynamic_cast<T*>(find(child_name));
  }
  bool is_ancestor_of(const Control* other) const;

  // ---- layout inputs ----
  float anchor_left = 0, anchor_top = 0, anchor_right = 0, anchor_bottom = 0;
  float offset_left = 0, offset_top = 0, offset_right = 0, offset_bottom = 0;
  void set_anchors_preset(AnchorPreset preset);
  // Anchors and offsets so the control fills its anchor rectangle exactly (offsets 0), or, for
  // point presets, keeps its minimum size there.
  void set_anchors_and_offsets_preset(AnchorPreset preset);
  void set_offsets(float left, float top, float right, float bottom);
  Vec2 custom_minimum_size{};
  int size_flags_horizontal = SIZE_FILL;
  int size_flags_vertical = SIZE_FILL;
  float size_flags_stretch_ratio = 1.0f;
  bool visible = true;
  Rgba modulate{};       // applies to this control and its children
  Rgba self_modulate{};  // this control only
  Vec2 scale{1, 1};
  Vec2 pivot_offset{};  // scale is about this point of the control
  MouseFilter mouse_filter = MouseFilter::STOP;

  // ---- metadata (marks other code reads back) ----
  std::map<std::string, MetaValue> meta;
  void set_meta(const std::string& key, MetaValue v) { meta[key] = std::move(v); }
  bool has_meta(const std::string& key) const { return meta.count(key) > 0; }
  template <class T>
  T get_meta(const std::string& key, T fallback) const {
    auto it = meta.find(key);
    if (it == meta.end()) return fallback;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return fallback;
  }

  // ---- signals ----
  Signal<> pointer_entered;
  Signal<> pointer_exited;
  Signal<const PointerEvent&> gui_input;
  Signal<> tree_exiting;

  // ---- layout results ----
  Vec2 position{};  // in the parent's coordinates
  Vec2 size{};
  const Xform& global_xform() const { return xform_; }
  Rect global_rect() const { return xform_.apply(Rect{0, 0, size.x, size.y}); }
  bool has_point(Vec2 screen) const;
  bool is_visible_in_tree() const;
  bool is_hovered() const { return hovered_; }
  std::uint64_t uid() const { return uid_; }

  // During a layout pass each control's minimum is worked out once and kept for the rest of the
  // pass (nested containers ask for it at every level, to measure and again to place); a control
  // whose size changes drops its own and its ancestors' kept minimums, as a wrapped label's
  // height follows its width. Outside a pass it is worked out at every call.
  Vec2 get_minimum_size() const;
  virtual Vec2 minimum_content_size() const { return {}; }
  // Adds everything this control's minimum size and the placing of its children read, beside
  // where the last pass left it. A control whose minimum_content_size or layout_children reads
  // fields of its own adds them too, or a change to them may go unplaced.
  virtual void add_layout_inputs(LayoutKey& k) const;
  // Whether layout_children places hidden children too (as the anchors do, so their rects are
  // right the moment they show); containers leave them, and every input below them, unread.
  virtual bool places_hidden_children() const { return true; }
  // Places this control at rect (parent coordinates) and lays out its children.
  void layout(Rect rect, const Xform& parent_xform);

  // ---- behaviour hooks ----
  virtual void draw_self(DrawContext&) {}
  virtual bool clips_children() const { return false; }
  // Gets pointer events addressed to this control; set e.handled to keep them.
  virtual void on_pointer(PointerEvent&) {}
  // A press this control held was taken over (by a scroll area's drag, say).
  virtual void on_pointer_cancel() {}
  virtual void on_hover_changed(bool) {}
  virtual void on_text(std::string_view) {}
  virtual void on_key(int) {}
  virtual bool wants_focus() const { return false; }
  virtual void on_focus_changed(bool) {}
  // A control that takes presses (a button, a field, a slider) may be pressed a little beyond its
  // drawn rect, up to the touch target (set_touch_target); its touch rect, in its own coordinates.
  virtual bool grows_hit_area() const { return false; }
  Rect touch_rect() const;
  // Scroll areas watch presses below them for drags.
  virtual bool is_scroll_area() const { return false; }
  // A control that drags by itself (slider, colour picker) keeps a drag from the scroll areas.
  virtual bool keeps_drags() const { return false; }
  virtual void process(double) {}

  void draw(Canvas& canvas, const Rgba& inherited);

 protected:
  // Default: every child from its anchors and offsets inside this control's rect.
  virtual void layout_children();
  void place_child(Control& c, Rect rect) const { c.layout(rect, child_xform()); }
  virtual Xform child_xform() const { return xform_; }
  Rect anchored_rect(const Control& c, Vec2 parent_size) const;

 private:
  friend class UiRoot;
  std::uint64_t uid_;  // set by the constructor: never the same for two controls of one run
  std::string anon_name_;
  Control* parent_ = nullptr;
  std::vector<std::unique_ptr<Control>> children_;
  Xform xform_{};
  bool hovered_ = false;
  mutable Vec2 min_kept_{};
  mutable std::uint64_t min_kept_pass_ = 0;  // the layout pass min_kept_ belongs to; 0: none
};

// The smallest square, in screen (logical) pixels, that a finger can be expected to hit: controls
// that take presses answer in a square this size around their centre where nothing else does
// (their drawn rects first, the nearest one next). 0, the default, turns it off (a mouse).
void set_touch_target(float size);
float touch_target();

// Layout passes keep each control's minimum size for the pass (on by default). Off, every
// query works it out again: the reference the kept minimums are checked against.
void set_layout_memo(bool on);

// The span of one layout pass (UiRoot::layout); passes may nest, the inner one keeps its own.
class LayoutPass {
 public:
  LayoutPass();
  ~LayoutPass();
  LayoutPass(const LayoutPass&) = delete;
  LayoutPass& operator=(const LayoutPass&) = delete;

 private:
  std::uint64_t outer_;
};

// Whether a control exists at this address. A new control may take a freed one's address, so a
// pointer kept across frees is checked through a ControlRef instead.
bool control_alive(const Control* c);
// Whether the control with this address and identity number still exists.
bool control_alive(const Control* c, std::uint64_t uid);

// A weak reference to a control: it reads as null once the control is freed, even when another
// control later takes the same address (it remembers the control's identity number too).
template <class T>
class ControlRef {
 public:
  ControlRef() = default;
  ControlRef(T* c) : ptr_(c), uid_(c ? c->uid() : 0) {}  // NOLINT: a plain pointer converts
  T* get() const { return control_alive(ptr_, uid_) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  // Whether this refers to exactly that control (the same address and identity).
  bool is(const Control* c) const { return c && c == ptr_ && c->uid() == uid_; }
  void reset() { *this = ControlRef(); }

 private:
  T* ptr_ = nullptr;
  std::uint64_t uid_ = 0;
};
// Destroys what queue_free() set aside.
void flush_freed_controls();

}  // namespace engine::ui
