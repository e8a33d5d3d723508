#pragma once
// Achievement records and the rolling scan; the achievement button, its pulse and the toast's
// resources. Records follow the catalogue's order.
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/platform/game_services.h"
#include "granul/achievements/achievement_catalogue.h"

namespace engine {
class Texture;
namespace ui {
class Button;
class Tween;
}  // namespace ui
}  // namespace engine

struct AchievementRecord {
  std::string id;
  std::string title;  // translation keys
  std::string desc;
  bool unlocked = false;
  bool seen = true;  // false from the unlock until the achievement menu is opened
  // Only "wind_master" keeps one: the tornado kinds seen so far, each once.
  bool has_discovered = false;
  std::vector<int> discovered;

  bool unseen() const { return unlocked && !seen; }
  // The hint key: the description key with "_desc" replaced by "_hint".
  std::string hint() const;
};

std::vector<AchievementRecord> make_achievement_records();

struct AchievementState {
  std::vector<AchievementRecord> achievements = make_achievement_records();

  double achievement_check_timer = 0.0;  // seconds since the last scan started
  // Seconds left before control of an NPC ends and "retro_time" unlocks; negative while idle.
  // Counted down by the per-frame achievement checks, so it runs while paused too.
  double _retro_time_countdown = -1.0;
  int achievement_sequence_step = -1;  // next scan step, -1 while no scan runs
  // "compositor": notes in a row, each within a second of the one before (under sim_mutex).
  int composition_note_count = 0;
  double last_note_play_time = 0.0;

  // Made by start-up only where the platform's game services are there; null on desktop.
  std::unique_ptr<engine::platform::GameServicesClient> play_games_achievements_client;

  // Ids asked for through _unlock_achievement, in order, each once (known or not).
  std::vector<std::string> requested_unlocks;

  // Presentation: the gold button (null before the reveal), its pulse, icons and the reveal's
  // own sound player.
  engine::ui::Button* achievement_btn = nullptr;
  std::shared_ptr<engine::ui::Tween> achievement_pulse_tween;
  std::map<std::string, std::shared_ptr<engine::Texture>> _achievement_icons;
  std::unique_ptr<engine::SoundPlayer> _achievement_reveal_player;
  int _achievement_toast_serial = 0;

  // Unlocks asked for on any other thread are carried out on this one at the end of the frame.
  std::thread::id _achievements_thread = std::this_thread::get_id();
};
