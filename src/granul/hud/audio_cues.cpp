// Sound cues for the world: one-shots through a rotating pool, loops on dedicated players.
//
// Cues may be asked for on simulation workers; the pool index, the action times and the sound
// lookup are safe there, and every touch of a player waits for the end of the frame.
#include <functional>
#include <mutex>
#include <string>

#include "engine/core/main_thread_queue.h"
#include "engine/platform/platform.h"
#include "granul/hud/hud.h"
#include "granul/sim/world.h"

void Hud::_create_sound_players() {
  // Players made earlier (perhaps on another engine) go first; queued cues find their slot empty.
  sfx_pool().fill(nullptr);
  hooks_.release_music_players();
  for (engine::SoundPlayer** p :
       {&brush_player(), &weather_player(), &quake_player(), &tornado_player(), &tsunami_player(), &firework_player(),
        &ascent_player(), &volcano_loop_player(), &fire_loop_player(), &bombardero_player()})
    *p = nullptr;
  _owned_players().clear();
  _audio_thread() = std::this_thread::get_id();
  if (!audio()) return;

  auto make = [this](int bus) {
    _owned_players().push_back(audio()->create_player(bus));
    return _owned_players().back().get();
  };
  for (auto& p : sfx_pool()) p = make(engine::AudioEngine::MASTER_BUS);
  brush_player() = make(engine::AudioEngine::MASTER_BUS);
  for (engine::SoundPlayer** p :
       {&weather_player(), &quake_player(), &tornado_player(), &tsunami_player(), &firework_player(), &ascent_player(),
        &volcano_loop_player(), &fire_loop_player(), &bombardero_player()})
    *p = make(engine::AudioEngine::MASTER_BUS);
  hooks_.setup_music_bus();
}

double Hud::_audio_now() const {
  const std::int64_t ms = audio() ? audio()->ticks_msec() : engine::platform::ticks_msec();
  return static_cast<double>(ms) / 1000.0;
}

engine::SoundRef Hud::_get_sfx_stream(std::string_view sfx_name) {
  if (!audio() || sfx_name.empty()) return nullptr;
  return audio()->get_sound(sfx_name);
}

void Hud::_play_sfx(std::string_view sfx_name, double volume_boost, double pitch_scale) {
  if (sfx_name.empty()) return;
  engine::SoundRef stream = _get_sfx_stream(sfx_name);
  if (!stream) return;
  int slot = 0;
  {
    std::lock_guard lock(world_.sim_mutex);
    slot = next_sfx_idx();
    next_sfx_idx() = (next_sfx_idx() + 1) % SFX_POOL_SIZE;
  }
  // The slot, not the player, is captured: players made anew meanwhile are found (or not) then.
  queue_.post([this, slot, stream = std::move(stream), volume_boost, pitch_scale] {
    _play_sfx_main_thread(sfx_pool()[static_cast<std::size_t>(slot)], stream, volume_boost, pitch_scale);
  });
}

void Hud::_play_sfx_main_thread(engine::SoundPlayer* player, engine::SoundRef stream, double volume_boost,
                                double pitch_scale) {
  if (!player || !stream) return;
  if (_forward_to_audio_thread([=, this] { _play_sfx_main_thread(player, stream, volume_boost, pitch_scale); })) return;
  player->set_loop(false);
  player->set_volume_db(static_cast<float>(volume_boost));
  player->set_pitch(static_cast<float>(pitch_scale));
  player->set_sound(std::move(stream));  // cuts off whatever this player was still sounding
  player->play();
}

void Hud::_play_action_sound(std::string_view action, double min_interval, double volume_boost, double pitch_scale) {
  const auto entry = action_sfx.find(action);
  if (entry == action_sfx.end()) return;
  const double now = _audio_now();
  {
    std::lock_guard lock(world_.sim_mutex);
    auto [it, fresh] = last_action_times().try_emplace(std::string(action), now);
    if (!fresh) {
      if (now - it->second < min_interval) return;
      it->second = now;
    }
  }
  _play_sfx(entry->second, volume_boost, pitch_scale);
}

bool Hud::_forward_to_audio_thread(std::function<void()> call) {
  if (_audio_thread() == std::thread::id{} || _audio_thread() == std::this_thread::get_id()) return false;
  queue_.post(std::move(call));
  return true;
}

void Hud::_manage_looping_player(engine::SoundPlayer* player, std::string_view key) {
  if (!player) return;
  if (_forward_to_audio_thread([this, player, k = std::string(key)] { _manage_looping_player(player, k); })) return;
  const auto entry = action_sfx.find(key);
  const std::string_view name = entry != action_sfx.end() ? entry->second : key;
  engine::SoundRef stream = _get_sfx_stream(name);
  if (!stream) {
    if (player->playing()) player->stop();
    return;
  }
  player->set_loop(true);
  if (player->sound() != stream) {
    player->set_sound(std::move(stream));
    player->play();
  } else if (!player->playing() && !player->paused()) {
    // A paused loop belongs to whoever paused it (the pause button); it resumes it.
    player->play();
  }
}

void Hud::_stop_looping_player(engine::SoundPlayer* player) {
  if (!player || _forward_to_audio_thread([this, player] { _stop_looping_player(player); })) return;
  if (player->playing() || player->paused()) player->stop();
}

void Hud::_manage_brush_sound(int id) {
  if (!brush_player() || _forward_to_audio_thread([this, id] { _manage_brush_sound(id); })) return;
  const bool is_npc = id >= 0 && id < MATERIAL_COUNT &&
                      (world_.material_tags_raw[static_cast<std::size_t>(id)] & GranulMaterial::NPC) != 0;
  const auto entry = id == -1 || is_npc ? material_sfx.end() : material_sfx.find(id);
  if (entry == material_sfx.end()) {
    _stop_looping_player(brush_player());
    return;
  }
  _manage_looping_player(brush_player(), entry->second);
}

void Hud::_play_achievement_unlock_sfx(bool is_menu_unlock) {
  _play_sfx(is_menu_unlock ? "achievement_menu_unlock" : "achievement_unlock", 5.0);
}
