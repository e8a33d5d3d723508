#include "engine/ui/ui_root.h"

#include <algorithm>

#include "engine/platform/platform.h"
#include "engine/ui/widgets.h"

namespace engine::ui {

UiRoot::UiRoot() : root_(std::make_unique<Control>("Root")) {
  root_->mouse_filter = MouseFilter::IGNORE;
  root_->set_anchors_preset(AnchorPreset::FULL_RECT);
}

UiRoot::~UiRoot() {
  if (text_input_on_) platform::set_text_input(false);
  root_.reset();
  flush_freed_controls();
}

void UiRoot::set_viewport_size(Vec2 size) {
  const Vec2 v{std::max(1.0f, size.x), std::max(1.0f, size.y)};
  if (v.x != viewport_.x || v.y != viewport_.y) processed_still_ = false;
  viewport_ = v;
}

namespace {
void add_tree_key(const Control& c, LayoutKey& k) {
  c.add_layout_inputs(k);
  const bool hidden_read = c.places_hidden_children();
  for (const auto& ch : c.children()) {
    if (hidden_read || ch->visible) {
      add_tree_key(*ch, k);
    } else {
      // A hidden child a container leaves: a pass reads nothing of it or below it.
      k.room(1)[0] = 0xFFFFFFFFu;
      k.commit(1);
    }
  }
}
}  // namespace

void UiRoot::read_layout_key(LayoutKey& k) const {
  k.clear();
  LayoutKey::put(k.room(2), viewport_);
  k.commit(2);
  add_tree_key(*root_, k);
}

void UiRoot::layout() {
  // A pass reads the layout inputs of the tree and where the last pass left every control, and
  // nothing else: when none of that changed since a pass that left everything where it found
  // it, this one would too.
  read_layout_key(key_now_);
  if (skip_unchanged_ && laid_still_ && key_now_ == key_laid_) return;
  {
    const LayoutPass pass;
    root_->layout(Rect{0, 0, viewport_.x, viewport_.y}, Xform{});
  }
  read_layout_key(key_laid_);
  laid_still_ = key_laid_ == key_now_;
}

void UiRoot::draw(Canvas& canvas) {
  layout();
  root_->draw(canvas, Rgba{});
}

void UiRoot::draw_after_process(Canvas& canvas) {
  if (!processed_still_) layout();
  processed_still_ = false;
  root_->draw(canvas, Rgba{});
}

void UiRoot::process(double dt) {
  flush_freed();
  for (std::size_t i = 0; i < tweens_.size(); ++i) tweens_[i]->step(dt);
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->is_running(); }),
                tweens_.end());
  // The walk's storage is kept between frames (moved out, so a nested call gets its own).
  std::vector<Control*> stack = std::move(process_stack_);
  stack.assign(1, root_.get());
  while (!stack.empty()) {
    Control* c = stack.back();
    stack.pop_back();
    c->process(dt);
    for (const auto& ch : c->children()) stack.push_back(ch.get());
  }
  process_stack_ = std::move(stack);
  flush_freed();
  layout();
  const bool hover_moved = pointer_known_ && update_hover(pointer_);
  // Laid out where a pass leaves it, and no hover callback ran since: a pass now would move nothing.
  processed_still_ = laid_still_ && !hover_moved;
  sync_text_input();
}

Control* UiRoot::hit(Control* c, Vec2 p) {
  if (!c->visible) return nullptr;
  if (c->clips_children() && !c->has_point(p)) return nullptr;
  const auto& kids = c->children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (Control* r = hit(it->get(), p)) return r;
  if (c->mouse_filter != MouseFilter::IGNORE && c->has_point(p)) return c;
  return nullptr;
}

Control* UiRoot::pick(Vec2 p) {
  Control* exact = hit(root_.get(), p);
  // Over the world (no control at all) a press stays the world's, however near a button.
  if (!exact || exact->grows_hit_area() || touch_target() <= 0.0f) return exact;
  Control* best = nullptr;
  float best_d = 0.0f;
  auto visit = [&](auto&& self, Control* c) -> void {
    for (const auto& ch : c->children()) {
      Control* k = ch.get();
      if (!k->visible || (k->clips_children() && !k->has_point(p))) continue;
      if (k->grows_hit_area() && k->mouse_filter != MouseFilter::IGNORE) {
        const Vec2 local = k->global_xform().inverse(p);
        if (k->touch_rect().contains(local)) {
          const Rect r = k->global_rect();
          const float dx = std::max({r.x - p.x, 0.0f, p.x - (r.x + r.w)});
          const float dy = std::max({r.y - p.y, 0.0f, p.y - (r.y + r.h)});
          const float d = dx * dx + dy * dy;
          if (!best || d <= best_d) {  // the later drawn wins a tie, as it would be hit first
            best = k;
            best_d = d;
          }
        }
      }
      self(self, k);
    }
  };
  visit(visit, exact);
  return best ? best : exact;
}

