// The game volume on the master bus.
#include <cmath>

#include "granul/hud/hud.h"

void Hud::_update_game_volume(double value) {
  if (!audio() || _forward_to_audio_thread([this, value] { _update_game_volume(value); })) return;
  constexpr int master = engine::AudioEngine::MASTER_BUS;
  // Our effects are mixed quiet, so the slider's 1.0 sits 12 dB above them.
  if (value > 0.0 && std::isfinite(value))
    audio()->set_bus_volume_db(master, static_cast<float>(20.0 * std::log10(value) + 12.0));
  audio()->set_bus_mute(master, !(value > 0.0));
}
