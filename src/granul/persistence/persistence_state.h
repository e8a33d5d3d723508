#pragma once
#include <functional>
#include <string>

#include "engine/platform/platform.h"

namespace engine {
class RectNode;
}

constexpr int SAVE_SLOT_COUNT = 10;
constexpr const char* ROTATION_CACHE_FILE = "rotation_cache.dat";

// Save slots, the rotation cache and the orientation flip.
struct PersistenceState {
  // The local clock the save date is read from; empty = the system's. Tests set a fixed one.
  std::function<engine::platform::LocalDateTime()> save_clock;
  // A short line the save panel shows under its title (a save that failed); cleared on success.
  std::string save_panel_message;
  // The flip runs once: later size changes before the reload are ignored.
  bool _orientation_flip_pending = false;
  engine::RectNode* orientation_cover = nullptr;
};