Control* UiRoot::control_at(Vec2 p) {
  layout();
  return pick(p);
}

void UiRoot::flush_freed() {
  // A control freed under the pointer has still been left: tell it (innermost first), or a
  // panel that marks "pointer over the interface" on enter would keep that mark for good.
  auto in_tree = [this](const Control* c) {
    while (c && c != root_.get()) c = c->parent();
    return c != nullptr;
  };
  for (const ControlRef<Control>& ref : std::vector<ControlRef<Control>>(hover_)) {
    Control* c = ref.get();
    if (!c || in_tree(c)) continue;
    hover_.erase(std::remove_if(hover_.begin(), hover_.end(), [c](const auto& h) { return h.is(c); }), hover_.end());
    c->hovered_ = false;
    c->on_hover_changed(false);
    c->pointer_exited.emit();
  }
  flush_freed_controls();
}

bool UiRoot::update_hover(Vec2 p) {
  bool changed = false;
  std::vector<Control*> now;
  for (Control* c = hit(root_.get(), p); c; c = c->parent())
    if (c->mouse_filter != MouseFilter::IGNORE && c->has_point(p)) now.push_back(c);
  // Leaves first (innermost first), then enters (outermost first).
  const std::vector<ControlRef<Control>> before = hover_;
  for (const ControlRef<Control>& ref : before) {
    Control* c = ref.get();
    if (c && std::find(now.begin(), now.end(), c) == now.end()) {
      changed = true;
      c->hovered_ = false;
      c->on_hover_changed(false);
      c->pointer_exited.emit();
    }
  }
  std::vector<ControlRef<Control>> entering(now.rbegin(), now.rend());
  hover_.assign(now.begin(), now.end());
  for (const ControlRef<Control>& ref : entering) {
    Control* c = ref.get();  // an earlier enter may have freed it
    if (!c) continue;
    const bool was = std::any_of(before.begin(), before.end(), [c](const auto& b) { return b.is(c); });
    if (!was) {
      changed = true;
      c->hovered_ = true;
      c->on_hover_changed(true);
      c->pointer_entered.emit();
    }
  }
  hover_.erase(std::remove_if(hover_.begin(), hover_.end(), [](const auto& h) { return !h; }), hover_.end());
  return changed;
}

// Offers the event to the target, then to each parent that takes the pointer, until one
// handles it or a STOP control ends the walk.
void UiRoot::deliver(Control* target, PointerEvent e, Control** taker) {
  for (Control* c = target; c; c = c->parent()) {
    if (c->mouse_filter == MouseFilter::IGNORE) continue;
    e.local = c->global_xform().inverse(e.screen);
    e.handled = false;
    const ControlRef<Control> ref(c);
    c->on_pointer(e);
    if (ref) c->gui_input.emit(e);
    if (!ref) {
      if (taker) *taker = nullptr;
      return;
    }
    if (e.handled || c->mouse_filter == MouseFilter::STOP) {
      if (taker) *taker = c;
      return;
    }
  }
  if (taker) *taker = nullptr;
}

bool UiRoot::pointer_down(Vec2 p) {
  processed_still_ = false;
  layout();
  pointer_ = p;
  pointer_known_ = true;
  update_hover(p);
  down_ = true;
  capture_.reset();
  watchers_.clear();
  Control* target = pick(p);
  Control* taker = nullptr;
  if (target) {
    // Scroll areas the press can reach watch it for a drag: a finger that starts on a button
    // and moves past the dead zone scrolls. A panel that stops the pointer ends the reach.
    bool passes = !target->keeps_drags();
    for (Control* c = target; c; c = c->parent()) {
      if (c->is_scroll_area() && passes) {
        auto* sa = static_cast<ScrollArea*>(c);
        sa->watch_press(p);
        watchers_.emplace_back(sa);
      }
      if (c != target && c->mouse_filter == MouseFilter::STOP) passes = false;
    }
    PointerEvent e{PointerKind::DOWN, p, {}, false};
    deliver(target, e, &taker);
  }
  press_consumed_ = target != nullptr;
  capture_ = taker;
  Control* f = nullptr;
  for (Control* c = taker; c; c = c->parent())
    if (c->wants_focus()) {
      f = c;
      break;
    }
  set_focus(f);
  flush_freed();
  return press_consumed_;
}

