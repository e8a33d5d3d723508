// sfxgen: synthesises every sound effect of the game as 16-bit WAV files.
//
//   sfxgen OUT_DIR [NAME...]     writes OUT_DIR/NAME.wav for every recipe (or only those named)
//   sfxgen --list                prints the recipe names
//
// One-shots start and end at rest (short raised-cosine fades); loops are made longer than their
// length and folded with an equal-power crossfade, and their tonal parts use frequencies with a
// whole number of periods per loop, so they repeat without a seam. One-shots are levelled by
// peak, loops by loudness, all well under full scale: the game's master bus adds 12 dB.
#include <cstring>
#include <functional>
#include <map>

#include "synth.h"

using namespace sfx;

namespace {

constexpr double BASE_PEAK = 0.2;   // one-shots peak about -14 dBFS
constexpr double LOOP_RMS = 0.032;  // loops sit near -30 dBFS RMS: they go on under everything else
// Passed along with the loudness target because a sparse loop, such as a few knocks in near
// silence, has peaks far above its RMS.
constexpr double LOOP_PEAK_CAP = 0.3;
constexpr double NOTE_C4 = 261.6255653;

// Holds a deferred sound: nothing is synthesised until make() is called, so listing the names
// costs no rendering.
struct Recipe {
  std::function<Sound()> make;
};
// The map is created on first use and sorted by name, so files are written in alphabetical order
// and not in order of registration. Registering a name twice replaces the earlier recipe without a
// message.
std::map<std::string, Recipe>& recipes() {
  static std::map<std::string, Recipe> r;
  return r;
}

void oneshot(const std::string& name, double seconds, double level_db, double fade_out,
             std::function<void(Buf&, Rng&)> body) {
  // Captures by value because the recipe runs from main(), long after the arguments of this call
  // are gone.
  recipes()[name] = {[=] {
    // The seed comes from the name, so a sound does not depend on which others are rendered or in
    // what order. Renaming a sound also changes its noise and scattered events.
    Rng rng(seed_of(name));
    Sound s{name, make(seconds), {}, false};
    body(s.left, rng);
    // The order matters: trimming comes before the fades so that the fade-out sits on the final
    // end of the sound, and levelling comes last because the earlier steps can change the peak.
    remove_dc(s.left);
    trim_tail(s.left);
    fade_ends(s.left, 0.002, fade_out);
    normalise(s, BASE_PEAK * db(level_db));
    return s;
  }};
}

// Extra seconds rendered for each loop and folded back by fold_loop(). A 0.6 s loop is rendered as
// 0.72 s; its body must fill that whole length, or the crossfade would blend with silence.
constexpr double XFADE = 0.12;

// body fills a buffer of seconds + XFADE; the result is exactly `seconds` long.
void loop(const std::string& name, double seconds, double level_db, std::function<void(Buf&, double, Rng&)> body) {
  recipes()[name] = {[=] {
    Rng rng(seed_of(name));
    Buf ext = make(seconds + XFADE);
    body(ext, seconds + XFADE, rng);
    remove_dc(ext);
    Sound s{name, fold_loop(ext, seconds, XFADE), {}, true};
    normalise_rms(s, LOOP_RMS * db(level_db), LOOP_PEAK_CAP);
    return s;
  }};
}

// Stereo loops: the two sides share events but not their noise, for width.
void loop_stereo(const std::string& name, double seconds, double level_db,
                 std::function<void(Buf&, Buf&, double, Rng&)> body) {
  recipes()[name] = {[=] {
    // One generator feeds both sides in turn. Events drawn once can go to both buffers, while
    // noise drawn separately for each side differs.
    Rng rng(seed_of(name));
    Buf l = make(seconds + XFADE), r = make(seconds + XFADE);
    body(l, r, seconds + XFADE, rng);
    remove_dc(l);
    remove_dc(r);
    Sound s{name, fold_loop(l, seconds, XFADE), fold_loop(r, seconds, XFADE), true};
    // Both sides are levelled in one call on the whole Sound, not one after the other.
    normalise_rms(s, LOOP_RMS * db(level_db), LOOP_PEAK_CAP);
    return s;
  }};
}

// ---- shared textures ----

// A stream of grains, as of something granular poured from a height.
void grains(Buf& b, double total, Rng& rng, double rate, double fmin, double fmax, double q, double tau,
            double amp = 1.0) {
  scatter(total, rate, rng, [&](double t) {
    // Varies each grain so that the stream does not sound like a repeated click: with tau = 0.0012
    // the decay lies between 0.72 and 1.68 ms, and the level between 0.3 and 1.0 of amp.
    add_grain(b, t, rng.range(fmin, fmax), q, tau * rng.range(0.6, 1.4), amp * rng.range(0.3, 1.0), rng);
  });
}

void noise_bed(Buf& b, double total, Rng& rng, double lo, double hi, double amp) {
  // Filters a scratch buffer to the band from lo to hi and then adds it, so whatever b already
  // holds stays unfiltered and layers can be stacked in one body.
  Buf n = noise(total, rng);
  filter(n, highpass(lo));
  filter(n, lowpass(hi));
  mix(b, n, amp);
}

// Slow swell and fall of a sine LFO with whole cycles per loop (so the loop stays seamless).
double lfo(double t, double loop_seconds, int cycles, double phase = 0.0) {
  // loop_seconds must be the folded length, not the longer rendered one. With 3 cycles in 1.2 s
  // the wave is at the same phase at t and t + 1.2, so the folded tail matches the start it is
  // blended with.
  return std::sin(2 * PI * cycles * t / loop_seconds + phase);
}

// Adds six square waves whose ratios are mostly not whole numbers, which gives a clangorous sound
// without a clear pitch. At scale_hz = 410 they run from 410 to about 1320 Hz. Callers filter the
// result to keep the upper part.
void metal_squares(Buf& b, double scale_hz, std::function<double(double)> env) {
  static const double ratios[] = {1.0, 1.3478, 1.8526, 2.2556, 2.6658, 3.2208};
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / RATE;
    double x = 0.0;
    for (double r : ratios) x += std::sin(2 * PI * scale_hz * r * t) > 0 ? 1.0 : -1.0;
    // Dividing by the six waves keeps the sum within -1 to 1 before the envelope is applied.
    b[i] += env(t) * x / 6.0;
  }
}

