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
  // A hook the game left out does nothing (a part alone in its tests).
  auto fill = [](auto& hook) {
    if (!hook) hook = [](auto&&...) {};
  };
  fill(hooks_.release_music_players);
  fill(hooks_.setup_music_bus);
  fill(hooks_.close_music_menu);
  fill(hooks_.take_up_paint_tool);
  fill(hooks_.leave_paint_tool);
  fill(hooks_.track_pointer_over_ui);
  fill(hooks_.set_panning_mode);
  fill(hooks_.choose_brush_material);
  fill(hooks_.pointer_left_ui);
  fill(hooks_.set_selecting_npc_to_control);
  fill(hooks_.on_arcade_selection_made);
  fill(hooks_.stop_controlling_npc);
  fill(hooks_.show_menu_reminder);
}
