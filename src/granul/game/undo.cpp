// The history's hook and the world reset.
#include <algorithm>
#include <mutex>

#include "granul/disasters/disasters.h"
#include "granul/granul_grid.h"
#include "granul/history/history.h"
#include "granul/hud/hud.h"
#include "granul/paint/paint.h"
#include "granul/render/render.h"

// A restored step shows at once: the picture is uploaded anew and its overlay redrawn.
void GranulGrid::_connect_history() {
  history.hooks.restored = [this] {
    render._update_texture();
    render._request_overlay();
  };
}

// Each part empties its own state; the history stays, so undo brings the cleared world back.
void GranulGrid::_clear_all() {
  _clear_people();
  std::lock_guard lock(sim_mutex);
  _clear_world();
  paint._clear_paint();
  render._reset_visual_sparks();
  render._clear_rockets();
  _reset_all_disasters();
  render._update_texture();
  render._request_overlay();
  hud._update_material_highlights();
  hud._update_menu_highlights();
}

void GranulGrid::_reset_all_disasters() {
  disasters._reset_all_disasters();
  hud._stop_looping_player(hud.volcano_loop_player());
}
