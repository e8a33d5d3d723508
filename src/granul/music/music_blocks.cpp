// Musical and metronome materials, note playback and the dance it sets off.
#include <array>
#include <cmath>
#include <mutex>

#include "engine/audio/audio_engine.h"
#include "granul/music/music.h"
#include "granul/music/music_constants.h"
#include "granul/music/note_tool.h"
#include "granul/sim/world.h"

Music::Music(World& world, engine::MainThreadQueue& main_thread_queue)
    : world_(world), main_thread_(main_thread_queue) {}

Music::~Music() = default;

void Music::_register_musical_materials() {
  constexpr std::int64_t tags = GranulMaterial::SOLID | GranulMaterial::GRAV_STATIC | GranulMaterial::MUSIC |
                                GranulMaterial::ELECTRIC_ACTIVATED | GranulMaterial::CONDUCTOR;
  for (int inst = 0; inst < 5; ++inst) {
    const Color base = Color::hex(MUSIC_INST_COLORS[static_cast<std::size_t>(inst)]);
    const int m = inst < 4 ? 15 : 8;
    for (int note = 0; note < 16; ++note) {
      const float f = 0.4f + 0.6f * static_cast<float>(note % (m + 1)) / static_cast<float>(m);
      world_._register_material(MUSIC_ID_START + 16 * inst + note, Color{base.r * f, base.g * f, base.b * f, base.a},
                                tags);
    }
  }
  world_._register_material(METRONOME_ID, Color::hex(0x00F2FF), tags);
}

void Music::_release_music_players() {
  state_.music_player_pool.fill(nullptr);
  for (auto& p : state_.owned_players) p.reset();
  state_.music_bus = -1;
}

void Music::_setup_music_bus(engine::AudioEngine* audio) {
  state_.music_player_pool.fill(nullptr);
  state_.music_next_idx = 0;
  if (!audio) return;
  // Many notes at once would clip; the limiter keeps the sum under full scale.
  state_.music_bus = audio->add_bus(MUSIC_BUS_NAME, true);
  for (std::size_t i = 0; i < state_.owned_players.size(); ++i) {
    state_.owned_players[i] = audio->create_player(state_.music_bus);
    state_.music_player_pool[i] = state_.owned_players[i].get();
  }
}

void NoteTool::place_block(World& world, int x, int y, int block_id) {
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = 0; dx < 2; ++dx) world._set_cell(x + dx, y + dy, block_id);
}

void NoteTool::apply(int x, int y) const {
  const int bx = static_cast<int>(std::floor(x / 4.0)) * 4 + 1;
  const int by = static_cast<int>(std::floor(y / 4.0)) * 4 + 1;
  place_block(*world_, bx, by, block_);
}

void NoteTool::press(const WorldToolContext& /*at*/, int x, int y) {
  apply(x, y);
  if (cue_) cue_(block_);
}

NoteTool Music::_note_tool(int block_id) {
  // The preview of the placed block; only the note range and the metronome name a note.
  return NoteTool(world_, block_id, [this](int id) { _play_block_note(id, true); });
}

void Music::_place_music_block(int gx, int gy, int mat_id) { NoteTool::place_block(world_, gx, gy, mat_id); }

void Music::_play_block_note(int block_id, bool ignore_achievement) {
  if (const auto n = music_note_of(block_id)) _play_music_note(n->instrument, n->note, ignore_achievement);
}

void Music::_play_music_note(int inst_idx, int note_idx, bool ignore_achievement) {
  std::lock_guard lock(world_.sim_mutex);
  if (!ignore_achievement && listeners.note_counted) listeners.note_counted();

  std::string_view name;
  float pitch = 1.0f;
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
  engine::SoundRef stream = sound.stream ? sound.stream(name) : nullptr;
  if (!stream) return;
  const int slot = state_.music_next_idx;
  state_.music_next_idx = (state_.music_next_idx + 1) % MUSIC_POOL_SIZE;
  main_thread_.post([this, slot, stream = std::move(stream), pitch] {
    engine::SoundPlayer* player = state_.music_player_pool[static_cast<std::size_t>(slot)];
    if (!player) return;
    player->set_loop(false);
    player->set_volume_db(MUSIC_NOTE_VOLUME_DB);
    player->set_pitch(pitch);
    player->set_sound(stream);
    player->play();
  });
  if (listeners.dance) listeners.dance();
}
