#pragma once
// The scene tree: named nodes owning their children. Each frame the App processes the tree
// (parents before children, in child order) and draws it in three passes: world nodes under the
// camera, screen-space nodes, the interface's draw layers, then screen-space nodes marked
// above_interface (curtains, fades). A node's marks take its whole subtree with it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/canvas.h"

namespace engine {

class Node {
 public:
  explicit Node(std::string name = "Node") : name_(std::move(name)) {}
  virtual ~Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  Node* parent() const { return parent_; }

  Node* add_child(std::unique_ptr<Node> child);
  template <class T, class... Args>
  T* add(Args&&... args) {
    return static_cast<T*>(add_child(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  // Detaches a direct child and hands it back; nullptr when it is not one. Do not call while the
  // tree is being processed or drawn: defer it to the end of the frame.
  std::unique_ptr<Node> remove_child(Node* child);
  // A direct child by name, or a relative path "UI/Controls"; nullptr when absent.
  Node* find(std::string_view path) const;
  // The first node of that name anywhere below, depth first.
  Node* find_descendant(std::string_view name) const;
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }

  bool visible = true;
  bool screen_space = false;
  bool above_interface = false;  // implies screen space
  // Drawn before its parent instead of after it.
  bool show_behind_parent = false;

  virtual void process(double delta) { (void)delta; }
  virtual void draw(Canvas& canvas) { (void)canvas; }

  void process_tree(double delta);
  enum class Pass { World, Screen, AboveInterface };
  // Draws the visible nodes of one pass.
  void draw_tree(Canvas& canvas, Pass pass, Pass inherited = Pass::World);

 private:
  std::string name_;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
};

// A flat coloured rectangle (backdrops, curtains).
class RectNode : public Node {
 public:
  explicit RectNode(std::string name, Rect r = {}, Rgba c = {0, 0, 0, 0}) : Node(std::move(name)), rect(r), color(c) {}
  Rect rect;
  Vec2 min_size{};
  Rgba color;
  void draw(Canvas& canvas) override {
    Rect r = rect;
    r.w = r.w > min_size.x ? r.w : min_size.x;
    r.h = r.h > min_size.y ? r.h : min_size.y;
    if (color.a > 0.0f && r.w > 0 && r.h > 0) canvas.rect(r, color);
  }
};

}  // namespace engine