bool UiRoot::pointer_move(Vec2 p) {
  processed_still_ = false;
  layout();
  pointer_ = p;
  pointer_known_ = true;
  if (down_) {
    for (const ControlRef<ScrollArea>& ref : std::vector<ControlRef<ScrollArea>>(watchers_)) {
      ScrollArea* sa = ref.get();
      if (!sa) continue;
      bool was = sa->is_dragging();
      if (sa->watch_move(p) && !was) {
        // The drag takes the pointer over from whatever held the press.
        if (Control* held = capture_.get(); held && held != sa) held->on_pointer_cancel();
        capture_ = sa;
        for (const ControlRef<ScrollArea>& other : watchers_)
          if (ScrollArea* o = other.get(); o && o != sa) o->end_watch();
        watchers_ = {ControlRef<ScrollArea>(sa)};
        break;
      }
    }
    if (Control* held = capture_.get()) {
      PointerEvent e{PointerKind::MOVE, p, held->global_xform().inverse(p), false};
      held->on_pointer(e);
      if (capture_) held->gui_input.emit(e);
    }
  }
  update_hover(p);
  flush_freed();
  return down_ ? press_consumed_ : hit(root_.get(), p) != nullptr;
}

bool UiRoot::pointer_up(Vec2 p) {
  processed_still_ = false;
  layout();
  pointer_ = p;
  bool consumed = press_consumed_;
  // A control freed since the press (a rebuild) is gone for good: the release goes nowhere,
  // never to a new control that took its address.
  if (Control* held = capture_.get()) {
    PointerEvent e{PointerKind::UP, p, held->global_xform().inverse(p), false};
    held->on_pointer(e);
    if (capture_) held->gui_input.emit(e);
  }
  for (const ControlRef<ScrollArea>& ref : std::vector<ControlRef<ScrollArea>>(watchers_))
    if (ScrollArea* sa = ref.get()) sa->end_watch();
  watchers_.clear();
  capture_.reset();
  down_ = false;
  press_consumed_ = false;
  flush_freed();
  layout();
  update_hover(p);
  return consumed;
}

bool UiRoot::wheel(Vec2 p, float dy) {
  processed_still_ = false;
  layout();
  for (Control* c = hit(root_.get(), p); c; c = c->parent())
    if (c->is_scroll_area()) {
      static_cast<ScrollArea*>(c)->wheel(dy);
      return true;
    }
  return false;
}

void UiRoot::set_focus(Control* c) {
  if (c && focus_.is(c)) return;
  if (Control* old = focus_.get()) old->on_focus_changed(false);
  focus_ = c;
  if (Control* now = focus_.get()) now->on_focus_changed(true);
  sync_text_input();
}

void UiRoot::sync_text_input() {
  const auto* field = dynamic_cast<const TextField*>(focused());
  const bool want = field && field->editable && field->is_visible_in_tree();
  if (want == text_input_on_) return;
  text_input_on_ = want;
  platform::set_text_input(want, want ? std::string_view(field->text) : std::string_view());
}

void UiRoot::text_input(std::string_view text) {
  processed_still_ = false;
  if (Control* f = focused()) f->on_text(text);
}

void UiRoot::key_down(int key) {
  processed_still_ = false;
  if (Control* f = focused()) f->on_key(key);
}

bool UiRoot::tap_at(Vec2 p) {
  pointer_move(p);
  bool took = pointer_down(p);
  pointer_up(p);
  return took;
}

bool UiRoot::tap(const Control* c) {
  layout();
  if (!control_alive(c) || !c->is_visible_in_tree()) return false;
  Rect r = c->global_rect();
  return tap_at({r.x + r.w / 2, r.y + r.h / 2});
}

std::shared_ptr<Tween> UiRoot::create_tween() {
  auto t = std::make_shared<Tween>();
  tweens_.push_back(t);
  return t;
}

}  // namespace engine::ui
