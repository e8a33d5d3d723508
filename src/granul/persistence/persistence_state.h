#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "granul/persistence/save_writer.h"

constexpr int SAVE_SLOT_COUNT = 10;
constexpr const char* ROTATION_CACHE_FILE = "rotation_cache.dat";
// The world as it was when the game last went to the background or quit (not a slot).
constexpr const char* AUTOSAVE_FILE = "autosave.dat";

// What the writer thread reports back about one save.
struct SaveOutcome {
  int slot = 0;
  std::atomic<bool> done{false};
  std::atomic<bool> ok{false};
};

// What a slot's snapshot file said, kept by the file's content so the panel does not decode
// every world each time it opens.
struct SlotSummary {
  std::size_t bytes_hash = 0;
  std::size_t bytes_size = 0;
  bool filled = false;
  bool damaged = false;
  std::optional<std::uint32_t> checksum;  // the world file's, when it has one
  std::string name, date;
};

// Save slots, the autosave, the rotation cache and the settings' flag; the Saves' own
// (persistence/saves.h).
struct PersistenceState {
  // Saves of the running game are written here; a bare world (tests, tools) writes at once.
  SaveWriter save_writer;
  std::vector<std::shared_ptr<SaveOutcome>> pending_saves;
  mutable std::map<int, SlotSummary> _slot_summaries;
  // The local clock the save date is read from; empty = the system's. Tests set a fixed one.
  std::function<engine::platform::LocalDateTime()> save_clock;
  // A short line the save panel shows under its title (a save that failed); cleared on success.
  std::string save_panel_message;
  // Whether the world is kept in the autosave file ("autosave" in tools_settings.json).
  bool autosave_enabled = true;
};