// Layers a falling sine with noise that grows duller. For "explode" the pitch starts at 90 Hz, is
// about 57 Hz after 0.12 s and settles towards 38 Hz.
void boom(Buf& b, Rng& rng, double f_hi, double f_lo, double tau, double noise_tau, double cutoff) {
  double phase = 0.0;
  Biquad lp = lowpass(cutoff);
  Biquad lp2 = lowpass(cutoff * 0.5);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / RATE;
    // Phase is summed sample by sample because the frequency changes; sin(2 * PI * f(t) * t) would
    // bend the pitch wrongly. The other sliding tones here do the same.
    phase += 2 * PI * (f_lo + (f_hi - f_lo) * std::exp(-t / 0.12)) / RATE;
    const double cut_env = std::exp(-t / (noise_tau * 0.7));
    // The brighter noise falls from full weight to 0.4 while the duller one stays at 0.6, so the
    // blast loses its treble before it loses its body.
    const double n = lp.step(rng.bip()) * (0.4 + 0.6 * cut_env) + lp2.step(rng.bip()) * 0.6;
    b[i] += 0.9 * ad(t, 0.003, tau) * std::sin(phase) + 1.6 * ad(t, 0.002, noise_tau) * n;
  }
}

void whoosh(Buf& b, Rng& rng, std::function<double(double)> center, std::function<double(double)> env, double q) {
  Biquad f;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / RATE;
    // The test also holds at i = 0, so the filter is tuned before its first sample. Tuning every
    // 32 samples instead of each one saves work while the centre still moves smoothly.
    if (i % 32 == 0) {  // re-tune as the centre moves, keeping the filter's state
      Biquad g = bandpass(center(t), q);
      // Without the old state the filter would restart from rest at each re-tune and tick.
      g.z1 = f.z1, g.z2 = f.z2;
      f = g;
    }
    b[i] += env(t) * f.step(rng.bip());
  }
}

// ---- music: four voices in C (the game shifts them with pitch factors) and a drum kit ----

