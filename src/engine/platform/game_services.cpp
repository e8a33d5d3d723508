/*
 * Keeps one process-wide factory behind a mutex and calls it to make a client, or gives null when
 * none is set.
 */
#include "engine/platform/game_services.h"

#include <mutex>

namespace engine::platform {

namespace {
std::mutex g_mutex;
GameServicesFactory& factory() {
  static GameServicesFactory f;
  return f;
}
}  // namespace

void set_game_services_factory(GameServicesFactory f) {
  std::lock_guard lock(g_mutex);
  factory() = std::move(f);
}

std::unique_ptr<GameServicesClient> open_game_services() {
  GameServicesFactory f;
  {
    std::lock_guard lock(g_mutex);
    // Copied so the factory runs unlocked and may itself register another.
    f = factory();
  }
  return f ? f() : nullptr;
}

}  // namespace engine::platform
