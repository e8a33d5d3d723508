// The game's own sound files: every name the cue tables and the music blocks use exists, is
// well-formed, sits under full scale, and loops where it is looped.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "engine/audio/audio_engine.h"
#include "engine/platform/platform.h"
#include "granul/hud/audio_state.h"
#include "granul/music/music_constants.h"

namespace {

std::string sfx_dir() { return engine::platform::asset_path("audio/sfx/"); }

std::string file_of(std::string_view name) {
  for (const char* ext : {".ogg", ".mp3", ".wav"}) {
    const std::string p = sfx_dir() + std::string(name) + ext;
    if (std::filesystem::is_regular_file(p)) return p;
  }
  return {};
}

// One lookup, not a chain: a key with an action entry gives that entry's sound, and any other key
// is taken as a file name already. So "volcan_active" gives "volcan_bubbles", while "sand" stays
// "sand".
std::string sound_of(std::string_view key) {
  auto it = AudioState::action_sfx.find(key);
  return std::string(it != AudioState::action_sfx.end() ? it->second : key);
}

// Names played looped: the brush table and the ambience keys.
std::set<std::string> looped_names() {
  std::set<std::string> out;
  for (auto& [id, key] : AudioState::material_sfx) out.insert(sound_of(key));
  for (auto key : {"weather_1", "weather_2", "weather_3", "quake_loop", "tornado_loop", "bomber_engine",
                   "firework_ascent", "volcan_active", "burn_loop"})
    out.insert(sound_of(key));
  return out;
}

// The set merges names reached by several routes, such as "sand" from brushes 1 and 20, so its
// size can be compared with the number of files.
std::set<std::string> all_names() {
  std::set<std::string> out = looped_names();
  for (auto& [action, sound] : AudioState::action_sfx) out.insert(std::string(sound));
  for (int i = 0; i < 4; ++i) out.insert(std::string(MUSIC_INSTRUMENTS[static_cast<std::size_t>(i)]));
  for (auto d : DRUM_SOUNDS) out.insert(std::string(d));
  out.insert(std::string(METRONOME_TICK_SOUND));
  return out;
}

// Samples are interleaved by channel. Each output value is the average of one frame, scaled to the
// range -1 to 1: a stereo frame of 16384 and 0 gives 8192 / 32768 = 0.25.
std::vector<double> mono_of(const engine::Sound& s) {
  std::vector<double> out(static_cast<std::size_t>(s.frames()));
  for (std::size_t i = 0; i < out.size(); ++i) {
    double v = 0.0;
    for (int c = 0; c < s.channels; ++c)
      v += s.samples[i * static_cast<std::size_t>(s.channels) + static_cast<std::size_t>(c)];
    out[i] = v / s.channels / 32768.0;
  }
  return out;
}

TEST(SoundFiles, EveryNameTheGameUsesHasAWellFormedFile) {
  const auto names = all_names();
  EXPECT_GE(names.size(), 69u);
  for (const auto& name : names) {
    const std::string path = file_of(name);
    ASSERT_FALSE(path.empty()) << "no file for \"" << name << "\" in " << sfx_dir();
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << path;
    sf_close(f);
    EXPECT_TRUE(info.samplerate == 44100 || info.samplerate == 48000) << name;
    EXPECT_TRUE(info.channels == 1 || info.channels == 2) << name;
    // The mask drops the container and keeps the sample encoding, so a Vorbis .ogg, which file_of
    // would pick ahead of a .wav, fails here even though it opens.
    EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16) << name;
    EXPECT_LT(static_cast<double>(info.frames) / info.samplerate, 3.0) << name << " is long for an effect";
  }
}

TEST(SoundFiles, EveryFileIsOneTheGamePlays) {
  const auto names = all_names();
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(sfx_dir())) {
    ++files;
    EXPECT_EQ(names.count(entry.path().stem().string()), 1u) << entry.path() << " is never played";
  }
  // The stem check alone would accept one name in two formats; such a pair adds two files for one
  // name and makes this count too high.
  EXPECT_EQ(files, static_cast<int>(names.size()));
}

TEST(SoundFiles, NoClippingAndOneShotsStartAndEndAtRest) {
  const auto loops = looped_names();
  for (const auto& name : all_names()) {
    auto s = engine::decode_sound_file(file_of(name));
    ASSERT_TRUE(s) << name;
    const auto x = mono_of(*s);
    double peak = 0.0;
    // The peak is taken over the raw samples of all channels, since averaging could cancel
    // opposite ones. The limits mean a raw peak below 16384 and above about 983.
    for (std::int16_t v : s->samples) peak = std::max(peak, std::abs(v / 32768.0));
    EXPECT_LT(peak, 0.5) << name;
    EXPECT_GT(peak, 0.03) << name << " is nearly silent";
    // A loop need not start or end near zero, as its last sample runs on into its first; the next
    // test checks that join.
    if (loops.count(name)) continue;
    EXPECT_LT(std::abs(x.front()), 0.002) << name << " starts with a click";
    EXPECT_LT(std::abs(x.back()), 0.002) << name << " ends with a click";
  }
}

