// Achievement progress: the records, achievements.cfg, the one unlock entry, the rolling scan's
// timing and the event hooks (tornado kinds, taking control of an NPC).
#include <algorithm>
#include <mutex>

#include "engine/core/log.h"
#include "engine/io/config_file.h"
#include "granul/progress/progress.h"
#include "granul/sim/world.h"

namespace {
constexpr const char* KEY_MENU = "achievements_unlocked_menu";
constexpr const char* KEY_UNLOCKED = "unlocked_ids";
constexpr const char* KEY_SEEN = "seen_ids";
// Joined with a record's id to form its own key, so the tornado kinds are kept under
// "ach_data_wind_master".
constexpr const char* KEY_DATA_PREFIX = "ach_data_";

void log_ach(const std::string& text) { engine::log_line("achievements: " + text); }

// The text items of a list value; anything else in it is logged and left out. A value that is
// not a list at all gives nothing (a bare string must never match ids by substring).
std::vector<std::string> string_items(const engine::io::ConfigFile& cfg, const char* key) {
  // An absent key gives an empty list without a log line, as in a file that never held it; only a
  // value of the wrong type is reported.
  std::vector<std::string> out;
  const engine::io::ConfigValue* v = cfg.get_value(ACHIEVEMENTS_SECTION, key);
  if (!v) return out;
  const auto* list = std::get_if<engine::io::ConfigList>(&v->v);
  if (!list) {
    log_ach(std::string(key) + " is not a list of ids; ignored");
    return out;
  }
  int dropped = 0;
  for (const auto& item : *list) {
    if (const auto* s = std::get_if<std::string>(&item.v))
      out.push_back(*s);
    else
      ++dropped;
  }
  if (dropped) log_ach(std::string(key) + ": " + std::to_string(dropped) + " item(s) that are not ids ignored");
  return out;
}

bool contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}
}  // namespace

// Replaces only the last "_desc" (5 characters): "ach_god_desc" gives "ach_god_hint". A key
// without that part comes back unchanged.
std::string AchievementRecord::hint() const {
  std::string h = desc;
  if (auto p = h.rfind("_desc"); p != std::string::npos) h.replace(p, 5, "_hint");
  return h;
}

// Keeps the catalogue's order, which the look-ups below rely on: they take a position from
// achievement_index and use it directly in achievements_. Sorting or filtering the records would
// make ids reach the wrong one.
std::vector<AchievementRecord> make_achievement_records() {
  std::vector<AchievementRecord> v;
  v.reserve(ACHIEVEMENT_COUNT);
  for (const AchievementEntry& e : ACHIEVEMENT_CATALOGUE) {
    AchievementRecord r;
    r.id = e.id;
    r.title = e.title_key;
    r.desc = e.desc_key;
    // This flag, not the id, decides later whether a record's kinds are loaded and saved.
    r.has_discovered = e.id == "wind_master";
    v.push_back(std::move(r));
  }
  return v;
}

Progress::Progress(engine::MainThreadQueue& main_thread_queue) : main_thread_queue_(main_thread_queue) {}

Progress::~Progress() = default;

// Takes over the view. It has to come before the scan and _count_composition_note, which use view_
// without testing it; hooks are tested before each call, so any of them may be left empty.
void Progress::_connect(std::unique_ptr<ProgressWorldView> view, ProgressHooks hooks) {
  view_ = std::move(view);
  hooks_ = std::move(hooks);
}

void Progress::_set_game_services(std::unique_ptr<engine::platform::GameServicesClient> client) {
  services_ = std::move(client);
}

AchievementRecord* Progress::_find_record(std::string_view id) {
  const int i = achievement_index(id);
  return i < 0 || i >= static_cast<int>(achievements_.size()) ? nullptr : &achievements_[static_cast<std::size_t>(i)];
}

const AchievementRecord* Progress::_find_achievement(std::string_view id) const {
  const int i = achievement_index(id);
  return i < 0 || i >= static_cast<int>(achievements_.size()) ? nullptr : &achievements_[static_cast<std::size_t>(i)];
}

// An unknown id reads as locked.
bool Progress::_is_achievement_unlocked(std::string_view id) const {
  const int i = achievement_index(id);
  return i >= 0 && i < static_cast<int>(achievements_.size()) && achievements_[static_cast<std::size_t>(i)].unlocked;
}

bool Progress::_has_unseen_achievements() const {
  return std::any_of(achievements_.begin(), achievements_.end(), [](const AchievementRecord& a) { return a.unseen(); });
}

