// The interface's core: what it is handed when the game is put together.
#include "granul/hud/hud.h"

#include "engine/core/main_thread_queue.h"
#include "granul/progress/progress.h"
#include "granul/sim/world.h"

Hud::Hud(World& world, People& people, Disasters& disasters, Progress& progress,
         engine::MainThreadQueue& main_thread_queue)
    : world_(world), people_(people), disasters_(disasters), progress_(progress), queue_(main_thread_queue) {}

Hud::~Hud() = default;

void Hud::_connect(std::unique_ptr<HudView> view, HudHooks hooks) {
  view_ = std::move(view);
  hooks_ = std::move(hooks);
}
