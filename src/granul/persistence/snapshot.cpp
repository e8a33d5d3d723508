/*
 * Turns world snapshots into compressed bytes and back, refusing on the way in whatever the checks
 * do not accept. decode_snapshot decompresses under a size limit, then hands the result to
 * validate_snapshot, which checks the size first, then the arrays measured against it, the cell
 * words, the NPC records and the remaining keys. The first failure ends the work, and its text
 * travels back through the reason pointer, which may be null.
 */
#include "granul/persistence/snapshot.h"

#include <array>
#include <cmath>
#include <cstring>

#include "granul/material.h"

using engine::io::Point2i;
using engine::io::Variant;

namespace {

constexpr std::array<std::string_view, 7> NPC_KINDS = {"warrior", "archer",      "miner", "medic",
                                                       "zombie",  "zombie_tank", "bomber"};
// Returns false in every case, so a check can report and leave in one statement.
bool fail(std::string* reason, std::string text) {
  if (reason) *reason = std::move(text);
  return false;
}

// A known key that is present must hold the expected type.
bool key_is(const Variant& map, std::string_view key, bool (Variant::*test)() const, const char* type_name,
            std::string* reason) {
  const Variant* v = map.find(key);
  if (!v || (v->*test)()) return true;
  return fail(reason, "\"" + std::string(key) + "\" is not " + type_name);
}

// Fields of a stored NPC whose type is fixed; others are carried along as they are.
struct NpcField {
  const char* key;
  bool (Variant::*test)() const;
  const char* type_name;
};
// One row per checked field, each naming the Variant test it must pass. A record without the field
// is accepted, so code reading these fields must cope with their absence; "pos" and "type" are
// required and are checked separately.
constexpr NpcField NPC_FIELDS[] = {
    {"id", &Variant::is_int, "an integer"},
    {"team", &Variant::is_int, "an integer"},
    {"dir", &Variant::is_int, "an integer"},
    {"hit_flash", &Variant::is_int, "an integer"},
    {"celebration_mode", &Variant::is_int, "an integer"},
    {"hp", &Variant::is_number, "a number"},
    {"max_hp", &Variant::is_number, "a number"},
    {"vx", &Variant::is_number, "a number"},
    {"vy", &Variant::is_number, "a number"},
    {"dance_timer", &Variant::is_number, "a number"},
    {"emoji_timer", &Variant::is_number, "a number"},
    {"has_spotted_enemy", &Variant::is_bool, "a boolean"},
    {"recently_celebrated", &Variant::is_bool, "a boolean"},
    {"current_emoji", &Variant::is_string, "a string"},
    {"hit_type", &Variant::is_string, "a string"},
};

bool validate_npc(const Variant& npc, std::size_t index, std::string* reason) {
  const std::string where = "NPC " + std::to_string(index) + ": ";
  if (!npc.is_map()) return fail(reason, where + "not a map");
  const Variant* pos = npc.find("pos");
  if (!pos || !pos->is_point()) return fail(reason, where + "\"pos\" is not an integer point");
  const Variant* type = npc.find("type");
  if (!type || !type->is_string() || !is_known_npc_kind(*type->string_if()))
    return fail(reason, where + "unknown kind");
  for (const NpcField& f : NPC_FIELDS) {
    // Collected locally so the record's index can be put in front, giving for example: NPC 3: "hp"
    // is not a number.
    std::string why;
    if (!key_is(npc, f.key, f.test, f.type_name, &why)) return fail(reason, where + why);
  }
  return true;
}

bool validate_cell_words(const std::vector<std::int32_t>& grid, std::string* reason) {
  for (std::size_t i = 0; i < grid.size(); ++i) {
    const std::int32_t w = grid[i];
    // The cast to unsigned keeps the mask test on plain bits even for negative words. A word of
    // 0x00010005 has bit 16 set and is refused whatever its id and variant.
    const bool bad = cell_id(w) >= MATERIAL_COUNT || (static_cast<std::uint32_t>(w) & 0x00FF0000u) != 0 ||
                     cell_variant(w) > MAX_SNAPSHOT_VARIANT;
    if (bad) return fail(reason, "cell " + std::to_string(i) + " holds the word " + std::to_string(w));
  }
  return true;
}

}  // namespace

bool is_known_npc_kind(std::string_view kind) {
  for (std::string_view k : NPC_KINDS)
    if (k == kind) return true;
  return false;
}

