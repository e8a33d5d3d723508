#pragma once
// Containers place their visible children from the children's minimum sizes and size flags.
#include "engine/ui/control.h"

namespace engine::ui {

enum class BoxAlign { BEGIN, CENTER, END };

class Container : public Control {
 public:
  using Control::Control;
  // Containers take no pointer of their own by default: only their children do.
  Container() { mouse_filter = MouseFilter::PASS; }
  explicit Container(std::string n) : Control(std::move(n)) { mouse_filter = MouseFilter::PASS; }
  // Every container measures and places its visible children only.
  bool places_hidden_children() const final { return false; }

 protected:
  // Puts a child into the slot, honouring its flags (fill, or shrink to begin/centre/end).
  void fit_child(Control& c, Rect slot);
};

// A row (vertical = false) or a column of children.
class BoxContainer : public Container {
 public:
  BoxContainer(std::string n, bool vertical_) : Container(std::move(n)), vertical(vertical_) {}
  bool vertical;
  float separation = 4;
  BoxAlign alignment = BoxAlign::BEGIN;
  Vec2 minimum_content_size() const override;
  void add_layout_inputs(LayoutKey& k) const override;

 protected:
  void layout_children() override;
};

class HBox : public BoxContainer {
 public:
  explicit HBox(std::string n = {}) : BoxContainer(std::move(n), false) {}
};
class VBox : public BoxContainer {
 public:
  explicit VBox(std::string n = {}) : BoxContainer(std::move(n), true) {}
};

// Children in rows of a fixed number of columns.
class GridContainer : public Container {
 public:
  explicit GridContainer(std::string n = {}) : Container(std::move(n)) {}
  int columns = 1;
  float h_separation = 4, v_separation = 4;
  Vec2 minimum_content_size() const override;
  void add_layout_inputs(LayoutKey& k) const override;

 protected:
  void layout_children() override;

 private:
  void measure(std::vector<float>& col_w, std::vector<float>& row_h, std::vector<bool>& col_x,
               std::vector<bool>& row_x) const;
};

// Children left to right, wrapping onto a new line when the width runs out; children that
// expand share the room left on their line.
class FlowContainer : public Container {
 public:
  explicit FlowContainer(std::string n = {}) : Container(std::move(n)) {}
  float h_separation = 4, v_separation = 4;
  BoxAlign alignment = BoxAlign::BEGIN;
  Vec2 minimum_content_size() const override;
  void add_layout_inputs(LayoutKey& k) const override;

 protected:
  void layout_children() override;

 private:
  // Lines of child indices for a given width; also the height they take.
  std::vector<std::vector<Control*>> lines_for(float width, float* height) const;
};

class MarginContainer : public Container {
 public:
  explicit MarginContainer(std::string n = {}) : Container(std::move(n)) {}
  float margin_left = 0, margin_top = 0, margin_right = 0, margin_bottom = 0;
  Vec2 minimum_content_size() const override;
  void add_layout_inputs(LayoutKey& k) const override;

 protected:
  void layout_children() override;
};

// Children at their minimum size in the middle.
class CenterContainer : public Container {
 public:
  explicit CenterContainer(std::string n = {}) : Container(std::move(n)) {}
  Vec2 minimum_content_size() const override;

 protected:
  void layout_children() override;
};

}  // namespace engine::ui
