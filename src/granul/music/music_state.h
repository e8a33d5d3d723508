#pragma once
// Music-block state of the world: the panel's choice, the note players and the melody counter.
#include <array>

namespace engine {
class SoundPlayer;
}

constexpr int MUSIC_POOL_SIZE = 32;

struct MusicState {
  int selected_music_instrument = 0;
  int selected_music_note = 0;

  // Players on "MusicBus", used in turn; the index is under sim_mutex.
  std::array<engine::SoundPlayer*, MUSIC_POOL_SIZE> music_player_pool{};
  int music_next_idx = 0;
  int music_bus = -1;
};