void register_music() {
  // Grand piano: slightly stretched partials, two strings per note beating slowly, a felt thump.
  oneshot("piano1", 1.3, 0.0, 0.3, [](Buf& b, Rng& rng) {
    const double B = 0.00008;
    for (int n = 1; n <= 14; ++n) {
      // Dividing by sqrt(1 + B) keeps the first partial exactly at NOTE_C4, so the stretch does
      // not detune the note. The 14th lands about 0.8 % above 14 times the fundamental.
      const double f = NOTE_C4 * n * std::sqrt(1 + B * n * n) / std::sqrt(1 + B);
      // The sine thins out partials near multiples of 7.3, such as the 7th; the added 0.15 keeps
      // them from vanishing.
      const double a = std::pow(n, -1.15) * (0.15 + std::abs(std::sin(PI * n / 7.3)));
      const double tau = 0.85 / (1 + 0.3 * (n - 1));
      // The two strings lie about 0.08 % apart, which beats at roughly 0.2 Hz on the fundamental
      // and faster on higher partials. The second is quieter but decays 1.6 times more slowly, so
      // it carries the end of the note.
      add_ping(b, 0, f * 1.0004, tau, a * 0.5, 1.0, 0.002);
      add_ping(b, 0, f / 1.0004, tau * 1.6, a * 0.35, 1.0, 0.002);
    }
    Buf thump = make(0.03);
    for (double& x : thump) x = rng.bip();
    filter(thump, lowpass(1800));
    shape(thump, [](double t) { return expdecay(t, 0.005); });
    mix(b, thump, 0.35);
  });

  // Electric piano: two FM pairs, a warm 1:1 body and a short bright tine, with a gentle tremolo.
  oneshot("piano2", 1.3, 0.0, 0.3, [](Buf& b, Rng&) {
    for (std::size_t i = 0; i < b.size(); ++i) {
      const double t = static_cast<double>(i) / RATE;
      const double w = 2 * PI * NOTE_C4 * t;
      // The modulation depth falls from 1.9 to 0.3, so the note starts bright and mellows. The
      // tine's modulator runs at 14 times the pitch and fades within a few hundredths of a second,
      // leaving its ring at the attack.
      const double body = std::sin(w + (1.6 * std::exp(-t / 0.2) + 0.3) * std::sin(w));
      const double tine = std::sin(w + 1.1 * std::exp(-t / 0.025) * std::sin(14 * w));
      const double trem = 1.0 - 0.1 * (0.5 - 0.5 * std::cos(2 * PI * 4.5 * t));
      b[i] = trem * (ad(t, 0.002, 0.75) * body + 0.35 * ad(t, 0.001, 0.12) * tine);
    }
  });

  // Marimba: a wooden bar tuned 1:4:10 with a soft mallet.
  oneshot("piano3", 1.2, 0.0, 0.2, [](Buf& b, Rng& rng) {
    add_ping(b, 0, NOTE_C4, 0.42, 1.0, 1.0, 0.0015);
    // The upper partials sit just under 4 and 10 times the fundamental and die much sooner, so the
    // tail is nearly a pure tone.
    add_ping(b, 0, NOTE_C4 * 3.99, 0.11, 0.32, 1.0, 0.001);
    add_ping(b, 0, NOTE_C4 * 9.95, 0.035, 0.12, 1.0, 0.0008);
    add_grain(b, 0, 1800, 1.2, 0.0015, 0.25, rng);
  });

  // Plucked nylon string: a harmonic spectrum set by the pluck point, highs dying first.
  oneshot("piano4", 1.4, 0.0, 0.3, [](Buf& b, Rng&) {
    const double p = 0.17;
    for (int n = 1; n <= 24; ++n) {
      // A string plucked at fraction p lacks the partials that have a node there. With p = 0.17
      // the 6th is nearly silent, as 6 * 0.17 is close to 1. The decay below drops from about 1 s
      // for the first partial to 0.02 s for the 24th.
      const double a = std::abs(std::sin(n * PI * p)) / (n * n * p);
      const double tau = 1.1 / (1 + 0.09 * n * n);
      add_ping(b, 0, NOTE_C4 * n, tau, a, 1.0, 0.0012);
    }
  });

  oneshot("drum_kick", 0.45, 0.0, 0.05, [](Buf& b, Rng& rng) {
    double phase = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
      const double t = static_cast<double>(i) / RATE;
      // The pitch drops from 158 Hz towards 48 Hz with a 30 ms time constant; this quick fall
      // makes the thud, and the grain added afterwards gives the beater's click.
      phase += 2 * PI * (48 + 110 * std::exp(-t / 0.03)) / RATE;
      b[i] += ad(t, 0.001, 0.14) * std::sin(phase);
    }
    add_grain(b, 0, 3000, 0.8, 0.0015, 0.5, rng);
  });

  oneshot("drum_snare", 0.3, 0.0, 0.05, [](Buf& b, Rng& rng) {
    add_ping(b, 0, 185, 0.05, 0.6);
    add_ping(b, 0, 330, 0.035, 0.35);
    Buf n = noise(0.3, rng);
    filter(n, highpass(1500));
    filter(n, lowpass(9000));
    shape(n, [](double t) { return ad(t, 0.001, 0.065); });
    mix(b, n, 0.9);
  });

  oneshot("drum_hihat", 0.15, -3.0, 0.03, [](Buf& b, Rng& rng) {
    // Squares and noise are gathered in a scratch buffer so that one pair of filters shapes them
    // as a single sound.
    Buf m = make(0.15);
    metal_squares(m, 410, [](double t) { return ad(t, 0.0005, 0.022); });
    Buf n = noise(0.15, rng);
    shape(n, [](double t) { return ad(t, 0.0005, 0.02); });
    mix(m, n, 0.6);
    filter(m, bandpass(9000, 0.9));
    filter(m, highpass(6500));
    mix(b, m);
  });

  // Returns a drum body for the given pitches. The inner lambda copies its parameters, since it
  // runs after register_music() has returned.
  auto tom = [](double hi, double lo, double tau) {
    return [=](Buf& b, Rng& rng) {
      double phase = 0.0;
      for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        phase += 2 * PI * (lo + (hi - lo) * std::exp(-t / 0.06)) / RATE;
        b[i] += ad(t, 0.001, tau) * (std::sin(phase) + 0.2 * std::sin(2 * phase));
      }
      add_grain(b, 0, 1200, 0.7, 0.004, 0.3, rng);
    };
  };
  oneshot("drum_tom", 0.45, 0.0, 0.08, tom(150, 110, 0.16));
  oneshot("drum_tom_low", 0.55, 0.0, 0.1, tom(105, 76, 0.2));
  oneshot("drum_tom_high", 0.4, 0.0, 0.08, tom(225, 170, 0.13));

  oneshot("drum_ride", 1.0, -4.0, 0.3, [](Buf& b, Rng& rng) {
    Buf m = make(1.0);
    metal_squares(m, 520, [](double t) { return ad(t, 0.001, 0.4); });
    filter(m, bandpass(5200, 0.7));
    mix(b, m, 1.0);
    add_ping(b, 0, 2310, 0.5, 0.12);
    add_ping(b, 0, 3475, 0.35, 0.08);
    Buf n = noise(1.0, rng);
    filter(n, highpass(7000));
    shape(n, [](double t) { return ad(t, 0.001, 0.05); });
    mix(b, n, 0.3);
  });

  oneshot("drum_crash", 1.2, -2.0, 0.35, [](Buf& b, Rng& rng) {
    Buf n = noise(1.2, rng);
    filter(n, highpass(3000));
    filter(n, lowpass(12000));
    // The noise decays more slowly than the squares added below (0.45 against 0.3), so the crash
    // ends as a wash and not as a ring.
    shape(n, [](double t) { return ad(t, 0.002, 0.45); });
    mix(b, n, 1.0);
    Buf m = make(1.2);
    metal_squares(m, 380, [](double t) { return ad(t, 0.001, 0.3); });
    filter(m, highpass(3500));
    mix(b, m, 0.5);
  });

  oneshot("drum_sticks", 0.12, -2.0, 0.03, [](Buf& b, Rng& rng) {
    add_grain(b, 0, 2600, 3.0, 0.006, 1.0, rng);
    add_ping(b, 0, 1870, 0.012, 0.5);
    add_ping(b, 0, 3120, 0.008, 0.25);
  });

  // The metronome's tick (played an octave up): a round pop.
  oneshot("ui_pop", 0.12, -3.0, 0.03, [](Buf& b, Rng&) {
    double phase = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
      const double t = static_cast<double>(i) / RATE;
      // The pitch rises here, from 380 Hz towards 900 Hz within a few hundredths of a second,
      // where the drums fall; that gives the pop its upward, bubble-like shape.
      phase += 2 * PI * (380 + 520 * (1 - std::exp(-t / 0.012))) / RATE;
      b[i] = ad(t, 0.002, 0.022) * std::sin(phase);
    }
  });
}

