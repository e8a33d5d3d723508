/*
 * Keeps the ownership and parent links of the scene tree in step, and walks it for lookup,
 * processing and drawing. A parent's list owns its children, while parent_ is a plain pointer back
 * that add_child() and remove_child() maintain. The walks recurse through those same lists.
 */
#include "engine/core/node.h"

#include <algorithm>

namespace engine {

Node* Node::add_child(std::unique_ptr<Node> child) {
  if (!child) return nullptr;
  child->parent_ = this;
  children_.push_back(std::move(child));
  return children_.back().get();
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<Node> out = std::move(*it);
  children_.erase(it);
  out->parent_ = nullptr;
  return out;
}

Node* Node::find(std::string_view path) const {
  const Node* at = this;
  while (!path.empty() && at) {
    const auto slash = path.find('/');
    // For "UI/Controls" the first round looks for "UI" here, the second for "Controls" below it.
    const std::string_view part = path.substr(0, slash);
    const Node* next = nullptr;
    for (const auto& c : at->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  // An empty path never leaves this node and gives nullptr, not the node itself.
  return at == this ? nullptr : const_cast<Node*>(at);
}

Node* Node::find_descendant(std::string_view name) const {
  for (const auto& c : children_) {
    if (c->name_ == name) return c.get();
    if (Node* n = c->find_descendant(name)) return n;
  }
  return nullptr;
}

void Node::process_tree(double delta) {
  process(delta);
  // Children added while processing join in this frame; indices stay valid as the list grows.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->process_tree(delta);
}

void Node::draw_tree(Canvas& canvas, Pass pass, Pass inherited) {
  if (!visible) return;
  // Marks only raise the pass: below an AboveInterface node, a child marked screen_space stays
  // AboveInterface. Children are visited even when this node belongs to another pass, since theirs
  // may differ.
  Pass mine = inherited;
  if (above_interface)
    mine = Pass::AboveInterface;
  else if (screen_space && mine == Pass::World)
    mine = Pass::Screen;
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i]->show_behind_parent) children_[i]->draw_tree(canvas, pass, mine);
  if (mine == pass) draw(canvas);
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (!children_[i]->show_behind_parent) children_[i]->draw_tree(canvas, pass, mine);
}

}  // namespace engine
