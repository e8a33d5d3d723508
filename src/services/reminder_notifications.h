#pragma once
// The reminder-notification service beside the world: on Android it keeps exactly one local
// reminder scheduled 42 to 70 hours ahead, re-armed at every start and every return to the
// foreground. It draws nothing and talks to no other part of the game. Every line it writes
// begins with "NOTIFICACIONES: ".
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "engine/platform/notifications_plugin.h"

namespace engine {
class Timers;
}

namespace services {

inline constexpr const char* CHANNEL_ID = "reminders";
inline constexpr const char* CHANNEL_NAME = "Recordatorios de juego";
inline constexpr const char* CHANNEL_DESCRIPTION = "Notificaciones para recordarte experimentos interesantes";
inline constexpr const char* NOTIFICATION_TITLE = "Granul";
constexpr int NOTIFICATION_ID_1 = 1001;  // the one reminder that is scheduled
constexpr int NOTIFICATION_ID_2 = 1002;  // only ever cancelled
constexpr std::int64_t REMINDER_MIN_DELAY = 42 * 3600;
constexpr std::int64_t REMINDER_MAX_DELAY = 70 * 3600;
constexpr double REARM_WAIT_SECONDS = 2.0;

inline constexpr std::array<const char*, 20> REMINDER_MESSAGE_KEYS = {
    "NOTIF_LAVA_ICE",    "NOTIF_LAB_CRAZY",      "NOTIF_MISS_YOU",     "NOTIF_FIRE_TORNADO",    "NOTIF_NPC_WAR",
    "NOTIF_MUSIC",       "NOTIF_DISASTERS",      "NOTIF_LAB_CREATION", "NOTIF_METAL_ELEC_TNT",  "NOTIF_CEMENT_AIR",
    "NOTIF_ACID_NPC",    "NOTIF_HEALER_WARRIOR", "NOTIF_MINER_PLAN",   "NOTIF_STORM_LIGHTNING", "NOTIF_PAINT_CUSTOM",
    "NOTIF_VOLCANO_WAR", "NOTIF_PHONE_MELT",     "NOTIF_LAVA_TSUNAMI", "NOTIF_GUNPOWDER_TNT",   "NOTIF_ACID_TNT",
};

struct NotificationEnvironment {
  std::string platform_name;                                // only "Android" schedules anything
  engine::platform::NotificationsPlugin* plugin = nullptr;  // not owned; null without the service
  engine::Timers* timers = nullptr;
  std::function<std::string(std::string_view key)> translate;
  std::uint64_t seed = 0;  // for the delays and the message picks
};

class ReminderNotifications {
 public:
  ReminderNotifications() = default;
  ~ReminderNotifications() { *alive_ = false; }
  ReminderNotifications(const ReminderNotifications&) = delete;
  ReminderNotifications& operator=(const ReminderNotifications&) = delete;

  void start(NotificationEnvironment environment);
  void on_app_paused();
  void on_app_resumed();
  // Cancels what is pending and schedules one new reminder.
  void rearm();

  bool _app_is_paused = false;
  // The last reminder drawn (for the logs and the tests).
  std::int64_t last_delay_seconds = 0;
  std::string last_message_key;

 private:
  bool on_android() const { return env_.platform_name == "Android"; }
  // The platform may be asked only while the application is in the foreground.
  bool may_call_platform() const { return env_.plugin && !_app_is_paused; }
  void rearm_later();

  NotificationEnvironment env_;
  std::mt19937_64 rng_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace services
