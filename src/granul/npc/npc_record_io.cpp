// NPC records to and from their stored form, key by key.
#include "granul/npc/npc_record_io.h"

#include <algorithm>
#include <cmath>
#include <limits>

using engine::io::Variant;

namespace {
// A record is stored as a map of named keys, and tables pairing each key with a member pointer
// drive both directions, so one table row is enough to save and load a plain field. Fields that
// need their own handling, such as the position, the optional render position and the 64-bit dig
// time, are written and read by hand in both functions. Loading starts from a default record and
// overwrites just what the map holds in a usable type.
template <class T>
struct Field {
  const char* key;
  T NpcRecord::*member;
};

// The key strings are the stored format: renaming one makes existing maps lose that value on
// loading, while a member can be renamed freely. The type of a table must match its members
// exactly, which is why last_dig_time, a 64-bit value, is not listed here.
const Field<int> INT_FIELDS[] = {
    {"id", &NpcRecord::id},
    {"team", &NpcRecord::team},
    {"dir", &NpcRecord::dir},
    {"hit_flash", &NpcRecord::hit_flash},
    {"fall_depth", &NpcRecord::fall_depth},
    {"last_pos_x", &NpcRecord::last_pos_x},
    {"miss_counter", &NpcRecord::miss_counter},
    {"spawn_y", &NpcRecord::spawn_y},
    {"last_dir", &NpcRecord::last_dir},
    {"celebration_mode", &NpcRecord::celebration_mode},
    {"bump_counter", &NpcRecord::bump_counter},
    {"saboteur_start_x", &NpcRecord::saboteur_start_x},
    {"saboteur_bounces", &NpcRecord::saboteur_bounces},
};

const Field<float> REAL_FIELDS[] = {
    {"hp", &NpcRecord::hp},
    {"max_hp", &NpcRecord::max_hp},
    {"atk_dmg", &NpcRecord::atk_dmg},
    {"knockback_mult", &NpcRecord::knockback_mult},
    {"cowardice", &NpcRecord::cowardice},
    {"precision", &NpcRecord::precision},
    {"heal_power", &NpcRecord::heal_power},
    {"attack_cooldown", &NpcRecord::attack_cooldown},
    {"vx", &NpcRecord::vx},
    {"vy", &NpcRecord::vy},
    {"stuck_timer", &NpcRecord::stuck_timer},
    {"emoji_timer", &NpcRecord::emoji_timer},
    {"dig_timer", &NpcRecord::dig_timer},
    {"state_steps", &NpcRecord::state_steps},
    {"idle_emote_timer", &NpcRecord::idle_emote_timer},
    {"lying_timer", &NpcRecord::lying_timer},
    {"social_timer", &NpcRecord::social_timer},
    {"social_cooldown", &NpcRecord::social_cooldown},
    {"morale_boost_timer", &NpcRecord::morale_boost_timer},
    {"dance_timer", &NpcRecord::dance_timer},
    {"celebration_fw_timer", &NpcRecord::celebration_fw_timer},
    {"contagion_wait_timer", &NpcRecord::contagion_wait_timer},
    {"cached_ally_dist", &NpcRecord::cached_ally_dist},
    {"manual_dig_timer", &NpcRecord::manual_dig_timer},
};

const Field<bool> BOOL_FIELDS[] = {
    {"is_fire_variant", &NpcRecord::is_fire_variant},
    {"has_spotted_enemy", &NpcRecord::has_spotted_enemy},
    {"last_render_lying", &NpcRecord::last_render_lying},
    {"is_lying", &NpcRecord::is_lying},
    {"recently_bored", &NpcRecord::recently_bored},
    {"is_leader", &NpcRecord::is_leader},
    {"recently_celebrated", &NpcRecord::recently_celebrated},
    {"is_fleeing", &NpcRecord::is_fleeing},
    {"morale_broken", &NpcRecord::morale_broken},
    {"zombie_infected", &NpcRecord::zombie_infected},
    {"zombie_checked", &NpcRecord::zombie_checked},
};

const Field<std::string> STRING_FIELDS[] = {
    {"current_emoji", &NpcRecord::current_emoji},
    {"social_topic", &NpcRecord::social_topic},
};

// These keys are written as null and npc_from_variant does not read them, so a loaded NPC starts
// with no links to others.
const char* const REFERENCE_KEYS[] = {"social_target", "cached_target", "cached_closest_enemy", "cached_closest_ally"};

// An integer key; a whole real is accepted too, anything out of range keeps the default.
bool read_int(const Variant* v, std::int64_t& out) {
  // On false, out keeps whatever it held, so callers must use it only after a true result.
  if (!v) return false;
  if (v->is_int()) {
    out = v->as_int();
    return true;
  }
  if (v->is_real()) {
    const double r = v->as_real();
    // Below 9e15 a double still holds each whole number exactly and the cast fits in 64 bits;
    // casting NaN or infinity would be undefined. A fraction is cut towards zero, so 3.7 gives 3.
    if (!std::isfinite(r) || std::abs(r) > 9e15) return false;
    out = static_cast<std::int64_t>(r);
    return true;
  }
  return false;
}

int to_int(std::int64_t v) {
  // Clamping keeps the sign and the nearest limit where a plain cast would wrap: 3000000000
  // becomes 2147483647.
  return static_cast<int>(
      std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

Variant npc_to_variant(const NpcRecord& npc) {
  Variant out = Variant::Map{};
  for (const auto& f : INT_FIELDS) out.set(f.key, npc.*f.member);
  for (const auto& f : REAL_FIELDS) out.set(f.key, npc.*f.member);
  for (const auto& f : BOOL_FIELDS) out.set(f.key, npc.*f.member);
  for (const auto& f : STRING_FIELDS) out.set(f.key, npc.*f.member);
  out.set("type", npc.type.str());
  out.set("hit_type", npc.hit_type.str());
  out.set("mine_state", npc.mine_state.str());
  out.set("pos", engine::io::Point2i{npc.pos_x, npc.pos_y});
  out.set("last_dig_time", static_cast<long long>(npc.last_dig_time));
  // An unset optional leaves its key out of the map, so absence, not a special number, means there
  // is no last render position.
  if (npc.last_render_x) out.set("last_render_x", *npc.last_render_x);
  if (npc.last_render_y) out.set("last_render_y", *npc.last_render_y);
  for (const char* key : REFERENCE_KEYS) out.set(key, nullptr);
  return out;
}

NpcRef npc_from_variant(const Variant& stored) {
  // This is the one case that gives null. A map with missing or mistyped keys still gives a
  // record, with defaults in those places.
  if (!stored.is_map()) return nullptr;
  auto npc = std::make_shared<NpcRecord>();
  // One scratch value serves all integer reads; each use sits behind its own successful read_int,
  // so a stale number is not carried into the next field.
  std::int64_t i = 0;
  for (const auto& f : INT_FIELDS)
    if (read_int(stored.find(f.key), i)) (*npc).*f.member = to_int(i);
  for (const auto& f : REAL_FIELDS)
    if (const Variant* v = stored.find(f.key); v && v->is_number()) (*npc).*f.member = static_cast<float>(v->as_real());
  // Only a real boolean counts here: a stored 1 leaves the default, unlike the integer fields,
  // which accept reals as well.
  for (const auto& f : BOOL_FIELDS)
    if (const Variant* v = stored.find(f.key); v && v->is_bool()) (*npc).*f.member = v->as_bool();
  for (const auto& f : STRING_FIELDS)
    if (const Variant* v = stored.find(f.key); v && v->is_string()) (*npc).*f.member = v->as_string();
  if (const Variant* v = stored.find("type"); v && v->is_string()) npc->type = v->as_string();
  if (const Variant* v = stored.find("hit_type"); v && v->is_string()) npc->hit_type = v->as_string();
  if (const Variant* v = stored.find("mine_state"); v && v->is_string()) npc->mine_state = v->as_string();
  if (const Variant* v = stored.find("pos"); v && v->is_point()) {
    npc->pos_x = v->as_point().x;
    npc->pos_y = v->as_point().y;
  }
  // Assigned without to_int, since narrowing would clamp a millisecond clock after about 24 days.
  if (read_int(stored.find("last_dig_time"), i)) npc->last_dig_time = i;
  // Assigning the value also marks the optional as set; a failed read leaves it as the default
  // record had it.
  if (read_int(stored.find("last_render_x"), i)) npc->last_render_x = to_int(i);
  if (read_int(stored.find("last_render_y"), i)) npc->last_render_y = to_int(i);
  return npc;
}