// ---- interface ----

void register_interface() {
  oneshot("click", 0.05, -4.0, 0.01, [](Buf& b, Rng& rng) {
    add_ping(b, 0, 2100, 0.005, 1.0, 0.5, 0.0005);
    add_grain(b, 0, 4200, 2.0, 0.0015, 0.4, rng);
  });

  oneshot("achievement_unlock", 1.2, 0.0, 0.3, [](Buf& b, Rng&) {
    const double notes[] = {523.25, 659.26, 783.99, 1046.50};
    for (int i = 0; i < 4; ++i) {
      // The notes start 85 ms apart, at 0, 0.085, 0.17 and 0.255 s, and ring on over each other.
      // Their second and third harmonics fade faster, so each note softens as it rings.
      const double at = 0.085 * i, f = notes[i];
      add_ping(b, at, f, 0.35, 1.0, 1.0, 0.003);
      add_ping(b, at, f * 2, 0.14, 0.3, 1.0, 0.002);
      add_ping(b, at, f * 3, 0.06, 0.12, 1.0, 0.002);
    }
  });

  oneshot("achievement_menu_unlock", 1.3, 0.0, 0.4, [](Buf& b, Rng& rng) {
    const double chord[] = {523.25, 783.99, 1318.51};
    for (std::size_t i = 0; i < b.size(); ++i) {
      const double t = static_cast<double>(i) / RATE;
      double x = 0.0;
      for (double f : chord) x += std::sin(2 * PI * f * t);
      const double trem = 1.0 - 0.15 * (0.5 - 0.5 * std::cos(2 * PI * 6 * t));
      b[i] += trem * ad(t, 0.25, 0.55) * x / 3.0;
    }
    // Sparkles start within the first 0.9 s, which leaves the remaining 0.4 s, the length of the
    // fade-out, for them to die away.
    scatter(0.9, 14, rng, [&](double t) { add_ping(b, t, rng.range(2200, 4800), 0.08, 0.25); });
  });
}

// ---- people and fighting ----

void register_npcs() {
  oneshot("hit", 0.16, 0.0, 0.04, [](Buf& b, Rng& rng) {
    add_ping(b, 0, 140, 0.035, 1.0, 0.4);
    Buf n = noise(0.16, rng);
    filter(n, lowpass(1600));
    shape(n, [](double t) { return ad(t, 0.001, 0.025); });
    mix(b, n, 0.9);
  });

  oneshot("damage_npc", 0.22, -2.0, 0.05, [](Buf& b, Rng&) {
    double phase = 0.0;
    Biquad lp = lowpass(2200);
    for (std::size_t i = 0; i < b.size(); ++i) {
      const double t = static_cast<double>(i) / RATE;
      // A yelp that slides from 470 Hz to about 327 Hz over 0.22 s, with a 12 Hz wobble 30 times a
      // second. The fall is linear, so a much longer sound would drive the frequency below zero.
      phase += 2 * PI * (470 - 650 * t + 12 * std::sin(2 * PI * 30 * t)) / RATE;
      // tanh rounds the sine into a soft square, which has weaker high harmonics than a hard one.
      const double sq = std::tanh(3 * std::sin(phase));
      b[i] = lp.step(sq) * ad(t, 0.008, 0.07);
    }
  });

  oneshot("death", 0.65, 0.0, 0.1, [](Buf& b, Rng&) {
    double phase = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
      const double t = static_cast<double>(i) / RATE;
      phase += 2 * PI * (520 * std::exp(-t / 0.3) + 90) / RATE;
      // asin(sin(x)) is a triangle between -PI/2 and PI/2; the factor 2 / PI brings it to -1 to 1.
      const double tri = 2 / PI * std::asin(std::sin(phase));
      b[i] = tri * ad(t, 0.01, 0.25) * (1 - 0.3 * std::sin(2 * PI * 9 * t));
    }
  });

  oneshot("spawn", 0.35, -2.0, 0.08, [](Buf& b, Rng& rng) {
    add_ping(b, 0, 330, 0.09, 1.0, 30.0, 0.004);
    for (int i = 0; i < 6; ++i) add_ping(b, 0.03 * i, rng.range(1800, 3600), 0.05, 0.25);
  });

  oneshot("sword_swing", 0.3, -2.0, 0.06, [](Buf& b, Rng& rng) {
    whoosh(
        b, rng, [](double t) { return 700 + 2600 * std::sin(PI * std::min(1.0, t / 0.22)); },
        [](double t) { return std::pow(std::sin(PI * std::min(1.0, t / 0.24)), 2); }, 2.5);
    // A faint ring placed after the loudest moment of the swing, which comes at 0.12 s.
    add_ping(b, 0.16, 3300, 0.06, 0.08);
  });

  oneshot("bow_shoot", 0.3, -1.0, 0.06, [](Buf& b, Rng& rng) {
    for (int n = 1; n <= 6; ++n) add_ping(b, 0, 165.0 * n, 0.09 / n, 0.8 / n, 0.85);
    whoosh(
        b, rng, [](double t) { return 1800 + 4000 * t; }, [](double t) { return 0.35 * ad(t, 0.02, 0.06); }, 1.5);
  });

  oneshot("pickaxe_hit", 0.3, 0.0, 0.06, [](Buf& b, Rng& rng) {
    add_ping(b, 0, 1240, 0.09, 0.6);
    add_ping(b, 0, 2790, 0.06, 0.4);
    add_ping(b, 0, 4170, 0.04, 0.25);
    add_grain(b, 0, 600, 0.8, 0.012, 1.0, rng);
  });

  oneshot("medic_heal", 0.7, -2.0, 0.15, [](Buf& b, Rng&) {
    const double notes[] = {659.26, 880.0, 1318.51};
    for (int i = 0; i < 3; ++i) {
      add_ping(b, 0.06 * i, notes[i], 0.25, 0.8, 1.0, 0.01);
      add_ping(b, 0.06 * i, notes[i] * 2, 0.1, 0.15, 1.0, 0.01);
    }
  });

  // Builds a voice from a wavering saw, a little noise and a low-pass filter. The body assigns to
  // b instead of adding, so it has to come first when layers are combined, as in
  // "zombie_tank_attack".
  auto growl = [](double f0, double dur_tau, double rough) {
    return [=](Buf& b, Rng& rng) {
      double phase = 0.0, wob = 0.0;
      Biquad lp = lowpass(1100, 1.2);
      for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / RATE;
        // A random walk with a slight pull back to zero; without the pull the pitch would drift
        // ever further from f0.
        wob += (rng.bip() * 0.02 - wob * 0.001);
        phase += 2 * PI * f0 * (1 + 0.15 * std::sin(2 * PI * 5 * t) + wob) / RATE;
        // Turns the running phase into a saw between -1 and 1: a quarter turn gives 0.5, three
        // quarters give -0.5.
        const double saw = 2 * (phase / (2 * PI) - std::floor(phase / (2 * PI) + 0.5));
        // Pulses the level 27 times a second between 1 and 1 - rough, which is heard as a rattle
        // and not as separate beats.
        const double am = 1 - rough * (0.5 + 0.5 * std::sin(2 * PI * 27 * t));
        b[i] = lp.step(saw + 0.25 * rng.bip()) * am * ad(t, 0.03, dur_tau);
      }
    };
  };
  oneshot("zombie_attack", 0.45, 0.0, 0.1, growl(95, 0.15, 0.5));
  oneshot("zombie_tank_attack", 0.65, 0.0, 0.12, [growl](Buf& b, Rng& rng) {
    growl(62, 0.22, 0.6)(b, rng);
    whoosh(
        b, rng, [](double t) { return 400 + 1500 * t; }, [](double t) { return 0.5 * ad(t, 0.15, 0.12); }, 1.2);
  });
  oneshot("zombie_tank_melee", 0.45, 0.0, 0.08, [](Buf& b, Rng& rng) {
    add_ping(b, 0, 95, 0.09, 1.0, 0.3);
    Buf n = noise(0.45, rng);
    filter(n, lowpass(900));
    shape(n, [](double t) { return ad(t, 0.001, 0.05); });
    mix(b, n, 1.2);
    add_grain(b, 0.01, 2200, 1.5, 0.01, 0.3, rng);
  });
}