bool validate_snapshot(const Variant& snapshot, std::string* reason) {
  if (!snapshot.is_map()) return fail(reason, "not a map");
  const Variant* wv = snapshot.find("width");
  const Variant* hv = snapshot.find("height");
  // Compares presence only: both keys or neither pass, and a lone one is refused. From here on,
  // testing wv alone tells whether there is a size.
  if ((wv == nullptr) != (hv == nullptr)) return fail(reason, "\"width\" and \"height\" must come together");
  if (wv) {
    if (!wv->is_int() || !hv->is_int()) return fail(reason, "\"width\" or \"height\" is not an integer");
    const std::int64_t w = wv->as_int(), h = hv->as_int();
    // The bounds come before the multiplication below, so the product is at least 1 and at most
    // 4096 x 4096 = 16777216, which cannot overflow.
    if (w < 1 || h < 1 || w > MAX_SNAPSHOT_SIDE || h > MAX_SNAPSHOT_SIDE)
      return fail(reason, "size " + std::to_string(w) + " x " + std::to_string(h) + " is out of bounds");
    const auto n = static_cast<std::size_t>(w * h);
    // Of the five cell arrays only this one is required with a size; the others may be absent, and
    // the loop below skips them.
    if (!snapshot.has("grid")) return fail(reason, "no \"grid\"");
    for (const char* key : {"grid", "charge", "cell_paint", "bg_paint"}) {
      const Variant* a = snapshot.find(key);
      if (!a) continue;
      if (!a->is_int32_array()) return fail(reason, "\"" + std::string(key) + "\" is not a 32-bit array");
      if (a->size() != n)
        return fail(reason, "\"" + std::string(key) + "\" holds " + std::to_string(a->size()) + " entries, not " +
                                std::to_string(n));
    }
    // Checked apart from the loop above because its elements are 64-bit; the required count is the
    // same.
    if (const Variant* t = snapshot.find("tags")) {
      if (!t->is_int64_array()) return fail(reason, "\"tags\" is not a 64-bit array");
      if (t->size() != n)
        return fail(reason, "\"tags\" holds " + std::to_string(t->size()) + " entries, not " + std::to_string(n));
    }
    // Both dereferences rely on the checks above, which established that the grid exists and is a
    // 32-bit array. Keep this call after them.
    if (!validate_cell_words(*snapshot.find("grid")->int32_array_if(), reason)) return false;
  } else {
    // Without a size there is nothing to measure an array against, so any of them is refused. A
    // map with none of them still passes, so a valid snapshot does not imply a grid.
    for (const char* key : {"grid", "charge", "tags", "cell_paint", "bg_paint"})
      if (snapshot.has(key)) return fail(reason, "\"" + std::string(key) + "\" without a size");
  }
  if (const Variant* npcs = snapshot.find("npcs")) {
    if (!npcs->is_list()) return fail(reason, "\"npcs\" is not a list");
    const auto& list = *npcs->list_if();
    for (std::size_t i = 0; i < list.size(); ++i)
      if (!validate_npc(list[i], i, reason)) return false;
  }
  // These keys are optional and pass when absent. Keys that no check here names are not refused
  // either.
  if (!key_is(snapshot, "npc_id_counter", &Variant::is_int, "an integer", reason)) return false;
  if (!key_is(snapshot, "name", &Variant::is_string, "a string", reason)) return false;
  if (!key_is(snapshot, "date", &Variant::is_string, "a string", reason)) return false;
  if (!key_is(snapshot, "ach_unlocked", &Variant::is_bool, "a boolean", reason)) return false;
  // Only the outer shape is checked: a list whose entries are maps. What those maps contain is not
  // examined here, so their reader must check it.
  if (const Variant* lab = snapshot.find("lab_data")) {
    if (!lab->is_list()) return fail(reason, "\"lab_data\" is not a list");
    for (const Variant& slot : *lab->list_if())
      if (!slot.is_map()) return fail(reason, "\"lab_data\" holds something that is not a map");
  }
  return true;
}

std::optional<Variant> decode_snapshot(std::string_view bytes, std::string* reason, std::size_t max_bytes) {
  engine::io::VariantLimits limits;
  // Caps the output during decompression, since a small input can expand to a very large one.
  limits.max_decompressed_bytes = max_bytes;
  std::string why;
  auto v = engine::io::decompress_variant(bytes, &why, limits);
  if (!v) {
    fail(reason, why);
    return std::nullopt;
  }
  // The decoded value is handed out only after this passes, so callers receive either a checked
  // snapshot or nullopt.
  if (!validate_snapshot(*v, reason)) return std::nullopt;
  return v;
}

// Does not validate: a map that breaks the rules is still encoded, and is refused when decoded.
std::string encode_snapshot(const Variant& snapshot) { return engine::io::compress_variant(snapshot); }

std::optional<std::uint32_t> snapshot_checksum(std::string_view bytes) {
  return engine::io::compressed_content_checksum(bytes);
}
