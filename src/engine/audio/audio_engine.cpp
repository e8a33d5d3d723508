/*
 * Plays short sound effects through OpenAL, or keeps time silently when no device is there. The
 * engine, its buses and its players share one state object: buses set gains, each player owns one
 * OpenAL source, and decoded files become device buffers the first time a player is given them.
 * Players also track their position by clock, so play, pause and loop still behave without a
 * device. Closing the engine clears the sources and switches the shared state to headless, and
 * surviving players carry on by clock. Only the sound cache and the clock are locked; buses,
 * players and buffers belong to one thread.
 */
#include "engine/audio/audio_engine.h"

#include <AL/al.h>
#include <AL/alc.h>
// OpenAL Soft's extensions (loopback mixing, the output limiter, device reset). The browser's
// OpenAL over Web Audio has none of them.
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#define GRANUL_AL_SOFT 1
#else
// Defined as 0 rather than left undefined, because ordinary conditions below use it as a value as
// well as the preprocessor.
#define GRANUL_AL_SOFT 0
#endif
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/platform/platform.h"

namespace engine {

namespace {

constexpr const char* LOG_PREFIX = "Audio: ";
// Tried in this order, so a name that exists as both .ogg and .wav plays the .ogg.
constexpr std::array<const char*, 3> SFX_EXTENSIONS = {".ogg", ".mp3", ".wav"};
// Longest file we agree to decode whole into memory: effects are seconds long.
constexpr sf_count_t MAX_DECODE_FRAMES = 48000 * 120;
constexpr ALCint STEREO_SOURCE_COUNT = 64;
// Where the device has no limiter, a bus that asks for one keeps this much headroom and its
// players never go above unity gain, so a chord of many voices cannot clip the output.
constexpr float UNLIMITED_HEADROOM_DB = -6.0f;

// 0 dB gives 1, -6 dB about 0.5 and -80 dB 0.0001, which is why -80 stands in for volumes that are
// not finite.
float db_to_linear(float db) { return std::pow(10.0f, db / 20.0f); }

}  // namespace

struct Bus {
  std::string name;
  float volume_db = 0.0f;
  bool mute = false;
  bool limiter = false;
};

// Everything the engine and its players share; players keep it alive, so a player that outlives
// the engine is harmless (it simply has no voice any more).
struct AudioShared {
  AudioBackend backend = AudioBackend::HEADLESS;
  AudioOptions options;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  int rate = 0;
  // This flag and the next only ever go from false to true. They are kept apart from the context
  // so that attributes() can rebuild the full list at creation and at each reset.
  bool stereo_requested = false;
  bool limiter_requested = false;
#if GRANUL_AL_SOFT
  LPALCRENDERSAMPLESSOFT render_samples = nullptr;
  LPALCRESETDEVICESOFT reset_device = nullptr;
#endif

  // Index 0 is the master. A bus is known by its position here, and nothing removes one, so
  // indices already handed out stay valid.
  std::vector<Bus> buses{Bus{"Master"}};
  // Plain pointers: each player enters itself when constructed and leaves when destroyed, which
  // lets bus changes and close() reach all living players.
  std::set<SoundPlayer*> players;
  // Device buffers of the sounds given to players so far (main thread only).
  std::map<const Sound*, std::pair<std::weak_ptr<const Sound>, ALuint>> buffers;

  // Sound lookup may come from any thread.
  std::mutex sounds_mutex;
  // Holds strong references, so a sound once decoded stays in memory as long as this shared state
  // does.
  std::unordered_map<std::string, SoundRef> sound_cache;
  std::set<std::string> logged_names;
  std::int64_t decodes = 0;

  mutable std::mutex clock_mutex;
  std::function<std::int64_t()> clock;

  bool has_al() const { return backend != AudioBackend::HEADLESS && context != nullptr; }

