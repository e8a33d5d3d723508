#pragma once
// The platform's game-services achievements client, reached through a plug-in. Desktop builds
// have none; the game then keeps its unlocks local. A mobile build registers its plug-in's
// factory; tests register a fake to drive the reporting path.
#include <functional>
#include <memory>
#include <string_view>

namespace engine::platform {

class GameServicesClient {
 public:
  virtual ~GameServicesClient() = default;
  // Asks the service to unlock one achievement by its configured id; nobody waits for an answer.
  virtual void unlock_achievement(std::string_view services_id) = 0;
};

// Initialises the plug-in and makes its client; null when there is no plug-in or it failed.
using GameServicesFactory = std::function<std::unique_ptr<GameServicesClient>()>;
void set_game_services_factory(GameServicesFactory factory);
std::unique_ptr<GameServicesClient> open_game_services();

}  // namespace engine::platform