// ---- blasts, disasters and fireworks ----

void register_events() {
  oneshot("explode", 1.1, 0.0, 0.3, [](Buf& b, Rng& rng) { boom(b, rng, 90, 38, 0.22, 0.3, 2400); });
  oneshot("volcan_explode", 1.2, 0.0, 0.4, [](Buf& b, Rng& rng) {
    boom(b, rng, 70, 30, 0.35, 0.45, 1500);
    // Debris starts 0.1 s after the blast and goes on until about 0.9 s, so it is heard as a
    // result of it.
    scatter(0.8, 20, rng, [&](double t) { add_grain(b, 0.1 + t, rng.range(800, 2000), 2.0, 0.008, 0.25, rng); });
  });

  oneshot("bomb_drop", 0.75, -4.0, 0.15, [](Buf& b, Rng&) {
    double phase = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
      const double t = static_cast<double>(i) / RATE;
      phase += 2 * PI * (1700 * std::exp(-t / 0.6) + 350) / RATE;
      // There is a short rise but no decay: the whistle holds its level and ends through the
      // fade-out that oneshot() applies.
      b[i] = std::sin(phase) * std::min(1.0, t / 0.08);
    }
  });

  oneshot("lightning", 1.3, 0.0, 0.4, [](Buf& b, Rng& rng) {
    Buf crack = noise(1.3, rng);
    filter(crack, highpass(900));
    shape(crack, [](double t) { return ad(t, 0.0008, 0.05) * (1 + 0.8 * std::sin(2 * PI * 60 * t)); });
    mix(b, crack, 1.0);
    Buf roll = rumble(1.3, rng, 220);
    // The roll swells over 0.12 s while the crack peaks almost at once, so thunder follows the
    // strike. The large gain below only sets the balance between the two, as normalise() rescales
    // the sum.
    shape(roll, [](double t) { return ad(t, 0.12, 0.5) * (0.7 + 0.3 * std::sin(2 * PI * 3.1 * t)); });
    mix(b, roll, 10.0);
  });

  oneshot("quake", 1.3, 0.0, 0.4, [](Buf& b, Rng& rng) {
    Buf r = rumble(1.3, rng, 110);
    shape(r, [](double t) { return ad(t, 0.2, 0.6); });
    mix(b, r, 12.0);
    scatter(1.2, 10, rng, [&](double t) { add_grain(b, t, rng.range(300, 900), 1.5, 0.02, 0.3, rng); });
  });

  oneshot("tornado", 1.3, 0.0, 0.4, [](Buf& b, Rng& rng) {
    // The 1.3 in both curves must match the length given to oneshot(): it makes the half sine
    // reach zero exactly at the end.
    whoosh(
        b, rng, [](double t) { return 350 + 600 * std::sin(PI * t / 1.3); },
        [](double t) { return std::sin(PI * t / 1.3); }, 1.8);
  });

  oneshot("tsunami", 1.6, 0.0, 0.5, [](Buf& b, Rng& rng) {
    Biquad lp, lp2;
    for (std::size_t i = 0; i < b.size(); ++i) {
      const double t = static_cast<double>(i) / RATE;
      if (i % 64 == 0) {
        // The cutoff peaks at 3900 Hz at 0.7 s and starts near 460 Hz, so the wave is a dull roar
        // that brightens as it breaks and then recedes.
        const double c = 400 + 3500 * std::exp(-std::pow((t - 0.7) / 0.35, 2));
        Biquad a = lowpass(c), a2 = lowpass(c * 0.8);
        // Both filters keep their state across re-tuning, as in whoosh(). At i = 0 the defaults
        // are replaced before the first sample passes through.
        a.z1 = lp.z1, a.z2 = lp.z2, a2.z1 = lp2.z1, a2.z2 = lp2.z2;
        lp = a, lp2 = a2;
      }
      b[i] = lp2.step(lp.step(rng.bip())) * ad(t, 0.5, 0.6);
    }
  });

  oneshot("firework_explode", 1.0, 0.0, 0.25, [](Buf& b, Rng& rng) {
    boom(b, rng, 140, 70, 0.05, 0.06, 3000);
    scatter(0.8, 45, rng, [&](double t) {
      // Later crackles are quieter: the factor falls from 0.5 to about 0.07 by t = 0.8.
      add_grain(b, 0.05 + t, rng.range(2500, 7000), 2.5, 0.003, 0.5 * std::exp(-t / 0.4), rng);
    });
  });

  oneshot("rocket_launch", 0.5, -2.0, 0.1, [](Buf& b, Rng& rng) {
    whoosh(
        b, rng, [](double t) { return 500 + 5000 * t; }, [](double t) { return ad(t, 0.03, 0.2); }, 1.4);
  });
}

