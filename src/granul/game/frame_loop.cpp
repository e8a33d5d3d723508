// The per-frame update, in its fixed order. Pointer edits, queued blasts and the upload go on
// while paused; the simulation and everything living in it stand still.
#include <algorithm>

#include "granul/disasters/disasters.h"
#include "granul/granul_grid.h"
#include "granul/npc/people.h"
#include "granul/onboarding/onboarding.h"
#include "granul/render/render.h"

void GranulGrid::_process(double delta) {
  // A world without an app owns its input, so it closes the input's frame itself.
  struct EndInputFrame {
    GranulGrid& g;
    ~EndInputFrame() {
      if (!g.app) g._own_input.end_frame();
    }
  } end_input_frame{*this};
  if (!is_grid_ready) return;
  people._update_zombie_presence();
  _clear_tnt_buckets();
  ++_frame_count;
  _advance_progress(delta);
  onboarding._process(delta);
  _update_visible_window();
  _update_lab_tutorial_pulse();
  _update_explosion_budgets(delta);
  _handle_desktop_keys();
  if (_handle_pointer_input()) return;
  if (!is_paused) {
    _handle_controlled_npc_input(delta);
    _advance_world(delta);
  }
  render._update_texture();
  _record_clip_frame();
  render._request_overlay();
}

void GranulGrid::_advance_world(double delta) {
  if (_frame_count % 2 == 0) people._update_npc_spatial_hash();
  // Arrows and rocks are in the grid only between steps: a sand rock must not shed grains.
  people._lift_projectiles();
  _step_simulation();
  people._process_npcs(delta);
  people._process_projectiles(delta);
  disasters._process(delta);
  render._update_active_fireworks(delta);
  render._update_visual_sparks(delta);
}
