#pragma once
// Undo and redo: a ring of the World's snapshots (the cells, charge, tags and paint words) and
// which of them the world shows. The history takes and restores them through the World's own
// operations; what else must follow a restored world (its picture) is asked through the hooks
// the game wires (game/undo.cpp). People, paint and the disasters are not in the history.
#include <functional>
#include <vector>

#include "granul/history/undo_state.h"

class World;

struct HistoryHooks {
  // After a snapshot was put back: the picture is uploaded anew and its overlay redrawn.
  std::function<void()> restored;
};

class History {
 public:
  static constexpr int history_max_steps = UndoState::history_max_steps;

  explicit History(World& world) : world_(world) {}
  History(const History&) = delete;
  History& operator=(const History&) = delete;

  HistoryHooks hooks;

  // The world as it is now becomes the newest step (after undoing, the redo steps go); a world
  // whose cells match the newest step adds none.
  void save_history_state();
  // One step back or forward; nothing at either end.
  void undo_history();
  void redo_history();

  const std::vector<WorldSnapshot>& history_buffer() const { return state_.history_buffer; }
  int history_current_index() const { return state_.history_current_index; }

 private:
  void _restore_history_snapshot(int index);

  World& world_;
  UndoState state_;
};
