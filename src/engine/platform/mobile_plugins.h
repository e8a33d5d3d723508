#pragma once
// The mobile system's plug-ins, registered by a mobile port at start; all absent on desktop,
// where the services and the game take their "without the plug-in" paths.
namespace engine::platform {

class AdsPlugin;
class NotificationsPlugin;
class ReviewPlugin;

struct MobilePlugins {
  AdsPlugin* ads = nullptr;
  NotificationsPlugin* notifications = nullptr;
  ReviewPlugin* review = nullptr;
};

MobilePlugins& mobile_plugins();

}  // namespace engine::platform
