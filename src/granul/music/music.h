#pragma once
// Music: the musical blocks' catalogue entries, the notes they play and the players those notes
// sound on, the metronome's tempo, and the panel's choice of instrument and note. It owns its
// state privately, links with the world and the engine alone (granul_music), and reaches the
// rest of the game through its seams (music/music_seams.h), which the game fills in
// game/music_wiring.cpp. The world tells it of a playing block through NoteEvent and reads the
// tempo through its tempo_source.
#include <array>
#include <memory>

#include "engine/core/main_thread_queue.h"
#include "granul/music/music_seams.h"
#include "granul/music/music_state.h"
#include "granul/music/note_tool.h"

class World;

namespace engine {
class AudioEngine;
class Font;
namespace ui {
class Control;
}
}  // namespace engine

class Music {
 public:
  // The notes are played on the players at the end of the frame, through the queue.
  Music(World& world, engine::MainThreadQueue& main_thread_queue);
  ~Music();
  Music(const Music&) = delete;
  Music& operator=(const Music&) = delete;

  MusicSound sound;
  MusicListeners listeners;
  MusicPanelHooks panel;

  // ---- the blocks (music/music_blocks.cpp) ----
  // The catalogue entries of the five instruments' sixteen notes and of the metronome.
  void _register_musical_materials();
  // A 2 x 2 block with its top-left corner at the cell.
  void _place_music_block(int gx, int gy, int mat_id);
  // The note tool of a press, placing this block and letting its note be heard.
  NoteTool _note_tool(int block_id);

  // ---- notes (music/music_blocks.cpp) ----
  // Plays a note (instrument 5 is the metronome tick) and sets the NPCs dancing; any thread.
  void _play_music_note(int inst_idx, int note_idx, bool ignore_achievement = false);
  // A block of the note range or the metronome plays its note; any other id nothing.
  void _play_block_note(int block_id, bool ignore_achievement = false);
  // "MusicBus" with its limiter and the note players on it, made on this engine (none without).
  void _setup_music_bus(engine::AudioEngine* audio);
  // Before the players are made anew: the note players go and the bus is forgotten.
  void _release_music_players();
  const std::array<engine::SoundPlayer*, MUSIC_POOL_SIZE>& music_player_pool() const {
    return state_.music_player_pool;
  }
  int music_next_idx() const { return state_.music_next_idx; }
  int music_bus() const { return state_.music_bus; }

  // ---- the tempo (music/music_panel.cpp) ----
  int music_tempo_frames() const { return state_.music_tempo_frames; }
  // Where the world reads the tempo (World::tempo_source); lives as long as music.
  const int* _tempo_source() const { return &state_.music_tempo_frames; }
  int _music_bpm() const;
  void _set_music_bpm(int bpm);

  // ---- the panel's choice (music/music_panel.cpp) ----
  int selected_music_instrument() const { return state_.selected_music_instrument; }
  int selected_music_note() const { return state_.selected_music_note; }
  // The panel's contents in its column: the instruments, then the notes or the tempo editor.
  void _fill_music_panel(engine::ui::Control* column, float scale, const std::shared_ptr<engine::Font>& font);
  void _on_music_instrument_pressed(int inst);
  void _on_music_note_pressed(int note);

 private:
  World& world_;
  engine::MainThreadQueue& main_thread_;
  MusicState state_;
};
