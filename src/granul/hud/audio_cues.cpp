// Sound cues for the world.
#include "granul/granul_grid.h"

void GranulGrid::_manage_looping_player(engine::SoundPlayer*, std::string_view) {}

void GranulGrid::_stop_looping_player(engine::SoundPlayer*) {}

void GranulGrid::_play_action_sound(std::string_view, double, double, double) {}
