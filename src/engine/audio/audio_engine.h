#pragma once
// Sound output: buses, players and sounds loaded by name.
//
// Three backends share one interface. "device" plays through the default OpenAL device;
// "loopback" mixes into memory on request (tests listen to it); "headless" has no device at all,
// yet players keep their state (sound, volume, pitch, position, playing) so game logic runs the
// same. Buses: bus 0 is "Master" (its volume and mute are the listener gain); added buses scale
// the gain of their own players, and a bus may ask for the output limiter.
//
// Threads: sound lookup (`get_sound`) and the clock are safe from any thread; buses and players
// belong to the main thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The decoded samples of one sound file: 16-bit, interleaved by channel.
struct Sound {
  std::string name;
  int channels = 1;
  int sample_rate = 44100;
  std::vector<std::int16_t> samples;

  std::int64_t frames() const { return channels > 0 ? static_cast<std::int64_t>(samples.size()) / channels : 0; }
  double duration() const { return sample_rate > 0 ? static_cast<double>(frames()) / sample_rate : 0.0; }
};
using SoundRef = std::shared_ptr<const Sound>;

// Decodes a whole file through libsndfile; nullptr (and the reason in *error) when it cannot.
SoundRef decode_sound_file(const std::string& path, std::string* error = nullptr);

struct AudioOptions {
  // Where sounds are looked up by name: dir + name + one of ".ogg", ".mp3", ".wav".
  // Empty: the game's "audio/sfx/" resources.
  std::string sfx_dir;
  int loopback_rate = 48000;
};

enum class AudioBackend { HEADLESS, DEVICE, LOOPBACK };

class AudioEngine;

class SoundPlayer {
 public:
  ~SoundPlayer();
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  // Giving a player another sound stops what it plays.
  void set_sound(SoundRef sound);
  const SoundRef& sound() const { return sound_; }
  void set_volume_db(float db);
  float volume_db() const { return volume_db_; }
  // Speed factor: 2.0 plays an octave up in half the time.
  void set_pitch(float pitch);
  float pitch() const { return pitch_; }
  void set_loop(bool loop);
  bool loop() const { return loop_; }

  // Starts the sound from the beginning, cutting off whatever was sounding.
  void play();
  void stop();
  // Pausing keeps the position; resuming continues from it.
  void set_paused(bool paused);
  bool paused() const { return paused_; }
  // Sounding now: started, not paused, not finished.
  bool playing() const;
  // Seconds into the sound.
  double position() const;
  int bus() const { return bus_; }
  // Times play() has started this player (one count per cue, so tests can tell restarts).
  std::int64_t starts() const { return starts_; }

 private:
  friend class AudioEngine;
  friend struct AudioShared;
  SoundPlayer(std::shared_ptr<struct AudioShared> shared, int bus);
  void apply_gain();
  double headless_position() const;

  std::shared_ptr<struct AudioShared> shared_;
  int bus_ = 0;
  unsigned source_ = 0;
  SoundRef sound_;
  float volume_db_ = 0.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool paused_ = false;
  bool started_ = false;
  std::int64_t starts_ = 0;
  // Headless position keeping: position = base + elapsed since start_ms x pitch.
  double base_position_ = 0.0;
  std::int64_t start_ms_ = 0;
};

class AudioEngine {
 public:
  static constexpr int MASTER_BUS = 0;

  // The default device; with none the engine runs headless after one log line.
  static std::unique_ptr<AudioEngine> open_default(const AudioOptions& options = {});
  static std::unique_ptr<AudioEngine> open_headless(const AudioOptions& options = {});
  // Mixes only when render() is called; headless (with a log line) if loopback is unavailable.
  static std::unique_ptr<AudioEngine> open_loopback(const AudioOptions& options = {});

  ~AudioEngine();
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  AudioBackend backend() const;
  int sample_rate() const;

  // Loopback only: mixes the next `frames` stereo frames (interleaved float) into out.
  // Other backends write silence.
  void render(float* out, std::size_t frames);
  std::vector<float> render(std::size_t frames);

  // Buses. add_bus appends after the existing buses; a name already present returns its index.
  int add_bus(std::string_view name, bool limiter = false);
  int bus_index(std::string_view name) const;
  int bus_count() const;
  void set_bus_volume_db(int bus, float db);
  float bus_volume_db(int bus) const;
  void set_bus_mute(int bus, bool mute);
  bool is_bus_mute(int bus) const;
  // The device's output limiter is on (some bus asked for it and the device granted it).
  bool limiter_active() const;

  // Stereo voices the device grants; more are asked for once a stereo sound is first played.
  int stereo_sources() const;

  std::unique_ptr<SoundPlayer> create_player(int bus = MASTER_BUS);

  // The sound of a name, decoded once and cached. A name with no file is looked up again on the
  // next request; missing and unreadable files are logged once per name.
  SoundRef get_sound(std::string_view name);
  // Files decoded so far (a cached sound is never decoded again).
  std::int64_t decode_count() const;
  const std::string& sfx_dir() const;

  // Milliseconds since the game started (the platform clock); tests install their own.
  std::int64_t ticks_msec() const;
  void set_clock(std::function<std::int64_t()> clock);

 private:
  explicit AudioEngine(std::shared_ptr<AudioShared> shared);
  std::shared_ptr<AudioShared> shared_;
};

}  // namespace engine
