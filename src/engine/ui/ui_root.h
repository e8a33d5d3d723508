#pragma once
// The top of a control tree: lays it out for the viewport, draws it, and routes the pointer
// top-down (last-drawn first). A press that some control stops or handles is the interface's;
// the game asks consumed_press() before letting it reach the world.
#include <memory>
#include <vector>

#include "engine/ui/control.h"
#include "engine/ui/tween.h"

namespace engine::ui {

class ScrollArea;

class UiRoot {
 public:
  UiRoot();
  ~UiRoot();
  Control& root() { return *root_; }
  const Control& root() const { return *root_; }

  void set_viewport_size(Vec2 size);
  Vec2 viewport_size() const { return viewport_; }
  // Lays the whole tree out; done before every draw and every pointer event. A pass is skipped
  // when nothing it reads changed since a pass that moved nothing: it would move nothing.
  void layout();
  // Off, every call lays the tree out: the reference the skipped passes are checked against.
  void set_skip_unchanged_layouts(bool on) { skip_unchanged_ = on; }
  void draw(Canvas& canvas);
  // draw() straight after process(), with nothing run in between: when processing left the tree
  // where a pass leaves it, it is drawn as it stands.
  void draw_after_process(Canvas& canvas);
  // Tweens and each control's own per-frame work; also settles hover after layout changes.
  void process(double dt);

  // Pointer input in screen (logical) pixels. Each returns whether the interface took it.
  bool pointer_down(Vec2 p);
  bool pointer_move(Vec2 p);
  bool pointer_up(Vec2 p);
  bool wheel(Vec2 p, float dy);
  void text_input(std::string_view text);
  void key_down(int key);

  // The press in progress began on the interface.
  bool consumed_press() const { return press_consumed_; }
  bool pointer_is_down() const { return down_; }
  Vec2 pointer_position() const { return pointer_; }

  // The topmost control under a point that takes the pointer (STOP or PASS), or null.
  Control* control_at(Vec2 p);
  Control* find(std::string_view name) { return root_->find(name); }
  // A whole press (down and up) at the centre of a control, as a finger would give it.
  bool tap(const Control* c);
  bool tap_at(Vec2 p);

  std::shared_ptr<Tween> create_tween();
  std::size_t tween_count() const { return tweens_.size(); }
  Control* focused() const { return focus_.get(); }
  void set_focus(Control* c);

 private:
  Control* hit(Control* c, Vec2 p);
  // hit() from the root, then, where that found no control that takes presses, the nearest one
  // below it whose touch rect holds the point.
  Control* pick(Vec2 p);
  // Opens or closes the system's text input as a text field gains or loses the focus.
  void sync_text_input();
  bool text_input_on_ = false;
  // Whether any control was entered or left.
  bool update_hover(Vec2 p);
  void flush_freed();
  void deliver(Control* target, PointerEvent e, Control** taker);
  // Every control's layout inputs and rects, in tree order, with the viewport.
  void read_layout_key(LayoutKey& k) const;
  std::unique_ptr<Control> root_;
  Vec2 viewport_{};
  bool skip_unchanged_ = true;
  LayoutKey key_now_, key_laid_;  // before this pass; after the last one
  bool laid_still_ = false;       // the last pass moved nothing
  bool processed_still_ = false;  // see draw_after_process
  Vec2 pointer_{-1e9f, -1e9f};
  bool pointer_known_ = false;
  bool down_ = false;
  bool press_consumed_ = false;
  // Kept across events, so held as weak references: a control freed by a rebuild in the middle
  // of a press reads as gone even if a new control takes its address.
  ControlRef<Control> capture_;
  ControlRef<Control> focus_;
  std::vector<ControlRef<Control>> hover_;
  std::vector<ControlRef<ScrollArea>> watchers_;
  std::vector<std::shared_ptr<Tween>> tweens_;
  std::vector<Control*> process_stack_;
};

}  // namespace engine::ui
