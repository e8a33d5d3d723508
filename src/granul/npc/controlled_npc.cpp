// The player-controlled NPC: its input step and control view arrive with arcade mode.
#include "granul/granul_grid.h"

void GranulGrid::_handle_controlled_npc_input(double) {}

void GranulGrid::_show_npc_control_view() {}

// What the end of control needs today; arcade mode adds its control view's teardown here.
void GranulGrid::_stop_controlling_npc() {
  controlled_npc.reset();
  if (engine::ui::control_alive(main_controls)) main_controls->visible = true;
}
