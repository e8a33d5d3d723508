#pragma once
// Small building blocks for the game's sound recipes: oscillators, filters, envelopes, events
// scattered in time, and the finishing steps (fades, seamless loop ends, normalising, WAV out).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace sfx {

constexpr int RATE = 44100;
constexpr double PI = 3.14159265358979323846;

using Buf = std::vector<double>;

inline int frames_of(double seconds) { return static_cast<int>(std::lround(seconds * RATE)); }
inline Buf make(double seconds) { return Buf(static_cast<std::size_t>(frames_of(seconds)), 0.0); }
inline double db(double d) { return std::pow(10.0, d / 20.0); }

// Deterministic per recipe, so regenerating gives the same files.
struct Rng {
  std::uint64_t s;
  explicit Rng(std::uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  std::uint64_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  double uni() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  double range(double a, double b) { return a + (b - a) * uni(); }
  double bip() { return uni() * 2.0 - 1.0; }
};

inline std::uint64_t seed_of(const std::string& name) {
  std::uint64_t h = 1469598103934665603ull;
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

// RBJ biquad; the common shapes.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
  static Biquad make(int kind, double freq, double q) {
    freq = std::clamp(freq, 10.0, RATE * 0.45);
    const double w = 2 * PI * freq / RATE, cw = std::cos(w), sw = std::sin(w), alpha = sw / (2 * q);
    Biquad f;
    double a0 = 1 + alpha;
    switch (kind) {
      case 0:  // low-pass
        f.b0 = (1 - cw) / 2, f.b1 = 1 - cw, f.b2 = (1 - cw) / 2;
        break;
      case 1:  // high-pass
        f.b0 = (1 + cw) / 2, f.b1 = -(1 + cw), f.b2 = (1 + cw) / 2;
        break;
      default:  // band-pass, 0 dB peak
        f.b0 = alpha, f.b1 = 0, f.b2 = -alpha;
        break;
    }
    f.a1 = -2 * cw, f.a2 = 1 - alpha;
    f.b0 /= a0, f.b1 /= a0, f.b2 /= a0, f.a1 /= a0, f.a2 /= a0;
    return f;
  }
  double step(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};
inline Biquad lowpass(double f, double q = 0.707) { return Biquad::make(0, f, q); }
inline Biquad highpass(double f, double q = 0.707) { return Biquad::make(1, f, q); }
inline Biquad bandpass(double f, double q) { return Biquad::make(2, f, q); }

inline void filter(Buf& b, Biquad f) {
  for (double& x : b) x = f.step(x);
}

inline Buf noise(double seconds, Rng& rng) {
  Buf b = make(seconds);
  for (double& x : b) x = rng.bip();
  return b;
}

// Brown-ish noise: white through a leaky integrator, for rumbles.
inline Buf rumble(double seconds, Rng& rng, double cutoff) {
  Buf b = noise(seconds, rng);
  filter(b, lowpass(cutoff));
  filter(b, lowpass(cutoff));
  return b;
}

inline void mix(Buf& into, const Buf& from, double gain = 1.0, int offset = 0) {
  for (std::size_t i = 0; i < from.size(); ++i) {
    const long j = static_cast<long>(i) + offset;
    if (j >= 0 && j < static_cast<long>(into.size())) into[static_cast<std::size_t>(j)] += from[i] * gain;
  }
}

// Envelope helpers over a whole buffer: f(t) multiplies each sample.
template <class F>
void shape(Buf& b, F f) {
  for (std::size_t i = 0; i < b.size(); ++i) b[i] *= f(static_cast<double>(i) / RATE);
}

inline double expdecay(double t, double tau) { return std::exp(-t / tau); }
// Rises over `attack` then decays with time constant tau.
inline double ad(double t, double attack, double tau) {
  return t < attack ? 0.5 - 0.5 * std::cos(PI * t / attack) : std::exp(-(t - attack) / tau);
}

// A decaying sine partial starting at `at` seconds; `glide` multiplies the frequency per second
// (exponentially), for drums and bubbles.
inline void add_ping(Buf& b, double at, double freq, double tau, double amp, double glide = 1.0,
                     double attack = 0.001) {
  const int start = frames_of(at);
  const int len = std::min(static_cast<int>(b.size()) - start, frames_of(attack + tau * 7.0));
  double phase = 0.0;
  for (int i = 0; i < len; ++i) {
    if (start + i < 0) continue;
    const double t = static_cast<double>(i) / RATE;
    const double f = freq * std::pow(glide, t);
    phase += 2 * PI * f / RATE;
    b[static_cast<std::size_t>(start + i)] += amp * ad(t, attack, tau) * std::sin(phase);
  }
}

// A short burst of band-passed noise: a grain, a click, a knock.
inline void add_grain(Buf& b, double at, double center, double q, double tau, double amp, Rng& rng) {
  Biquad f = bandpass(center, q);
  const int start = frames_of(at);
  const int len = frames_of(tau * 6.0 + 0.004);
  for (int i = 0; i < len && start + i < static_cast<int>(b.size()); ++i) {
    const double t = static_cast<double>(i) / RATE;
    const double x = f.step(rng.bip() * ad(t, 0.0008, tau));
    if (start + i >= 0) b[static_cast<std::size_t>(start + i)] += amp * x;
  }
}

// A bubble: a sine whose pitch rises while it fades, the sound of air through liquid.
inline void add_bubble(Buf& b, double at, double freq, double dur, double amp) {
  const int start = frames_of(at);
  const int len = frames_of(dur);
  double phase = 0.0;
  for (int i = 0; i < len && start + i < static_cast<int>(b.size()); ++i) {
    const double u = static_cast<double>(i) / len;
    phase += 2 * PI * freq * (1.0 + 1.2 * u) / RATE;
    const double env = std::sin(PI * std::min(1.0, u * 6.0) / 2) * (1.0 - u) * (1.0 - u);
    if (start + i >= 0) b[static_cast<std::size_t>(start + i)] += amp * env * std::sin(phase);
  }
}

// Events scattered over [0, seconds) at a mean rate per second.
template <class F>
void scatter(double seconds, double rate, Rng& rng, F event) {
  double t = rng.range(0.0, 1.0 / rate);
  while (t < seconds) {
    event(t);
    t += -std::log(1.0 - rng.uni() * 0.999) / rate;
  }
}

inline void remove_dc(Buf& b) { filter(b, highpass(25.0, 0.6)); }

inline double peak(const Buf& b) {
  double p = 0.0;
  for (double x : b) p = std::max(p, std::abs(x));
  return p;
}

inline void scale(Buf& b, double g) {
  for (double& x : b) x *= g;
}

// Raised-cosine fade in and out so a one-shot starts and ends at rest.
inline void fade_ends(Buf& b, double in_seconds, double out_seconds) {
  const int n = static_cast<int>(b.size());
  const int fi = std::min(n / 2, frames_of(in_seconds));
  const int fo = std::min(n / 2, frames_of(out_seconds));
  for (int i = 0; i < fi; ++i) b[static_cast<std::size_t>(i)] *= 0.5 - 0.5 * std::cos(PI * i / fi);
  for (int i = 0; i < fo; ++i) b[static_cast<std::size_t>(n - 1 - i)] *= 0.5 - 0.5 * std::cos(PI * i / fo);
}

// A buffer made `xfade` seconds longer than the loop folds its tail over its head with an
// equal-power crossfade, so the end runs straight into the start.
inline Buf fold_loop(const Buf& ext, double loop_seconds, double xfade_seconds) {
  const int len = frames_of(loop_seconds);
  const int x = std::min(frames_of(xfade_seconds), static_cast<int>(ext.size()) - len);
  Buf out(ext.begin(), ext.begin() + len);
  for (int i = 0; i < x; ++i) {
    const double u = (i + 0.5) / x;
    out[static_cast<std::size_t>(i)] = ext[static_cast<std::size_t>(i)] * std::sin(PI / 2 * u) +
                                       ext[static_cast<std::size_t>(len + i)] * std::cos(PI / 2 * u);
  }
  return out;
}

// Drops a tail that has decayed below `floor_db` under the peak (keeping `keep` seconds past it).
inline void trim_tail(Buf& b, double floor_db = -60.0, double keep = 0.02) {
  const double limit = peak(b) * db(floor_db);
  std::size_t last = 0;
  for (std::size_t i = 0; i < b.size(); ++i)
    if (std::abs(b[i]) > limit) last = i;
  b.resize(std::min(b.size(), last + static_cast<std::size_t>(frames_of(keep)) + 1));
}

struct Sound {
  std::string name;
  Buf left;
  Buf right;  // empty: mono
  bool loop = false;
};

// Peak normalising of one or two channels together.
inline void normalise(Sound& s, double target_peak) {
  const double p = std::max(peak(s.left), s.right.empty() ? 0.0 : peak(s.right));
  if (p <= 0.0) return;
  scale(s.left, target_peak / p);
  if (!s.right.empty()) scale(s.right, target_peak / p);
}

inline double rms(const Buf& b) {
  double e = 0.0;
  for (double x : b) e += x * x;
  return b.empty() ? 0.0 : std::sqrt(e / static_cast<double>(b.size()));
}

// Loudness normalising for sounds that go on and on: a target RMS, with the peak kept under a cap.
inline void normalise_rms(Sound& s, double target_rms, double peak_cap) {
  const double r =
      s.right.empty() ? rms(s.left) : std::sqrt(0.5 * (rms(s.left) * rms(s.left) + rms(s.right) * rms(s.right)));
  const double p = std::max(peak(s.left), s.right.empty() ? 0.0 : peak(s.right));
  if (r <= 0.0 || p <= 0.0) return;
  const double g = std::min(target_rms / r, peak_cap / p);
  scale(s.left, g);
  if (!s.right.empty()) scale(s.right, g);
}

inline bool write_wav(const std::string& path, const Sound& s) {
  const int channels = s.right.empty() ? 1 : 2;
  const std::uint32_t frames = static_cast<std::uint32_t>(s.left.size());
  const std::uint32_t data_bytes = frames * static_cast<std::uint32_t>(channels) * 2;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  auto u32 = [&](std::uint32_t v) {
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
  };
  auto u16 = [&](std::uint16_t v) {
    unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
  };
  std::fwrite("RIFF", 1, 4, f);
  u32(36 + data_bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);
  u16(static_cast<std::uint16_t>(channels));
  u32(RATE);
  u32(RATE * static_cast<std::uint32_t>(channels) * 2);
  u16(static_cast<std::uint16_t>(channels * 2));
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(data_bytes);
  auto q = [](double x) {
    const long v = std::lround(std::clamp(x, -1.0, 1.0) * 32767.0);
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
  };
  for (std::uint32_t i = 0; i < frames; ++i) {
    u16(q(s.left[i]));
    if (channels == 2) u16(q(s.right[i]));
  }
  return std::fclose(f) == 0;
}

}  // namespace sfx
