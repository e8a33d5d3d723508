#pragma once
// The system's local-notification facility, as a plug-in. Desktop builds have none.
#include <cstdint>
#include <string>

namespace engine::platform {

enum class NotificationImportance { LOW, DEFAULT, HIGH };

struct NotificationChannel {
  std::string id, name, description;
  NotificationImportance importance = NotificationImportance::DEFAULT;
};

struct LocalNotification {
  int id = 0;
  std::string channel_id, title, text;
  std::int64_t delay_seconds = 0;
};

class NotificationsPlugin {
 public:
  virtual ~NotificationsPlugin() = default;
  virtual void initialize() = 0;
  virtual void create_channel(const NotificationChannel& channel) = 0;
  virtual bool has_post_permission() const = 0;
  // The answer comes later, if at all; nobody waits for it.
  virtual void request_post_permission() = 0;
  virtual void cancel(int id) = 0;
  // Replaces a pending notification of the same id.
  virtual void schedule(const LocalNotification& notification) = 0;
};

}  // namespace engine::platform