// ---- ambience loops ----

void register_ambience() {
  // Makes a stereo rain body. Each side gets its own noise bed, whereas a drop has the same time
  // and pitch on both and is placed by splitting its level: pan = 0.25 sends 0.75 of it left and
  // 0.25 right.
  auto rain = [](double drop_rate, double bed, double rumble_amp) {
    return [=](Buf& l, Buf& r, double total, Rng& rng) {
      noise_bed(l, total, rng, 1200, 9000, bed);
      noise_bed(r, total, rng, 1200, 9000, bed);
      scatter(total, drop_rate, rng, [&](double t) {
        const double f = rng.range(1800, 5200), a = rng.range(0.05, 0.2), pan = rng.uni();
        add_ping(l, t, f, 0.006, a * (1 - pan), 0.2);
        add_ping(r, t, f, 0.006, a * pan, 0.2);
      });
      if (rumble_amp > 0) {
        // One rumble is mixed into both sides, which keeps the low end in the middle. The lighter
        // rains pass 0 and skip it.
        Buf rl = rumble(total, rng, 160);
        mix(l, rl, rumble_amp);
        mix(r, rl, rumble_amp);
      }
    };
  };
  loop_stereo("rain_light", 1.2, -6.0, rain(60, 0.05, 0));
  loop_stereo("rain_med", 1.2, -3.0, rain(160, 0.12, 0));
  loop_stereo("rain_storm", 1.2, 0.0, rain(320, 0.3, 5.0));

  loop("quake_loop", 1.2, 0.0, [](Buf& b, double total, Rng& rng) {
    Buf r = rumble(total, rng, 90);
    shape(r, [&](double t) { return 0.75 + 0.25 * lfo(t, 1.2, 3); });
    mix(b, r, 10.0);
    grains(b, total, rng, 8, 250, 700, 1.4, 0.02, 0.25);
  });

  loop("tornado_loop", 1.5, 0.0, [](Buf& b, double total, Rng& rng) {
    whoosh(
        b, rng, [](double t) { return 520 + 260 * lfo(t, 1.5, 2) + 90 * lfo(t, 1.5, 5, 1.0); },
        [](double t) { return 0.8 + 0.2 * lfo(t, 1.5, 3, 0.5); }, 1.6);
    Buf low = rumble(total, rng, 140);
    mix(b, low, 2.0);
  });

  // A twin-prop drone: 54 Hz with its harmonics (54 whole periods a second) beating at 18 Hz.
  loop("bomber_engine", 1.0, -2.0, [](Buf& b, double total, Rng& rng) {
    Biquad lp = lowpass(900);
    for (std::size_t i = 0; i < b.size(); ++i) {
      const double t = static_cast<double>(i) / RATE;
      double x = 0.0;
      // Adding n to the phase spreads the harmonics out so that their crests do not line up into
      // one sharp spike per period.
      for (int n = 1; n <= 8; ++n) x += std::sin(2 * PI * 54 * n * t + n) / n;
      const double am = 0.7 + 0.3 * std::sin(2 * PI * 18 * t);
      b[i] = lp.step(x * am);
    }
    noise_bed(b, total, rng, 200, 1200, 0.08);
  });

  loop("rocket_launch_ascent", 1.0, -5.0, [](Buf& b, double total, Rng& rng) {
    noise_bed(b, total, rng, 700, 5000, 0.8);
    Buf r = rumble(total, rng, 200);
    mix(b, r, 4.0);
    grains(b, total, rng, 30, 2000, 6000, 2.0, 0.002, 0.3);
  });

  loop("fire_crackle", 1.5, -2.0, [](Buf& b, double total, Rng& rng) {
    Buf roar = rumble(total, rng, 350);
    mix(b, roar, 4.0);
    // Two layers of grains: frequent short, high snaps, and below them rarer, longer and lower
    // pops.
    grains(b, total, rng, 28, 1500, 6000, 1.8, 0.002, 1.0);
    grains(b, total, rng, 5, 500, 1200, 1.2, 0.01, 0.8);
  });

  loop("fuse", 1.0, -6.0, [](Buf& b, double total, Rng& rng) {
    Buf hiss = noise(total, rng);
    filter(hiss, highpass(3500));
    filter(hiss, lowpass(9000));
    // The absolute value doubles the flutter to 74 swells a second, still a whole number per loop,
    // and the level moves between 0.6 and 1.0.
    shape(hiss, [&](double t) { return 0.6 + 0.4 * std::abs(lfo(t, 1.0, 37)); });
    mix(b, hiss, 0.5);
    grains(b, total, rng, 40, 3000, 8000, 3.0, 0.0015, 0.6);
  });

  loop("volcan", 1.2, 0.0, [](Buf& b, double total, Rng& rng) {
    Buf r = rumble(total, rng, 120);
    mix(b, r, 8.0);
    scatter(total, 7, rng, [&](double t) { add_bubble(b, t, rng.range(90, 200), rng.range(0.08, 0.18), 0.5); });
  });

  loop("volcan_bubbles", 1.2, -2.0, [](Buf& b, double total, Rng& rng) {
    Buf r = rumble(total, rng, 150);
    mix(b, r, 3.0);
    scatter(total, 12, rng, [&](double t) { add_bubble(b, t, rng.range(120, 320), rng.range(0.05, 0.12), 0.7); });
  });
}