TEST(SoundFiles, LoopsJoinEndToStartWithoutASeam) {
  for (const auto& name : looped_names()) {
    auto s = engine::decode_sound_file(file_of(name));
    ASSERT_TRUE(s) << name;
    for (int c = 0; c < s->channels; ++c) {
      std::vector<double> x(static_cast<std::size_t>(s->frames()));
      for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = s->samples[i * static_cast<std::size_t>(s->channels) + static_cast<std::size_t>(c)] / 32768.0;
      std::vector<double> steps;
      for (std::size_t i = 1; i < x.size(); ++i) steps.push_back(std::abs(x[i] - x[i - 1]));
      std::sort(steps.begin(), steps.end());
      // Despite its name this is the 99th percentile of the sample-to-sample steps: 44099 steps
      // give index 43658. The jump from the last sample back to the first is one more such step
      // when looped, so it may be no larger.
      const double typical = steps[steps.size() * 99 / 100];
      EXPECT_LE(std::abs(x.front() - x.back()), typical) << name << " jumps at its loop point";
    }
  }
}

// Period of the strongest repetition between 150 and 190 samples (C4 at 44.1 kHz is 168.6).
double fundamental(const std::vector<double>& x, int rate) {
  // Skips the first 30 ms and compares 250 ms. At 44.1 kHz that is 1323 and 11025 samples, and
  // with lags up to 191 the sound must hold at least 12539 samples, or the reads below run past
  // its end.
  const std::size_t start = static_cast<std::size_t>(rate * 0.03), len = static_cast<std::size_t>(rate * 0.25);
  auto corr = [&](int lag) {
    double s = 0.0, e1 = 0.0, e2 = 0.0;
    for (std::size_t i = start; i < start + len; ++i) {
      s += x[i] * x[i + static_cast<std::size_t>(lag)];
      e1 += x[i] * x[i];
      e2 += x[i + static_cast<std::size_t>(lag)] * x[i + static_cast<std::size_t>(lag)];
    }
    // Dividing by the energy of both stretches keeps a decaying note from favouring short lags,
    // where the shifted stretch is louder.
    return s / std::sqrt(e1 * e2);
  };
  int best = 150;
  for (int lag = 150; lag <= 190; ++lag)
    if (corr(lag) > corr(best)) best = lag;
  const double a = corr(best - 1), b = corr(best), c = corr(best + 1);
  // Fits a parabola through the best lag and its neighbours to find the peak between whole
  // samples. With a = 0.90, b = 0.98, c = 0.94 the shift is 0.5 * -0.04 / -0.12, about +0.17. Near
  // C4 at 44.1 kHz one whole sample is about 1.6 Hz, twice the tolerance of the tuning test.
  const double lag = best + 0.5 * (a - c) / (a - 2 * b + c);
  return rate / lag;
}

TEST(SoundFiles, ThePianoVoicesAreInTuneAtC) {
  for (int i = 0; i < 4; ++i) {
    const auto name = std::string(MUSIC_INSTRUMENTS[static_cast<std::size_t>(i)]);
    auto s = engine::decode_sound_file(file_of(name));
    ASSERT_TRUE(s) << name;
    EXPECT_NEAR(fundamental(mono_of(*s), s->sample_rate), 261.6256, 261.6256 * 0.003) << name;
  }
}

TEST(SoundFiles, ThePianoVoicesAreFourDifferentInstruments) {
  // A voice's colour: the level of harmonics 2-8 against the fundamental, early (first 0.1 s)
  // and later (0.3-0.5 s), in dB. Every pair of voices differs by a clear margin.
  auto harmonic = [](const std::vector<double>& x, int rate, double from, double to, int n) {
    // Goertzel's recurrence measures a single frequency without a full transform: w is the phase
    // advance per sample of harmonic n, and k is the recurrence's only coefficient.
    const double w = 2 * 3.14159265358979 * 261.6256 * n / rate, k = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (std::size_t j = static_cast<std::size_t>(from * rate); j < static_cast<std::size_t>(to * rate) && j < x.size();
         ++j) {
      const double s0 = x[j] + k * s1 - s2;
      s2 = s1, s1 = s0;
    }
    // The floor covers a squared magnitude that rounds to zero or below, and keeps the ratios and
    // logarithms further down finite.
    return std::sqrt(std::max(1e-20, s1 * s1 + s2 * s2 - k * s1 * s2));
  };
  std::vector<std::vector<double>> colours;
  for (int i = 0; i < 4; ++i) {
    auto s = engine::decode_sound_file(file_of(MUSIC_INSTRUMENTS[static_cast<std::size_t>(i)]));
    ASSERT_TRUE(s);
    const auto x = mono_of(*s);
    std::vector<double> c;
    for (auto [from, to] : {std::pair{0.0, 0.1}, std::pair{0.3, 0.5}}) {
      const double f1 = harmonic(x, s->sample_rate, from, to, 1);
      for (int n = 2; n <= 8; ++n)
        c.push_back(std::max(-60.0, 20 * std::log10(harmonic(x, s->sample_rate, from, to, n) / f1)));
    }
    // The last of 15 entries tells how fast the fundamental dies away. The late window is twice as
    // long, which by itself adds about 6 dB to a steady tone, but to each voice alike, so it
    // cancels when voices are compared.
    c.push_back(20 * std::log10(harmonic(x, s->sample_rate, 0.3, 0.5, 1) / harmonic(x, s->sample_rate, 0.0, 0.1, 1)));
    colours.push_back(c);
  }
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b) {
      double d = 0;
      for (std::size_t n = 0; n < colours[a].size(); ++n) d += std::pow(colours[a][n] - colours[b][n], 2);
      // Root mean square over the 15 entries, so one strong difference can be enough: 31 dB in a
      // single entry with the rest equal gives sqrt(961 / 15), just over 8.
      d = std::sqrt(d / static_cast<double>(colours[a].size()));
      EXPECT_GT(d, 8.0) << "piano" << a + 1 << " and piano" << b + 1 << " sound alike (" << d << " dB apart)";
    }
}

}  // namespace

