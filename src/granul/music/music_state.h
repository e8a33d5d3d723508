#pragma once
// Music's own state, kept privately by Music (music/music.h): the panel's choice, the
// metronome's tempo, the note players and the melody counter.
#include <array>
#include <memory>

namespace engine {
class SoundPlayer;
}

constexpr int MUSIC_POOL_SIZE = 32;

struct MusicState {
  int selected_music_instrument = 0;
  int selected_music_note = 0;

  // Frames between two beats of every metronome; the world reads it through its tempo_source.
  int music_tempo_frames = 30;

  // Players on "MusicBus", used in turn; the index is under sim_mutex. Music owns them.
  std::array<engine::SoundPlayer*, MUSIC_POOL_SIZE> music_player_pool{};
  std::array<std::unique_ptr<engine::SoundPlayer>, MUSIC_POOL_SIZE> owned_players;
  int music_next_idx = 0;
  int music_bus = -1;
};