// ---- brush loops: what pouring each material sounds like ----

void register_brushes() {
  // Length of a brush loop. In the bodies below t is the length to fill, 0.72 s with the
  // crossfade, and not a moment in time; at is the moment. Slow LFOs must take L, not t, to close
  // without a seam.
  constexpr double L = 0.6;
  loop("sand", L, -4.0, [](Buf& b, double t, Rng& rng) {
    // Grains this short and dense run together into a hiss; the far sparser and longer ones of
    // "gravel" are heard as single stones.
    grains(b, t, rng, 700, 2500, 6500, 1.5, 0.0012, 0.6);
    noise_bed(b, t, rng, 2500, 8000, 0.05);
  });
  loop("gravel", L, -2.0, [](Buf& b, double t, Rng& rng) { grains(b, t, rng, 90, 900, 2400, 2.5, 0.004, 1.0); });
  loop("earth", L, -4.0, [](Buf& b, double t, Rng& rng) {
    grains(b, t, rng, 350, 400, 1200, 1.2, 0.003, 0.8);
    noise_bed(b, t, rng, 150, 700, 0.08);
  });
  loop("stone", L, -2.0, [](Buf& b, double t, Rng& rng) {
    // Calls scatter() directly because grains() would also vary the decay and allow much quieter
    // knocks; here the level stays within 0.5 to 1.0.
    scatter(t, 14, rng,
            [&](double at) { add_grain(b, at, rng.range(500, 1100), 6.0, 0.012, rng.range(0.5, 1.0), rng); });
  });
  loop("coal", L, -3.0, [](Buf& b, double t, Rng& rng) { grains(b, t, rng, 60, 700, 1600, 4.0, 0.006, 1.0); });
  loop("obsidian", L, -4.0, [](Buf& b, double t, Rng& rng) {
    scatter(t, 16, rng, [&](double at) {
      const double f = rng.range(2800, 5600);
      add_ping(b, at, f, 0.03, rng.range(0.3, 0.8));
      // The partner at 1.51 times the pitch is not a harmonic, which makes the chip sound glassy.
      add_ping(b, at, f * 1.51, 0.015, 0.2);
    });
  });
  loop("ice", L, -4.0, [](Buf& b, double t, Rng& rng) {
    scatter(t, 20, rng, [&](double at) { add_ping(b, at, rng.range(3000, 7000), 0.05, rng.range(0.2, 0.6)); });
    grains(b, t, rng, 120, 3000, 7000, 2.0, 0.0015, 0.4);
  });
  loop("metal", L, -3.0, [](Buf& b, double t, Rng& rng) {
    scatter(t, 9, rng, [&](double at) {
      const double f = rng.range(1500, 2600);
      add_ping(b, at, f, 0.07, 0.6);
      // 1 : 2.76 : 5.4 are close to the bending modes of a free metal bar, so the clinks ring like
      // struck metal and not like a musical note.
      add_ping(b, at, f * 2.76, 0.04, 0.3);
      add_ping(b, at, f * 5.4, 0.02, 0.15);
    });
  });
  loop("wood", L, -2.0, [](Buf& b, double t, Rng& rng) {
    scatter(t, 12, rng, [&](double at) {
      const double f = rng.range(380, 850);
      add_ping(b, at, f, 0.025, 0.8);
      add_grain(b, at, f * 2.3, 4.0, 0.006, 0.5, rng);
    });
  });
  loop("tnt", L, -4.0, [](Buf& b, double t, Rng& rng) {
    grains(b, t, rng, 250, 600, 1800, 1.5, 0.0025, 0.8);
    scatter(t, 7, rng, [&](double at) { add_ping(b, at, 95, 0.03, 0.6); });
  });
  loop("fireworks", L, -4.0, [](Buf& b, double t, Rng& rng) {
    grains(b, t, rng, 120, 4000, 9000, 3.0, 0.0012, 0.7);
    scatter(t, 10, rng, [&](double at) { add_ping(b, at, rng.range(2500, 4500), 0.04, 0.3); });
  });
  loop("water", L, -3.0, [](Buf& b, double t, Rng& rng) {
    noise_bed(b, t, rng, 300, 2500, 0.25);
    // Water's bubbles are high, short and frequent; "oil" and "lava" use lower, longer and rarer
    // ones, which makes them sound thicker.
    scatter(t, 30, rng, [&](double at) { add_bubble(b, at, rng.range(400, 1200), rng.range(0.02, 0.05), 0.6); });
  });
  loop("oil", L, -3.0, [](Buf& b, double t, Rng& rng) {
    noise_bed(b, t, rng, 150, 900, 0.2);
    scatter(t, 12, rng, [&](double at) { add_bubble(b, at, rng.range(180, 420), rng.range(0.05, 0.1), 0.7); });
  });
  loop("acid", L, -4.0, [](Buf& b, double t, Rng& rng) {
    noise_bed(b, t, rng, 3000, 9000, 0.15);
    grains(b, t, rng, 400, 3000, 8000, 2.5, 0.0008, 0.5);
    scatter(t, 20, rng, [&](double at) { add_bubble(b, at, rng.range(700, 1500), 0.025, 0.35); });
  });
  loop("lava", L, -2.0, [](Buf& b, double t, Rng& rng) {
    Buf r = rumble(t, rng, 150);
    mix(b, r, 5.0);
    scatter(t, 9, rng, [&](double at) { add_bubble(b, at, rng.range(70, 170), rng.range(0.08, 0.15), 0.7); });
  });
  loop("cem_fresh", L, -3.0, [](Buf& b, double t, Rng& rng) {
    Buf n = noise(t, rng);
    filter(n, lowpass(700));
    // Five swells per loop move the level between 0.2 and 1.0, for a slopping motion.
    shape(n, [&](double at) { return 0.6 + 0.4 * lfo(at, L, 5); });
    mix(b, n, 0.5);
    scatter(t, 10, rng, [&](double at) { add_bubble(b, at, rng.range(150, 300), 0.07, 0.5); });
  });
  loop("cement", L, -4.0, [](Buf& b, double t, Rng& rng) {
    grains(b, t, rng, 500, 1200, 3500, 1.3, 0.0018, 0.7);
    noise_bed(b, t, rng, 400, 2500, 0.06);
  });
  loop("fire", L, -2.0, [](Buf& b, double t, Rng& rng) {
    Buf roar = rumble(t, rng, 500);
    mix(b, roar, 5.0);
    noise_bed(b, t, rng, 600, 3000, 0.15);
    grains(b, t, rng, 25, 1500, 5000, 2.0, 0.002, 0.9);
  });
  // Mains buzz: 120 Hz and its odd harmonics, 84 periods a loop, with zaps.
  loop("elec", L, -4.0, [](Buf& b, double t, Rng& rng) {
    for (std::size_t i = 0; i < b.size(); ++i) {
      const double s = static_cast<double>(i) / RATE;
      double x = 0.0;
      // Stepping n by 2 gives 120, 360, 600, 840 and 1080 Hz at strengths of 1/n, the start of a
      // square wave's series, hence the hard buzz.
      for (int n = 1; n <= 9; n += 2) x += std::sin(2 * PI * 120 * n * s) / n;
      b[i] += 0.5 * x;
    }
    scatter(t, 12, rng, [&](double at) { add_grain(b, at, rng.range(2000, 5000), 1.0, 0.004, 1.2, rng); });
  });
  loop("grass", L, -5.0, [](Buf& b, double t, Rng& rng) {
    Buf n = noise(t, rng);
    filter(n, bandpass(3500, 0.8));
    // Three swells per loop, between 0.1 and 1.0 of full level, turn steady noise into separate
    // rustles; "vine" uses two slower ones on a lower band.
    shape(n, [&](double at) { return 0.55 + 0.45 * lfo(at, L, 3); });
    mix(b, n, 0.7);
    grains(b, t, rng, 60, 2500, 5000, 2.0, 0.003, 0.3);
  });
  loop("vine", L, -5.0, [](Buf& b, double t, Rng& rng) {
    Buf n = noise(t, rng);
    filter(n, bandpass(1800, 0.9));
    shape(n, [&](double at) { return 0.55 + 0.45 * lfo(at, L, 2, 1.3); });
    mix(b, n, 0.7);
    scatter(t, 4, rng, [&](double at) { add_ping(b, at, rng.range(250, 400), 0.05, 0.2, 1.3, 0.02); });
  });
}

}  // namespace

