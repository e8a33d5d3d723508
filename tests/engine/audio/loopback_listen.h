#pragma once
// Helpers for tests that listen to what the loopback device mixed: test tones written as real
// sound files, and simple measurements of the rendered stereo samples.
#include <sndfile.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"

namespace listen {

constexpr int RATE = 48000;
constexpr double PI = 3.14159265358979323846;

// A fresh folder under the system temp dir, removed with the object.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    static std::atomic<int> counter{0};
    path = std::filesystem::temp_directory_path() /
           ("granul_audio_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string dir() const { return path.string() + "/"; }
};

// Writes a sine (amp 0 gives silence) as 16-bit PCM through libsndfile. Stereo puts the tone
// on the left only.
inline void write_tone(const std::string& path, double freq, double seconds, double amp = 0.5, int channels = 1,
                       int rate = RATE, int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return;
  const int frames = static_cast<int>(seconds * rate);
  std::vector<float> data(static_cast<std::size_t>(frames * channels), 0.0f);
  for (int i = 0; i < frames; ++i)
    data[static_cast<std::size_t>(i * channels)] = static_cast<float>(amp * std::sin(2 * PI * freq * i / rate));
  sf_writef_float(f, data.data(), frames);
  sf_close(f);
}

// The left channel of interleaved stereo.
inline std::vector<float> left(const std::vector<float>& stereo) {
  std::vector<float> out(stereo.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = stereo[2 * i];
  return out;
}
inline std::vector<float> right(const std::vector<float>& stereo) {
  std::vector<float> out(stereo.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = stereo[2 * i + 1];
  return out;
}

inline double rms(const std::vector<float>& x) {
  if (x.empty()) return 0.0;
  double s = 0.0;
  for (float v : x) s += static_cast<double>(v) * v;
  return std::sqrt(s / static_cast<double>(x.size()));
}

inline double peak(const std::vector<float>& x) {
  double p = 0.0;
  for (float v : x) p = std::max(p, static_cast<double>(std::abs(v)));
  return p;
}

// Amplitude of one frequency in a mono signal (Goertzel), comparable to the sine's amplitude.
inline double tone_level(const std::vector<float>& x, double freq, int rate = RATE) {
  const double w = 2 * PI * freq / rate, c = 2 * std::cos(w);
  double s1 = 0.0, s2 = 0.0;
  for (float v : x) {
    const double s0 = v + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
  return x.empty() ? 0.0 : 2.0 * std::sqrt(std::max(0.0, power)) / static_cast<double>(x.size());
}

// Frequency from rising zero crossings, interpolated between samples.
inline double zero_cross_frequency(const std::vector<float>& x, int rate = RATE) {
  double first = -1.0, last = -1.0;
  int count = 0;
  for (std::size_t i = 1; i < x.size(); ++i) {
    if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
      const double t = static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
      if (first < 0) first = t;
      last = t;
      ++count;
    }
  }
  return count < 2 ? 0.0 : (count - 1) * rate / (last - first);
}

// Bursts of sound separated by silence, counted over blocks of `block` samples.
inline int count_bursts(const std::vector<float>& x, std::size_t block = 240, double threshold = 1e-3) {
  int bursts = 0;
  bool loud = false;
  for (std::size_t i = 0; i + block <= x.size(); i += block) {
    const std::vector<float> part(x.begin() + static_cast<long>(i), x.begin() + static_cast<long>(i + block));
    const bool now = rms(part) > threshold;
    if (now && !loud) ++bursts;
    loud = now;
  }
  return bursts;
}

// A clock the test moves by hand.
struct ManualClock {
  std::shared_ptr<std::atomic<std::int64_t>> ms = std::make_shared<std::atomic<std::int64_t>>(1000);
  void install(engine::AudioEngine& e) const {
    auto m = ms;
    e.set_clock([m] { return m->load(); });
  }
  void advance_ms(std::int64_t d) const { ms->fetch_add(d); }
};

inline std::unique_ptr<engine::AudioEngine> loopback(const std::string& sfx_dir) {
  // Loopback needs no system backend. Naming none that exists keeps OpenAL off PulseAudio and
  // ALSA (their start-up threads, their noise in the log) and leaves the default device absent.
  ::setenv("ALSOFT_DRIVERS", "none", 0);
  engine::AudioOptions o;
  o.sfx_dir = sfx_dir;
  o.loopback_rate = RATE;
  return engine::AudioEngine::open_loopback(o);
}

}  // namespace listen