namespace {

TEST(CueTables, HoldEveryBrushAndActionEntry) {
  EXPECT_EQ(AudioState::material_sfx.size(), 25u);
  EXPECT_EQ(AudioState::action_sfx.size(), 34u);
  // The two volcano ids name actions, so their loops go through the action table.
  EXPECT_EQ(sound_of(AudioState::material_sfx.at(27)), "volcan");
  EXPECT_EQ(sound_of(AudioState::material_sfx.at(29)), "volcan_bubbles");
  EXPECT_EQ(AudioState::material_sfx.at(20), "sand");
  EXPECT_EQ(AudioState::action_sfx.at("ui_click"), "click");
  EXPECT_EQ(AudioState::action_sfx.at("zombie_tank_throw"), "zombie_tank_attack");
}

TEST(CueTables, EveryRowNamesItsSound) {
  // clang-format off
  const std::map<int, std::string_view> brush = {
      {1, "sand"}, {2, "water"}, {3, "fire"}, {4, "oil"}, {5, "tnt"}, {6, "earth"}, {8, "metal"}, {9, "elec"},
      {10, "gravel"}, {11, "lava"}, {12, "obsidian"}, {13, "acid"}, {14, "coal"}, {16, "wood"}, {18, "fireworks"},
      {19, "fuse"}, {20, "sand"}, {21, "grass"}, {24, "vine"}, {25, "cem_fresh"}, {26, "cement"},
      {27, "volcan_brush"}, {29, "volcan_active"}, {30, "stone"}, {70, "ice"}};
  const std::map<std::string_view, std::string_view> actions = {
      {"npc_hit", "hit"}, {"damage_npc", "damage_npc"}, {"npc_death", "death"}, {"npc_place", "spawn"},
      {"explosion", "explode"}, {"lightning", "lightning"}, {"earthquake", "quake"}, {"tornado", "tornado"},
      {"tsunami", "tsunami"}, {"bomb_drop", "bomb_drop"}, {"bomber_engine", "bomber_engine"}, {"ui_click", "click"},
      {"warrior_attack", "sword_swing"}, {"archer_shoot", "bow_shoot"}, {"miner_dig", "pickaxe_hit"},
      {"medic_heal", "medic_heal"}, {"zombie_attack", "zombie_attack"}, {"weather_1", "rain_light"},
      {"weather_2", "rain_med"}, {"weather_3", "rain_storm"}, {"quake_loop", "quake_loop"},
      {"tornado_loop", "tornado_loop"}, {"firework_launch", "rocket_launch"},
      {"firework_ascent", "rocket_launch_ascent"}, {"firework_burst", "firework_explode"}, {"fuse_burning", "fuse"},
      {"volcan_brush", "volcan"}, {"volcan_active", "volcan_bubbles"}, {"volcan_burst", "volcan_explode"},
      {"burn_loop", "fire_crackle"}, {"achievement_menu_unlock", "achievement_menu_unlock"},
      {"achievement_unlock", "achievement_unlock"}, {"zombie_tank_throw", "zombie_tank_attack"},
      {"zombie_tank_melee", "zombie_tank_melee"}};
  // clang-format on
  using BrushRows = std::map<int, std::string_view>;
  using ActionRows = std::map<std::string_view, std::string_view>;
  // Copying into ordered maps makes the comparison independent of the tables' own order. A
  // missing, extra or changed row fails, so a new cue needs its row above and a new count in the
  // previous test.
  EXPECT_EQ(BrushRows(AudioState::material_sfx.begin(), AudioState::material_sfx.end()), brush);
  EXPECT_EQ(ActionRows(AudioState::action_sfx.begin(), AudioState::action_sfx.end()), actions);
}

}  // namespace