// Registers the recipes before reading the arguments, since both the listing and the rendering
// walk that map. Returns 0 on success, 1 if a file could not be written and 2 for a call without
// arguments.
int main(int argc, char** argv) {
  register_music();
  register_interface();
  register_npcs();
  register_events();
  register_ambience();
  register_brushes();

  if (argc >= 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const auto& [name, r] : recipes()) std::printf("%s\n", name.c_str());
    return 0;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: sfxgen OUT_DIR [NAME...] | sfxgen --list\n");
    return 2;
  }
  std::string dir = argv[1];
  if (dir.back() != '/') dir += '/';
  int failures = 0;
  for (const auto& [name, r] : recipes()) {
    // With just the folder given, argc is 2 and each recipe is rendered; otherwise a recipe needs
    // its exact name among the arguments.
    bool wanted = argc == 2;
    for (int i = 2; i < argc; ++i) wanted |= name == argv[i];
    if (!wanted) continue;
    const Sound s = r.make();
    const std::string path = dir + name + ".wav";
    // A failed write is counted and the loop goes on, so one bad file does not hold back the rest;
    // the exit code reports it at the end.
    if (!write_wav(path, s)) {
      std::fprintf(stderr, "sfxgen: cannot write %s\n", path.c_str());
      ++failures;
    }
  }
  return failures ? 1 : 0;
}
