// Musical and metronome materials, note playback and the dance it sets off.
#include <array>
#include <cmath>
#include <mutex>
#include <random>

#include "granul/granul_grid.h"
#include "granul/hud/hud.h"
#include "granul/music/music_constants.h"
#include "granul/music/note_tool.h"
#include "granul/npc/people.h"
#include "granul/progress/progress.h"
#include "granul/sim/random_picks.h"

// Ids run in blocks of 16 per instrument, the layout music_note_of divides back: instrument 2,
// note 5 is 500 + 32 + 5 = 537.
void GranulGrid::_register_musical_materials() {
  constexpr std::int64_t tags = GranulMaterial::SOLID | GranulMaterial::GRAV_STATIC | GranulMaterial::MUSIC |
                                GranulMaterial::ELECTRIC_ACTIVATED | GranulMaterial::CONDUCTOR;
  for (int inst = 0; inst < 5; ++inst) {
    const Color base = Color::hex(MUSIC_INST_COLORS[static_cast<std::size_t>(inst)]);
    // Brightness climbs from 0.4 to 1.0 over m + 1 notes and then starts again: drum note 8 gets
    // 1.0, drum note 9 falls back to 0.4.
    const int m = inst < 4 ? 15 : 8;
    for (int note = 0; note < 16; ++note) {
      const float f = 0.4f + 0.6f * static_cast<float>(note % (m + 1)) / static_cast<float>(m);
      _register_material(MUSIC_ID_START + 16 * inst + note, Color{base.r * f, base.g * f, base.b * f, base.a}, tags);
    }
  }
  _register_material(METRONOME_ID, Color::hex(0x00F2FF), tags);
}

void GranulGrid::_release_music_players() {
  music_player_pool.fill(nullptr);
  music_bus = -1;
}

void GranulGrid::_setup_music_bus() {
  music_player_pool.fill(nullptr);
  music_next_idx = 0;
  if (!hud.audio()) return;
  // Many notes at once would clip; the limiter keeps the sum under full scale.
  music_bus = hud.audio()->add_bus(MUSIC_BUS_NAME, true);
  // The owned list in hud keeps the players alive; the pool only borrows them, so it has to be
  // cleared whenever that list is.
  for (auto& p : music_player_pool) {
    hud._owned_players().push_back(hud.audio()->create_player(music_bus));
    p = hud._owned_players().back().get();
  }
}

void NoteTool::place_block(World& world, int x, int y, int block_id) {
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = 0; dx < 2; ++dx) world._set_cell(x + dx, y + dy, block_id);
}

// Snaps to a 4 x 4 grid and fills the middle 2 x 2 of the square: x = 7 gives 5, covering 5 and 6.
// Floor keeps negative cells in their own square, where integer division would pull -1 into square
// 0.
void NoteTool::apply(World& world, int x, int y) const {
  const int bx = static_cast<int>(std::floor(x / 4.0)) * 4 + 1;
  const int by = static_cast<int>(std::floor(y / 4.0)) * 4 + 1;
  place_block(world, bx, by, block_);
}

void NoteTool::press(GranulGrid& game, int x, int y) {
  apply(game, x, y);
  // Only the note range and the metronome name an instrument and a note.
  if (const auto n = music_note_of(block_)) game._play_music_note(n->instrument, n->note, true);
}

void GranulGrid::_place_music_block(int gx, int gy, int mat_id) { NoteTool::place_block(*this, gx, gy, mat_id); }

void GranulGrid::_play_music_note(int inst_idx, int note_idx, bool ignore_achievement) {
  std::lock_guard lock(sim_mutex);
  if (!ignore_achievement) progress._count_composition_note();

  std::string_view name;
  float pitch = 1.0f;
  // The double modulo brings negative notes into range too: -1 becomes 15.
  const int note = ((note_idx % 16) + 16) % 16;
  if (inst_idx >= 0 && inst_idx <= 3) {
    name = MUSIC_INSTRUMENTS[static_cast<std::size_t>(inst_idx)];
    pitch = MUSIC_PITCHES[static_cast<std::size_t>(note)];
  } else if (inst_idx == 4) {
    name = DRUM_SOUNDS[static_cast<std::size_t>(((note_idx % 9) + 9) % 9)];
  } else if (inst_idx == 5) {
    name = METRONOME_TICK_SOUND;
    pitch = 2.0f;
  } else {
    return;
  }
  engine::SoundRef stream = _get_sfx_stream(name);
  if (!stream) return;
  // The slot is taken under the lock, and only once a sound is found, so an unknown name uses up
  // no player. Notes take the players in rotation, the oldest slot being reused first.
  const int slot = music_next_idx;
  music_next_idx = (music_next_idx + 1) % MUSIC_POOL_SIZE;
  main_thread_queue.post([this, slot, stream = std::move(stream), pitch] {
    // Looked up when the task runs, not when it is posted, so a pool emptied in between gives null
    // and the note is dropped.
    engine::SoundPlayer* player = music_player_pool[static_cast<std::size_t>(slot)];
    if (!player) return;
    player->set_loop(false);
    player->set_volume_db(MUSIC_NOTE_VOLUME_DB);
    player->set_pitch(pitch);
    player->set_sound(stream);
    player->play();
  });
  people._trigger_npc_dance();
}
