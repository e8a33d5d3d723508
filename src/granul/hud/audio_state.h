#pragma once
// Sound-cue state of the world: the one-shot pool, the ten dedicated players and the cue timing.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_engine.h"

constexpr int SFX_POOL_SIZE = 32;

struct AudioState {
  // The sound output; set by whoever builds the world, and it must outlive the world.
  engine::AudioEngine* audio = nullptr;

  std::array<engine::SoundPlayer*, SFX_POOL_SIZE> sfx_pool{};
  int next_sfx_idx = 0;  // under sim_mutex

  engine::SoundPlayer* brush_player = nullptr;
  engine::SoundPlayer* weather_player = nullptr;
  engine::SoundPlayer* quake_player = nullptr;
  engine::SoundPlayer* tornado_player = nullptr;
  engine::SoundPlayer* tsunami_player = nullptr;
  engine::SoundPlayer* firework_player = nullptr;
  engine::SoundPlayer* ascent_player = nullptr;
  engine::SoundPlayer* volcano_loop_player = nullptr;
  engine::SoundPlayer* fire_loop_player = nullptr;
  engine::SoundPlayer* bombardero_player = nullptr;

  // Seconds (on the audio clock) when each action last played; under sim_mutex.
  std::unordered_map<std::string, double> last_action_times;

  // Brush loop per material id: a sound name, or an action name looked up in action_sfx.
  static const std::unordered_map<int, std::string_view> material_sfx;
  // Action -> sound name, for one-shots and loops.
  static const std::unordered_map<std::string_view, std::string_view> action_sfx;

  // The players above (and the music pool) live here; the fields only point at them.
  std::vector<std::unique_ptr<engine::SoundPlayer>> _owned_players;
  // The thread that made the players (the main thread): the only one that touches them. Calls
  // from any other thread are forwarded to it at the end of the frame.
  std::thread::id _audio_thread;
};