bool Progress::_mark_achievement_seen(std::string_view id) {
  AchievementRecord* a = _find_record(id);
  if (!a || !a->unseen()) return false;
  a->seen = true;
  return true;
}

bool Progress::_mark_all_achievements_seen() {
  bool changed = false;
  for (AchievementRecord& a : achievements_)
    if (a.unseen()) {
      a.seen = true;
      changed = true;
    }
  return changed;
}

// ---- the file ----

void Progress::_load_global_achievements() {
  auto cfg = engine::io::read_config(ACHIEVEMENTS_FILE);
  if (!cfg) return;  // missing or unreadable: everything stays locked
  if (!cfg->has_section(ACHIEVEMENTS_SECTION)) {
    log_ach(std::string(ACHIEVEMENTS_FILE) + " has no [" + ACHIEVEMENTS_SECTION + "] section; ignored");
    return;
  }
  if (const auto* v = cfg->get_value(ACHIEVEMENTS_SECTION, KEY_MENU)) {
    if (const bool* b = std::get_if<bool>(&v->v))
      menu_unlocked_ = *b;
    else
      log_ach(std::string(KEY_MENU) + " is not a boolean; ignored");
  }
  const std::vector<std::string> unlocked = string_items(*cfg, KEY_UNLOCKED);
  const std::vector<std::string> seen = string_items(*cfg, KEY_SEEN);
  for (AchievementRecord& a : achievements_) {
    // The file can only add unlocks; a record already unlocked in memory stays so when its id is
    // not listed.
    if (contains(unlocked, a.id)) a.unlocked = true;
    // An unlocked id missing from the seen list becomes unseen again, while a locked record not
    // listed there keeps its default of seen.
    if (contains(seen, a.id))
      a.seen = true;
    else if (a.unlocked)
      a.seen = false;
    if (!a.has_discovered) continue;
    const std::string key = KEY_DATA_PREFIX + a.id;
    // Emptied before the look-up, so the file's kinds replace those in memory, and a missing or
    // malformed value leaves none.
    a.discovered.clear();
    const engine::io::ConfigValue* v = cfg->get_value(ACHIEVEMENTS_SECTION, key);
    if (!v) continue;
    const auto* list = std::get_if<engine::io::ConfigList>(&v->v);
    if (!list) {
      log_ach(key + " is not a list of kinds; ignored");
      continue;
    }
    int dropped = 0;
    for (const auto& item : *list) {
      const auto* n = std::get_if<std::int64_t>(&item.v);
      // The range is tested on the 64-bit value before it is narrowed, so a huge number cannot
      // wrap into a valid kind. Duplicates must go because the unlock compares the list's size
      // with TORNADO_KINDS: [0, 1, 1, 7] loads as 0 and 1, with two dropped.
      const bool ok = n && *n >= 0 && *n < TORNADO_KINDS &&
                      std::find(a.discovered.begin(), a.discovered.end(), static_cast<int>(*n)) == a.discovered.end();
      if (ok)
        a.discovered.push_back(static_cast<int>(*n));
      else
        ++dropped;
    }
    if (dropped) log_ach(key + ": " + std::to_string(dropped) + " duplicate or unknown kind(s) ignored");
  }
}

// Builds the whole file anew from memory, so ids that are not in the catalogue do not survive a
// save.
void Progress::_save_global_achievements() {
  engine::io::ConfigFile cfg;
  std::vector<std::string> unlocked, seen;
  for (const AchievementRecord& a : achievements_) {
    if (a.unlocked) unlocked.push_back(a.id);
    // Locked records have seen set by default; without the first test their ids would be written
    // as seen.
    if (a.unlocked && a.seen) seen.push_back(a.id);
  }
  cfg.set_value(ACHIEVEMENTS_SECTION, KEY_MENU, engine::io::ConfigValue::of(menu_unlocked_));
  cfg.set_value(ACHIEVEMENTS_SECTION, KEY_UNLOCKED, engine::io::ConfigValue::strings(unlocked));
  cfg.set_value(ACHIEVEMENTS_SECTION, KEY_SEEN, engine::io::ConfigValue::strings(seen));
  for (const AchievementRecord& a : achievements_)
    if (a.has_discovered)
      cfg.set_value(ACHIEVEMENTS_SECTION, KEY_DATA_PREFIX + a.id,
                    engine::io::ConfigValue::ints({a.discovered.begin(), a.discovered.end()}));
  engine::io::write_config(ACHIEVEMENTS_FILE, cfg);  // a failed write is logged and otherwise ignored
  if (hooks_.saved) hooks_.saved();
}