  void make_current() const {
    if (context && alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }

  // The clock runs while the mutex is held, so a clock function must not call ticks_msec() or
  // set_clock() on the same engine.
  std::int64_t now_ms() const {
    std::lock_guard lock(clock_mutex);
    return clock ? clock() : platform::ticks_msec();
  }

  // Whether the output limiter is there to keep the given bus from clipping.
  bool needs_headroom(int bus) const {
    // True only in a build without the Soft extensions, for a non-master bus that asked for the
    // limiter.
    return !GRANUL_AL_SOFT && bus > 0 && bus < static_cast<int>(buses.size()) &&
           buses[static_cast<std::size_t>(bus)].limiter;
  }

  // Master and unknown buses give 1, since the listener gain already scales the whole mix and
  // counting master here would apply it twice. A bus at 0 dB that needs headroom gives about 0.5.
  float bus_gain(int bus) const {
    if (bus <= 0 || bus >= static_cast<int>(buses.size())) return 1.0f;  // master is the listener gain
    const Bus& b = buses[static_cast<std::size_t>(bus)];
    if (b.mute) return 0.0f;
    return db_to_linear(b.volume_db + (needs_headroom(bus) ? UNLIMITED_HEADROOM_DB : 0.0f));
  }

  void apply_listener_gain() const {
    if (!has_al()) return;
    make_current();
    const Bus& m = buses[0];
    alListenerf(AL_GAIN, m.mute ? 0.0f : db_to_linear(m.volume_db));
  }

  // Builds the key and value pairs OpenAL expects, closed by a single 0. With the Soft extensions,
  // a real device and both requests made, the list is limiter, true, stereo sources, 64, 0. A
  // loopback device must also be told its output format, so backend and rate have to be set before
  // this is called.
  std::vector<ALCint> attributes() const {
    std::vector<ALCint> a;
#if GRANUL_AL_SOFT
    if (backend == AudioBackend::LOOPBACK) {
      a.insert(a.end(),
               {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, rate});
    }
    a.insert(a.end(), {ALC_OUTPUT_LIMITER_SOFT, limiter_requested ? ALC_TRUE : ALC_FALSE});
#endif
    if (stereo_requested) a.insert(a.end(), {ALC_STEREO_SOURCES, STEREO_SOURCE_COUNT});
    a.push_back(0);
    return a;
  }

  // New context attributes (limiter, stereo sources) need a device reset; sources survive it.
  void reset_attributes() {
#if GRANUL_AL_SOFT
    if (!has_al() || !reset_device) return;
    const std::vector<ALCint> attrs = attributes();
    if (!reset_device(device, attrs.data())) log_line(LOG_PREFIX, "the device refused new output settings");
#endif
  }

  // Returns the device buffer for a sound, uploading it on first use and reusing it for later
  // players. The result is 0 for no device, no sound, no samples or a failed upload, and setting 0
  // on a source simply detaches its buffer. A failure is not remembered, so the next call tries
  // again.
  ALuint buffer_for(const SoundRef& sound) {
    if (!has_al() || !sound || sound->samples.empty()) return 0;
    auto it = buffers.find(sound.get());
    if (it != buffers.end()) {
      if (!it->second.first.expired()) return it->second.second;
      alDeleteBuffers(1, &it->second.second);  // an old sound's address came back
      buffers.erase(it);
    }
    // Stereo voices are asked for only when the first stereo sound turns up. The flag then stays
    // set, so the device is reset for this reason once at most.
    if (sound->channels == 2 && !stereo_requested) {
      stereo_requested = true;
      reset_attributes();
    }
    make_current();
    // Clears any older error, so the check after the upload reports on these calls alone.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const ALenum format = sound->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, sound->samples.data(),
                 static_cast<ALsizei>(sound->samples.size() * sizeof(std::int16_t)), sound->sample_rate);
    if (alGetError() != AL_NO_ERROR) {
      log_line(LOG_PREFIX, "could not upload sound \"" + sound->name + "\"");
      if (buffer) alDeleteBuffers(1, &buffer);
      return 0;
    }
    buffers.emplace(sound.get(), std::make_pair(std::weak_ptr<const Sound>(sound), buffer));
    return buffer;
  }

