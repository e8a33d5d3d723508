// The autosave: the world written to autosave.dat when the game goes to the background (a hidden
// page, a phone's home button) or the desktop window closes, and brought back by the next start
// (not the first, which opens on the welcome). Not a slot: no name, picture or lab data (the lab
// keeps its own file); the snapshot codec, replaced atomically and checked like a slot.
#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/variant.h"
#include "granul/persistence/saves.h"
#include "granul/persistence/snapshot.h"

bool Saves::_write_autosave() {
  if (!game_->grid_ready() || !state_.autosave_enabled) return false;
  engine::io::Variant snapshot = game_->world_snapshot();
  snapshot["npc_id_counter"] = game_->npc_id_counter();
  // Written at once, on this thread: the page or the process may be gone a moment later.
  if (!engine::io::write_data_file(AUTOSAVE_FILE, encode_snapshot(snapshot))) {
    engine::log_line("autosave: the world could not be written");
    return false;
  }
  return true;
}

bool Saves::_restore_autosave() {
  if (!state_.autosave_enabled || !engine::io::data_file_exists(AUTOSAVE_FILE)) return false;
  auto bytes = engine::io::read_data_file(AUTOSAVE_FILE, engine::io::SNAPSHOT_FILE_LIMIT);
  if (!bytes) return false;  // the reader said why
  std::string reason;
  auto snapshot = decode_snapshot(*bytes, &reason);
  if (!snapshot) {
    engine::log_line("autosave: damaged (" + reason + "); the world starts empty");
    return false;
  }
  game_->map_world(*snapshot);
  engine::log_line("autosave: the world of the last session is back");
  return true;
}

void Saves::_set_autosave_enabled(bool on) {
  state_.autosave_enabled = on;
  // Switched off, the kept world goes too: switching on later must not bring back an old one.
  if (!on) engine::io::remove_data_file(AUTOSAVE_FILE);
  _save_tool_settings();
}
