/*
 * Keeps callbacks under ids and calls them in the order they were connected. Each slot is shared
 * between the list and the copies held by running emits, so a disconnect also reaches an emit
 * already under way.
 */
#pragma once
// A list of callbacks. Emitting works on a copy, so a handler may disconnect itself or others.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace engine::ui {

template <class... Args>
class Signal {
 public:
  using Fn = std::function<void(Args...)>;

  int connect(Fn fn) {
    slots_.push_back(std::make_shared<Slot>(Slot{++next_id_, std::move(fn), true}));
    return next_id_;
  }
  void disconnect(int id) {
    for (auto& s : slots_)
      if (s->id == id) s->live = false;
    slots_.erase(std::remove_if(slots_.begin(), slots_.end(), [id](const auto& s) { return s->id == id; }),
                 slots_.end());
  }
  bool is_connected(int id) const {
    return std::any_of(slots_.begin(), slots_.end(), [id](const auto& s) { return s->id == id; });
  }
  void clear() {
    for (auto& s : slots_) s->live = false;
    slots_.clear();
  }
  std::size_t size() const { return slots_.size(); }
  void emit(Args... args) {
    // A handler connected during this emit is not in the copy and first runs at the next one.
    auto copy = slots_;
    for (auto& s : copy)
      if (s->live) s->fn(args...);
  }

 private:
  struct Slot {
    int id;
    Fn fn;
    bool live;
  };
  std::vector<std::shared_ptr<Slot>> slots_;
  int next_id_ = 0;
};

}  // namespace engine::ui
