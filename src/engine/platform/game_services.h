#pragma once
// The platform's game-services achievements client, reached through a plug-in. Desktop builds
// have none; the game then keeps its unlocks local. Tests drive the reporting path with a fake.
#include <string_view>

namespace engine::platform {

class GameServicesClient {
 public:
  virtual ~GameServicesClient() = default;
  // Asks the service to unlock one achievement by its configured id; nobody waits for an answer.
  virtual void unlock_achievement(std::string_view services_id) = 0;
};

}  // namespace engine::platform