// ---- unlocking ----

void Progress::_unlock_achievement(const std::string& id) {
  // The id is copied into the posted call, since the caller's string may be gone by the time it
  // runs. The call also holds this object's address, so the object must outlive the queued work.
  if (std::this_thread::get_id() != thread_) {
    // Asked for on a simulation worker: carried out on the main thread when the frame ends.
    main_thread_queue_.post([this, id] { _unlock_achievement(id); });
    return;
  }
  // Noted before the look-up, so unknown and already unlocked ids are listed too.
  if (!contains(requested_unlocks_, id)) requested_unlocks_.push_back(id);
  AchievementRecord* a = _find_record(id);
  // Makes repeats harmless: if two workers post the same id in one frame, the second call stops
  // here without another save or hook.
  if (!a || a->unlocked) return;
  // The record changes before the save so that the file includes it, and before the hook so that a
  // hook asking for the same id again returns early.
  a->unlocked = true;
  a->seen = false;
  log_ach("unlocked \"" + id + "\"");
  _save_global_achievements();
  if (hooks_.unlocked) hooks_.unlocked(id);
  const std::string_view services_id = achievement_services_id(id);
  if (services_ && !services_id.empty()) services_->unlock_achievement(services_id);
}

void Progress::_record_tornado_discovery(int kind) {
  AchievementRecord* a = _find_record("wind_master");
  if (!a) return;
  if (kind < 0 || kind >= TORNADO_KINDS) return;  // only the four kinds count
  // Only a new kind writes the file, so repeated sightings cost no save and progress towards the
  // four lasts between runs.
  if (std::find(a->discovered.begin(), a->discovered.end(), kind) == a->discovered.end()) {
    a->discovered.push_back(kind);
    _save_global_achievements();
  }
  // Tested outside the branch above, so a loaded list that already holds all four kinds while the
  // record is locked unlocks at the next sighting.
  if (static_cast<int>(a->discovered.size()) >= TORNADO_KINDS && !a->unlocked) _unlock_achievement("wind_master");
}

void Progress::_unlock_retro_time_delayed() {
  // A countdown of zero or more is running, and a second request does not restart it.
  if (_is_achievement_unlocked("retro_time") || retro_time_countdown_ >= 0.0) return;
  retro_time_countdown_ = RETRO_TIME_DELAY;
}

void Progress::_advance_retro_time(double delta) {
  if (retro_time_countdown_ < 0.0) return;
  retro_time_countdown_ -= delta;
  if (retro_time_countdown_ > 0.0) return;
  // Back to the idle value before the hook runs. With steps of 0.5 the countdown goes 1.5, 1.0,
  // 0.5, 0.0, and a leftover 0.0 would still count as running.
  retro_time_countdown_ = -1.0;
  if (hooks_.retro_time_over) hooks_.retro_time_over();
  _unlock_achievement("retro_time");
}

void Progress::_count_composition_note() {
  if (_is_achievement_unlocked("compositor")) return;
  std::lock_guard lock(view_->world().sim_mutex);
  const double now = view_->audio_now();
  // A gap of exactly one second still counts. Notes at 10.0, 10.4, 10.9, 11.8 and 12.5 count 1 to
  // 5 and unlock; one at 14.0 would start again at 1. A first note within the clock's first second
  // also gives 1, as the count starts at 0.
  if (now - last_note_play_time_ <= FAST_NOTE_GAP) {
    if (++composition_note_count_ >= FAST_MELODY_NOTES) _unlock_achievement("compositor");
  } else {
    composition_note_count_ = 1;
  }
  // Updated on both paths, so each gap is measured from the previous note and not from the
  // melody's start.
  last_note_play_time_ = now;
}

// ---- the rolling scan ----

void Progress::_check_achievement_conditions(double delta) {
  check_timer_ += delta;
  // Runs every frame, whether or not a scan is under way.
  _advance_retro_time(delta);
  if (check_timer_ >= ACHIEVEMENT_SCAN_INTERVAL) {
    // Set to zero instead of reduced by the interval, so time past the two seconds is not carried
    // over.
    check_timer_ = 0.0;
    sequence_step_ = 0;
  }
  // Step 0 runs on the frame that starts the scan. After step 12 the increment gives 13 and the
  // scan goes idle; at 60 frames a second that takes about 0.22 s of each two-second interval.
  if (sequence_step_ != -1) {
    _check_achievement_step(sequence_step_);
    if (++sequence_step_ >= ACHIEVEMENT_SCAN_STEPS) sequence_step_ = -1;
  }
}