  // The order matters: OpenAL will not delete a buffer that a source still uses, so sources go
  // first, then buffers, then the context, and the device last. Zeroing source_ is what moves
  // surviving players to the clock-based path. A second call finds no context and does nothing
  // more.
  void close() {
    if (!context) {
      backend = AudioBackend::HEADLESS;
      return;
    }
    make_current();
    for (SoundPlayer* p : players) {
      if (p->source_) {
        alSourceStop(p->source_);
        alDeleteSources(1, &p->source_);
        p->source_ = 0;
      }
    }
    for (auto& [key, entry] : buffers) alDeleteBuffers(1, &entry.second);
    buffers.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    context = nullptr;
    alcCloseDevice(device);
    device = nullptr;
    backend = AudioBackend::HEADLESS;
  }
};

// ---- decoding ----

SoundRef decode_sound_file(const std::string& path, std::string* error) {
  auto fail = [&](std::string why) -> SoundRef {
    if (error) *error = std::move(why);
    return nullptr;
  };
  // libsndfile wants the format field zero when opening a file for reading, hence the empty
  // braces.
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return fail(sf_strerror(nullptr));
  struct Closer {
    SNDFILE* f;
    ~Closer() { sf_close(f); }
  } closer{file};
  if (info.channels < 1 || info.channels > 2) return fail("only mono and stereo sounds are supported");
  if (info.samplerate < 8000 || info.samplerate > 192000) return fail("unsupported sample rate");
  if (info.frames <= 0) return fail("no samples");
  // Checked before the samples are allocated, so the length a header claims cannot ask for
  // unlimited memory. The limit counts frames, not time: 5,760,000 of them last 120 seconds at 48
  // kHz but 30 at 192 kHz.
  if (info.frames > MAX_DECODE_FRAMES) return fail("too long for a sound effect");
  auto sound = std::make_shared<Sound>();
  sound->channels = info.channels;
  sound->sample_rate = info.samplerate;
  sound->samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
  const sf_count_t got = sf_readf_short(file, sound->samples.data(), info.frames);
  if (got <= 0) return fail(sf_strerror(file));
  // The file may deliver fewer frames than its header promised; trimming keeps the unread zeros
  // from playing as a silent tail. The count is in frames, so a stereo file keeps two samples for
  // each.
  sound->samples.resize(static_cast<std::size_t>(got) * static_cast<std::size_t>(info.channels));
  sound->name = std::filesystem::path(path).stem().string();
  return sound;
}

// ---- player ----

SoundPlayer::SoundPlayer(std::shared_ptr<AudioShared> shared, int bus) : shared_(std::move(shared)), bus_(bus) {
  // Registered even when no voice can be had, so the destructor can always remove it and the
  // player still works by clock.
  shared_->players.insert(this);
  if (!shared_->has_al()) return;
  shared_->make_current();
  alGetError();
  alGenSources(1, &source_);
  if (alGetError() != AL_NO_ERROR) {
    log_line(LOG_PREFIX, "out of voices; a player stays silent");
    source_ = 0;
    return;
  }
  // Placed relative to the listener at distance zero, so a mono effect sits in the centre.
  alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
  // OpenAL caps a source's gain at 1 by default, which would swallow any boost; 16 allows about
  // +24 dB.
  alSourcef(source_, AL_MAX_GAIN, 16.0f);
  apply_gain();
}

SoundPlayer::~SoundPlayer() {
  shared_->players.erase(this);
  if (source_ && shared_->has_al()) {
    shared_->make_current();
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
  }
}

void SoundPlayer::apply_gain() {
  if (!source_ || !shared_->has_al()) return;
  shared_->make_current();
  float gain = db_to_linear(volume_db_) * shared_->bus_gain(bus_);
  // With the bus at 0 dB, a player at +12 dB comes to about 4 x 0.5 = 2 and is held at 1.
  if (shared_->needs_headroom(bus_)) gain = std::min(gain, 1.0f);
  alSourcef(source_, AL_GAIN, gain);
}

// Adds the clock time since the last start or change, scaled by pitch, to the position saved then.
// From 0.5 s, 2000 ms at pitch 1.5 gives 3.5 s; in a 2 s sound that is 1.5 s when looping and 2 s,
// the end, when not. While paused only the saved position counts.
double SoundPlayer::headless_position() const {
  if (!sound_ || !started_) return 0.0;
  double pos = base_position_;
  if (!paused_) pos += static_cast<double>(shared_->now_ms() - start_ms_) / 1000.0 * pitch_;
  const double len = sound_->duration();
  if (len <= 0.0) return 0.0;
  if (loop_) return std::fmod(pos, len);
  return std::min(pos, len);
}

void SoundPlayer::set_sound(SoundRef sound) {
  // Stopped first because OpenAL refuses to change the buffer of a playing or paused source. The
  // new sound waits for play().
  stop();
  sound_ = std::move(sound);
  if (!source_ || !shared_->has_al()) return;
  shared_->make_current();
  alSourcei(source_, AL_BUFFER, static_cast<ALint>(shared_->buffer_for(sound_)));
}

void SoundPlayer::set_volume_db(float db) {
  volume_db_ = std::isfinite(db) ? db : -80.0f;
  apply_gain();
}

void SoundPlayer::set_pitch(float pitch) {
  // Must come before the clamp, which would let NaN through.
  if (!std::isfinite(pitch)) pitch = 1.0f;
  pitch = std::clamp(pitch, 0.01f, 10.0f);
  // The position has to be taken while pitch_ still holds the old value. After 1 s at pitch 1,
  // switching to 2 saves 1.0, and half a second later the position is 2.0; without saving, the
  // whole 1.5 s would count double and give 3.0.
  if (started_ && !paused_) {  // keep the headless position continuous across the change
    base_position_ = headless_position();
    start_ms_ = shared_->now_ms();
  }
  pitch_ = pitch;
  if (source_ && shared_->has_al()) {
    shared_->make_current();
    alSourcef(source_, AL_PITCH, pitch_);
  }
}

void SoundPlayer::set_loop(bool loop) {
  if (loop == loop_) return;
  // Saved under the old loop setting, so the laps already played are folded away. A 2 s loop that
  // has run 5 s is at 1.0 and, once looping is off, plays one more second instead of counting as
  // finished.
  if (started_ && !paused_) {
    base_position_ = headless_position();
    start_ms_ = shared_->now_ms();
  }
  loop_ = loop;
  if (source_ && shared_->has_al()) {
    shared_->make_current();
    alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
  }
}

// Always starts from the beginning, even when already playing or paused. Without a sound it
// changes nothing, and starts_ does not count the call.
void SoundPlayer::play() {
  if (!sound_) return;
  started_ = true;
  paused_ = false;
  base_position_ = 0.0;
  start_ms_ = shared_->now_ms();
  ++starts_;
  if (source_ && shared_->has_al()) {
    shared_->make_current();
    alSourceRewind(source_);
    alSourcePlay(source_);
  }
}

void SoundPlayer::stop() {
  started_ = false;
  paused_ = false;
  base_position_ = 0.0;
  if (source_ && shared_->has_al()) {
    shared_->make_current();
    alSourceStop(source_);
  }
}

void SoundPlayer::set_paused(bool paused) {
  // A stopped player cannot be paused, and repeating the current state must not move the saved
  // position or start time.
  if (paused == paused_ || !started_) return;
  if (paused) {
    base_position_ = headless_position();
  } else {
    start_ms_ = shared_->now_ms();
  }
  paused_ = paused;
  if (source_ && shared_->has_al()) {
    shared_->make_current();
    if (paused) {
      alSourcePause(source_);
    } else {
      ALint state = 0;
      alGetSourcei(source_, AL_SOURCE_STATE, &state);
      // A sound that reached its end before the pause is stopped, not paused, and playing it here
      // would start it over from the beginning.
      if (state == AL_PAUSED) alSourcePlay(source_);
    }
  }
}

// started_ stays true after a sound runs out, so the end is found by asking the source or, without
// one, by comparing the clock position with the length.
bool SoundPlayer::playing() const {
  if (!sound_ || !started_ || paused_) return false;
  if (source_ && shared_->has_al()) {
    shared_->make_current();
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
  }
  return loop_ || headless_position() < sound_->duration();
}

double SoundPlayer::position() const {
  if (source_ && shared_->has_al()) {
    shared_->make_current();
    ALfloat sec = 0.0f;
    alGetSourcef(source_, AL_SEC_OFFSET, &sec);
    return sec;
  }
  return headless_position();
}

// ---- engine ----

AudioEngine::AudioEngine(std::shared_ptr<AudioShared> shared) : shared_(std::move(shared)) {}

// Closes the device explicitly, because players may keep the shared state alive long after the
// engine.
AudioEngine::~AudioEngine() { shared_->close(); }

// Also the first step of the two other ways to open, which return this silent engine if their
// device fails, so callers get a usable engine either way.
std::unique_ptr<AudioEngine> AudioEngine::open_headless(const AudioOptions& options) {
  auto shared = std::make_shared<AudioShared>();
  shared->options = options;
  if (shared->options.sfx_dir.empty()) shared->options.sfx_dir = platform::asset_path("audio/sfx/");
  // File paths are made by plain joining, so the folder must end in a slash.
  if (shared->options.sfx_dir.back() != '/') shared->options.sfx_dir += '/';
  return std::unique_ptr<AudioEngine>(new AudioEngine(std::move(shared)));
}

namespace {

// Expects an open device and a chosen backend. On failure it leaves no context behind but does not
// close the device; that is the caller's part.
bool start_context(AudioShared& s) {
#if GRANUL_AL_SOFT
  s.reset_device = reinterpret_cast<LPALCRESETDEVICESOFT>(alcGetProcAddress(s.device, "alcResetDeviceSOFT"));
#endif
  const std::vector<ALCint> attrs = s.attributes();
  s.context = alcCreateContext(s.device, attrs.data());
  if (!s.context || !alcMakeContextCurrent(s.context)) {
    if (s.context) alcDestroyContext(s.context);
    s.context = nullptr;
    return false;
  }
  alDistanceModel(AL_NONE);  // effects are not placed in space
  ALCint freq = 0;
  alcGetIntegerv(s.device, ALC_FREQUENCY, 1, &freq);
  // The device may run at another rate than the one asked for, so its own answer replaces the
  // request.
  if (freq > 0) s.rate = freq;
  return true;
}

}  // namespace

std::unique_ptr<AudioEngine> AudioEngine::open_default(const AudioOptions& options) {
  auto engine = open_headless(options);
  AudioShared& s = *engine->shared_;
  s.device = alcOpenDevice(nullptr);
  if (!s.device) {
    log_line(LOG_PREFIX, "no sound device could be opened; the game runs silent");
    return engine;
  }
  s.backend = AudioBackend::DEVICE;
  if (!start_context(s)) {
    alcCloseDevice(s.device);
    s.device = nullptr;
    s.backend = AudioBackend::HEADLESS;
    log_line(LOG_PREFIX, "the sound device would not start; the game runs silent");
    return engine;
  }
  s.apply_listener_gain();
  return engine;
}

std::unique_ptr<AudioEngine> AudioEngine::open_loopback(const AudioOptions& options) {
  auto engine = open_headless(options);
  if (!GRANUL_AL_SOFT || !alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    log_line(LOG_PREFIX, "loopback mixing is not available; running silent");
    return engine;
  }
#if GRANUL_AL_SOFT
  AudioShared& s = *engine->shared_;
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported =
      reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  s.render_samples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  s.device = open ? open(nullptr) : nullptr;
  s.rate = options.loopback_rate;
  if (!s.device || !s.render_samples || !supported || !supported(s.device, s.rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    if (s.device) alcCloseDevice(s.device);
    s.device = nullptr;
    log_line(LOG_PREFIX, "loopback mixing could not start; running silent");
    return engine;
  }
  // Set before the context starts, because attributes() adds the output format only for this
  // backend.
  s.backend = AudioBackend::LOOPBACK;
  if (!start_context(s)) {
    alcCloseDevice(s.device);
    s.device = nullptr;
    s.backend = AudioBackend::HEADLESS;
    log_line(LOG_PREFIX, "loopback mixing could not start; running silent");
    return engine;
  }
  s.apply_listener_gain();
#endif
  return engine;
}

AudioBackend AudioEngine::backend() const { return shared_->backend; }

int AudioEngine::sample_rate() const { return shared_->rate; }

// The caller provides room for frames x 2 floats, left and right interleaved. Only a loopback
// engine mixes into it; any other backend fills it with silence.
void AudioEngine::render(float* out, std::size_t frames) {
#if GRANUL_AL_SOFT
  AudioShared& s = *shared_;
  if (s.backend == AudioBackend::LOOPBACK && s.has_al()) {
    s.make_current();
    s.render_samples(s.device, out, static_cast<ALCsizei>(frames));
    return;
  }
#endif
  std::fill(out, out + frames * 2, 0.0f);
}

std::vector<float> AudioEngine::render(std::size_t frames) {
  std::vector<float> out(frames * 2);
  render(out.data(), frames);
  return out;
}

// Asking for a name that exists returns its index, so callers may repeat this freely. The limiter
// can be switched on by a later call but never off, and the first bus to want it triggers the one
// device reset.
int AudioEngine::add_bus(std::string_view name, bool limiter) {
  const int existing = bus_index(name);
  AudioShared& s = *shared_;
  int idx = existing;
  if (idx < 0) {
    s.buses.push_back(Bus{std::string(name)});
    idx = static_cast<int>(s.buses.size()) - 1;
  }
  // Taken after the push, which may move the whole vector.
  Bus& bus = s.buses[static_cast<std::size_t>(idx)];
  if (limiter && !bus.limiter) {
    bus.limiter = true;
    if (!s.limiter_requested) {
      s.limiter_requested = true;
      s.reset_attributes();
    }
  }
  return idx;
}

int AudioEngine::bus_index(std::string_view name) const {
  const auto& buses = shared_->buses;
  for (std::size_t i = 0; i < buses.size(); ++i)
    if (buses[i].name == name) return static_cast<int>(i);
  return -1;
}

int AudioEngine::bus_count() const { return static_cast<int>(shared_->buses.size()); }

void AudioEngine::set_bus_volume_db(int bus, float db) {
  AudioShared& s = *shared_;
  if (bus < 0 || bus >= bus_count()) return;
  s.buses[static_cast<std::size_t>(bus)].volume_db = std::isfinite(db) ? db : -80.0f;
  // Master volume lives in the listener gain, so one call covers all voices; on other buses each
  // player's source must be recomputed.
  if (bus == MASTER_BUS) {
    s.apply_listener_gain();
    return;
  }
  for (SoundPlayer* p : s.players)
    if (p->bus_ == bus) p->apply_gain();
}

float AudioEngine::bus_volume_db(int bus) const {
  if (bus < 0 || bus >= bus_count()) return 0.0f;
  return shared_->buses[static_cast<std::size_t>(bus)].volume_db;
}

void AudioEngine::set_bus_mute(int bus, bool mute) {
  AudioShared& s = *shared_;
  if (bus < 0 || bus >= bus_count()) return;
  s.buses[static_cast<std::size_t>(bus)].mute = mute;
  if (bus == MASTER_BUS) {
    s.apply_listener_gain();
    return;
  }
  for (SoundPlayer* p : s.players)
    if (p->bus_ == bus) p->apply_gain();
}

bool AudioEngine::is_bus_mute(int bus) const {
  if (bus < 0 || bus >= bus_count()) return false;
  return shared_->buses[static_cast<std::size_t>(bus)].mute;
}

bool AudioEngine::limiter_active() const {
  const AudioShared& s = *shared_;
  // Without a device this reports what was asked for; with one, what the device actually does.
  if (!s.has_al()) return s.limiter_requested;
#if GRANUL_AL_SOFT
  ALCint on = 0;
  alcGetIntegerv(s.device, ALC_OUTPUT_LIMITER_SOFT, 1, &on);
  return on == ALC_TRUE;
#else
  return false;  // the limited buses keep their headroom instead
#endif
}

int AudioEngine::stereo_sources() const {
  const AudioShared& s = *shared_;
  if (!s.has_al()) return s.stereo_requested ? STEREO_SOURCE_COUNT : 0;
  ALCint n = 0;
  alcGetIntegerv(s.device, ALC_STEREO_SOURCES, 1, &n);
  return n;
}

// An unknown bus falls back to master, and the player is returned even when no voice is left, so
// the result is never null.
std::unique_ptr<SoundPlayer> AudioEngine::create_player(int bus) {
  if (bus < 0 || bus >= bus_count()) bus = MASTER_BUS;
  return std::unique_ptr<SoundPlayer>(new SoundPlayer(shared_, bus));
}

SoundRef AudioEngine::get_sound(std::string_view name) {
  AudioShared& s = *shared_;
  if (name.empty()) return nullptr;
  // Held through the decoding too, so two threads asking for the same new sound decode it once;
  // the price is that other lookups wait.
  std::lock_guard lock(s.sounds_mutex);
  std::string key(name);
  if (auto it = s.sound_cache.find(key); it != s.sound_cache.end()) return it->second;
  std::error_code ec;
  for (const char* ext : SFX_EXTENSIONS) {
    const std::string path = s.options.sfx_dir + key + ext;
    // The first file that exists decides: if the .ogg is there but cannot be read, the .mp3 is not
    // tried.
    if (!std::filesystem::is_regular_file(path, ec)) continue;
    std::string error;
    SoundRef sound = decode_sound_file(path, &error);
    if (!sound) {
      // Found but unreadable: silent, and looked at again next time in case it gets fixed.
      if (s.logged_names.insert(key).second) log_line(LOG_PREFIX, "cannot read " + path + ": " + error);
      return nullptr;
    }
    ++s.decodes;
    s.logged_names.erase(key);
    s.sound_cache.emplace(key, sound);
    return sound;
  }
  // Misses are logged once per name but not cached, so a file added later is found by the next
  // call.
  if (s.logged_names.insert(key).second)
    log_line(LOG_PREFIX, "no sound file for \"" + key + "\" in " + s.options.sfx_dir);
  return nullptr;
}

std::int64_t AudioEngine::decode_count() const {
  std::lock_guard lock(shared_->sounds_mutex);
  return shared_->decodes;
}

const std::string& AudioEngine::sfx_dir() const { return shared_->options.sfx_dir; }

std::int64_t AudioEngine::ticks_msec() const { return shared_->now_ms(); }

// An empty function brings back the platform's clock. Start times already taken are in the old
// clock's milliseconds, so switching during playback shifts clock-based positions.
void AudioEngine::set_clock(std::function<std::int64_t()> clock) {
  std::lock_guard lock(shared_->clock_mutex);
  shared_->clock = std::move(clock);
}

}  // namespace engine
