// The world kept across an orientation flip: written just before the scene reloads, read (and
// deleted) by the start-up of the new scene, so it restores the world exactly once.
#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/variant.h"
#include "granul/persistence/saves.h"
#include "granul/persistence/snapshot.h"

void Saves::_save_rotation_cache() {
  engine::io::Variant snapshot = game_->world_snapshot();
  snapshot["npc_id_counter"] = game_->npc_id_counter();
  if (!engine::io::write_data_file(ROTATION_CACHE_FILE, encode_snapshot(snapshot)))
    engine::log_line("rotation cache: could not be written; the world will start empty");
}

bool Saves::_load_rotation_cache() {
  if (!engine::io::data_file_exists(ROTATION_CACHE_FILE)) return false;  // the usual case
  auto bytes = engine::io::read_data_file(ROTATION_CACHE_FILE, engine::io::SNAPSHOT_FILE_LIMIT);
  if (!bytes) {
    engine::log_line("rotation cache: cannot be opened; left in place");
    return false;
  }
  // Read once: deleted before it is mapped, so a cache that breaks the start-up cannot do it twice.
  if (!engine::io::remove_data_file(ROTATION_CACHE_FILE)) engine::log_line("rotation cache: could not be deleted");
  std::string reason;
  auto snapshot = decode_snapshot(*bytes, &reason);
  if (!snapshot) {
    engine::log_line("rotation cache: not decodable (" + reason + "); the world starts empty");
    return false;
  }
  if (snapshot->size() == 0) return false;
  game_->map_world(*snapshot);
  return true;
}
