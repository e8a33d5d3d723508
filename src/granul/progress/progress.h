#pragma once
// Progress: the achievement records and achievements.cfg, the one unlock entry, the rolling scan
// and the event hooks (tornado kinds, taking control of an NPC, a fast melody). It reads the
// other parts through a ProgressWorldView and tells the game of an unlock through its hooks; it
// never sees the game itself.
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/main_thread_queue.h"
#include "engine/platform/game_services.h"
#include "granul/progress/achievement_catalogue.h"
#include "granul/progress/achievement_record.h"
#include "granul/progress/progress_world_view.h"

// What the game hears of progress, wired once (game/progress_wiring.cpp). Each runs on the main
// thread.
struct ProgressHooks {
  // An achievement was just unlocked and saved: the toast shows, on the same frame.
  std::function<void(const std::string& id)> unlocked;
  // The records were just written.
  std::function<void()> saved;
  // The delay after taking control of an NPC is over: the control ends (before "retro_time"
  // unlocks).
  std::function<void()> retro_time_over;
};

class Progress {
 public:
  // Unlocks asked for on another thread than the one making it are posted to the queue.
  explicit Progress(engine::MainThreadQueue& main_thread_queue);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Once, when the game is put together.
  void _connect(std::unique_ptr<ProgressWorldView> view, ProgressHooks hooks);
  // Made by start-up only where the platform's game services are there; none on desktop.
  void _set_game_services(std::unique_ptr<engine::platform::GameServicesClient> client);
  bool _has_game_services() const { return services_ != nullptr; }

  // ---- the records and their file (achievement_checks.cpp) ----
  void _load_global_achievements();
  void _save_global_achievements();
  // All 22 in catalogue order (the menu's list).
  const std::vector<AchievementRecord>& _achievements() const { return achievements_; }
  const AchievementRecord* _find_achievement(std::string_view id) const;
  bool _is_achievement_unlocked(std::string_view id) const;
  bool _has_unseen_achievements() const;
  // Marks an unlocked one (or every one) seen; true when anything changed. Saves nothing.
  bool _mark_achievement_seen(std::string_view id);
  bool _mark_all_achievements_seen();
  // The achievement button is revealed (by the first unlock, or a loaded world); kept in the file.
  bool _is_achievement_menu_unlocked() const { return menu_unlocked_; }
  void _set_achievement_menu_unlocked(bool unlocked) { menu_unlocked_ = unlocked; }

  // ---- unlocking (achievement_checks.cpp) ----
  // The one entry for every unlock (the scan, NPC rules, music, the lab, the hooks below); any
  // thread (off the main thread it is carried out at the end of the frame).
  void _unlock_achievement(const std::string& id);
  // A tornado of this kind (0 plain, 1 fire, 2 acid, 3 electric) was seen: counts toward "wind_master".
  void _record_tornado_discovery(int kind);
  // A note played by a music block: counts toward "compositor" (a fast melody). Under sim_mutex.
  void _count_composition_note();
  // Unlocks "retro_time" after its delay unless it is unlocked already; the delay runs in the
  // per-frame checks.
  void _unlock_retro_time_delayed();

  // ---- the rolling scan (achievement_checks.cpp, achievement_scan.cpp) ----
  // Every frame once the world is ready, also while paused: the retro-time delay and one scan step.
  void _check_achievement_conditions(double delta);
  void _check_achievement_step(int step);

  // ---- read-only, for tests and benchmarks ----
  // Ids asked for through _unlock_achievement, in order, each once (known or not).
  const std::vector<std::string>& _requested_unlocks() const { return requested_unlocks_; }
  int _scan_step() const { return sequence_step_; }  // the next scan step, -1 while no scan runs
  int _composition_note_count() const { return composition_note_count_; }

 private:
  AchievementRecord* _find_record(std::string_view id);
  void _advance_retro_time(double delta);

  void _scan_fights_and_charged_water();  // step 0: massive_fight, party_rock, electrifying
  void _scan_god_materials();             // 1
  void _scan_paint();                     // 2
  void _scan_tsunami_mix();               // 3
  void _scan_sleepers();                  // 4: good_night
  void _scan_volcano_weight();            // 5
  void _scan_explosion_chain();           // 6: boom, special_boom
  void _scan_short_circuit();             // 7
  void _scan_world_war();                 // 8
  void _scan_alchemist();                 // 9
  void _scan_war_z();                     // 10
  void _scan_dancing_rain();              // 11
  void _scan_great_bomber();              // 12
  // Calls fn(x, y, index) on the playfield cells of every stride-th column and row, row by row,
  // until it returns true; true when it did.
  template <class Fn>
  bool _for_sampled_cells(int stride, Fn fn) const;
  template <std::size_t N>
  bool _sampled_cells_hold_all(const std::array<int, N>& ids) const;

  engine::MainThreadQueue& main_thread_queue_;
  std::unique_ptr<ProgressWorldView> view_;
  ProgressHooks hooks_;

  std::vector<AchievementRecord> achievements_ = make_achievement_records();
  bool menu_unlocked_ = false;

  double check_timer_ = 0.0;  // seconds since the last scan started
  // Seconds left before control of an NPC ends and "retro_time" unlocks; negative while idle.
  // Counted down by the per-frame checks, so it runs while paused too.
  double retro_time_countdown_ = -1.0;
  int sequence_step_ = -1;  // next scan step, -1 while no scan runs
  // "compositor": notes in a row, each within a second of the one before (under sim_mutex).
  int composition_note_count_ = 0;
  double last_note_play_time_ = 0.0;

  std::unique_ptr<engine::platform::GameServicesClient> services_;

  std::vector<std::string> requested_unlocks_;

  // Unlocks asked for on any other thread are carried out on this one at the end of the frame.
  std::thread::id thread_ = std::this_thread::get_id();
};
