// The audio engine heard through the loopback device, and its headless bookkeeping.
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

#include "engine/audio/loopback_listen.h"
#include "engine/core/log.h"

namespace {

using engine::AudioBackend;
using engine::AudioEngine;

// Held for each append, so lines logged from several threads enter the vector one at a time.
std::mutex g_log_mutex;
std::vector<std::string> g_log;
void capture(std::string_view line) {
  std::lock_guard lock(g_log_mutex);
  g_log.emplace_back(line);
}

// Captures the log for one test. The constructor drops lines left by an earlier test before it
// installs the sink. Declare it ahead of the engine, so that lines written while the engine opens
// are counted too.
struct LogCapture {
  LogCapture() {
    g_log.clear();
    engine::set_log_sink(capture);
  }
  ~LogCapture() { engine::set_log_sink(nullptr); }
  // Counts matching lines, not occurrences: a line that holds the text twice adds one.
  int count_containing(std::string_view text) const {
    int n = 0;
    for (const auto& l : g_log) n += l.find(text) != std::string::npos;
    return n;
  }
};

// Gives each test its own directory with a one-second 500 Hz tone and a loopback engine reading
// from it. Members are destroyed in reverse order, so the engine goes before its directory.
struct EngineTest : ::testing::Test {
  listen::TempDir tmp;
  std::unique_ptr<AudioEngine> audio;
  void SetUp() override {
    listen::write_tone(tmp.dir() + "tone.wav", 500, 1.0);
    audio = listen::loopback(tmp.dir());
    ASSERT_EQ(audio->backend(), AudioBackend::LOOPBACK);
  }
  // The caller must keep the returned player for as long as it should sound. It plays once through
  // unless the test sets the loop.
  std::unique_ptr<engine::SoundPlayer> playing(std::string_view name, int bus = AudioEngine::MASTER_BUS) {
    auto p = audio->create_player(bus);
    p->set_sound(audio->get_sound(name));
    p->play();
    return p;
  }
  // Gain changes reach the mixer on its next update and then ramp; measure after that.
  std::vector<float> settled(std::size_t frames) {
    // This block, about 85 ms at 48000 frames per second, is thrown away so that the ramp stays
    // out of the measurement.
    audio->render(4096);
    return audio->render(frames);
  }
};

TEST_F(EngineTest, PitchTwoDoublesTheFrequency) {
  // Each pass drops its player at the end, so the first tone does not mix into the second. The
  // 9600 frames are 0.2 s, or 100 cycles at 500 Hz, and the 5 Hz tolerance is one cycle over that
  // span.
  for (float pitch : {1.0f, 2.0f}) {
    auto p = playing("tone");
    p->set_pitch(pitch);
    const auto out = listen::left(audio->render(9600));
    EXPECT_NEAR(listen::zero_cross_frequency(out), 500.0 * pitch, 5.0) << "pitch " << pitch;
  }
}

TEST_F(EngineTest, MasterVolumeIsInDecibelsAndMuteSilences) {
  auto p = playing("tone");
  p->set_loop(true);
  const double full = listen::rms(listen::left(audio->render(4800)));
  // The ratios below divide by this level, so a silent baseline must stop the test.
  ASSERT_GT(full, 0.05);
  // 10^(-6.0206 / 20) is 0.5, hence the expected half.
  audio->set_bus_volume_db(AudioEngine::MASTER_BUS, -6.0206f);
  EXPECT_NEAR(listen::rms(listen::left(settled(4800))) / full, 0.5, 0.02);
  audio->set_bus_mute(AudioEngine::MASTER_BUS, true);
  const auto muted = settled(4800);
  EXPECT_EQ(listen::peak(muted), 0.0);
  EXPECT_TRUE(p->playing());  // muting silences the output, not the players
  audio->set_bus_mute(AudioEngine::MASTER_BUS, false);
  EXPECT_GT(listen::rms(listen::left(settled(4800))), 0.02);
}

TEST_F(EngineTest, AddedBusScalesOnlyItsOwnPlayers) {
  const int music = audio->add_bus("MusicBus", true);
  EXPECT_EQ(music, 1);
  // Adding a name again returns the existing index instead of making a second bus.
  EXPECT_EQ(audio->add_bus("MusicBus"), music);
  EXPECT_EQ(audio->bus_index("MusicBus"), music);
  EXPECT_TRUE(audio->limiter_active());
  auto p = playing("tone", music);
  p->set_loop(true);
  const double full = listen::rms(listen::left(audio->render(4800)));
  // 10^(-20 / 20) is 0.1.
  audio->set_bus_volume_db(music, -20.0f);
  EXPECT_NEAR(listen::rms(listen::left(settled(4800))) / full, 0.1, 0.01);
  audio->set_bus_mute(music, true);
  EXPECT_EQ(listen::peak(settled(4800)), 0.0);
  // MusicBus is still muted here, so whatever is heard now comes from the master player.
  auto on_master = playing("tone");
  on_master->set_loop(true);
  EXPECT_GT(listen::rms(listen::left(settled(4800))), 0.05);  // master players are unaffected
}

TEST_F(EngineTest, LimiterKeepsManyLoudPlayersUnderFullScale) {
  listen::write_tone(tmp.dir() + "loud.wav", 220, 1.0, 0.9);
  // Every measurement opens a new engine, because the limiter is chosen when the bus is added. Bus
  // 1 is that bus, the first one added.
  auto measure = [&](bool limiter) {
    auto engine = listen::loopback(tmp.dir());
    engine->add_bus("MusicBus", limiter);
    EXPECT_EQ(engine->limiter_active(), limiter);
    // The local variable `engine` does not hide the namespace here: name lookup before `::`
    // ignores variables.
    std::vector<std::unique_ptr<engine::SoundPlayer>> players;
    for (int i = 0; i < 8; ++i) {
      players.push_back(engine->create_player(1));
      players.back()->set_sound(engine->get_sound("loud"));
      players.back()->play();
    }
    engine->render(4800);  // let the limiter settle on the attack
    return listen::peak(engine->render(4800));
  };
  // The eight equal tones start together and add up, so the sum passes full scale unless it is
  // limited. The 0.001 leaves room for rounding.
  EXPECT_GT(measure(false), 1.5);
  EXPECT_LE(measure(true), 1.001);
}

TEST_F(EngineTest, PlayerVolumeIsInDecibels) {
  auto p = playing("tone");
  p->set_loop(true);
  const double full = listen::tone_level(listen::left(audio->render(4800)), 500);
  p->set_volume_db(-6.0206f);
  EXPECT_NEAR(listen::tone_level(listen::left(settled(4800)), 500) / full, 0.5, 0.02);
  // Compared with the original level, not the halved one: a volume replaces the one before it, and
  // positive decibels amplify, here by 10^(6.0206 / 20) = 2.
  p->set_volume_db(6.0206f);
  EXPECT_NEAR(listen::tone_level(listen::left(settled(4800)), 500) / full, 2.0, 0.05);
}

TEST_F(EngineTest, APlayerThatOutlivesItsEngineIsHarmless) {
  auto p = playing("tone");
  // Destroys the engine while the player is still playing; every later call, the player's
  // destructor included, has to work without it.
  audio.reset();
  EXPECT_FALSE(p->playing() && p->position() > 10.0);  // still answers, without a device
  p->set_sound(nullptr);
  p->play();
  p.reset();
}

TEST_F(EngineTest, PauseKeepsThePositionAndResumeContinues) {
  auto p = playing("tone");
  audio->render(4800);
  // 4800 frames at 48000 per second are 0.1 s. The paused block below adds nothing, and the block
  // after resuming brings the position to 0.2.
  EXPECT_NEAR(p->position(), 0.1, 0.01);
  p->set_paused(true);
  EXPECT_FALSE(p->playing());
  EXPECT_EQ(listen::peak(audio->render(4800)), 0.0);
  EXPECT_NEAR(p->position(), 0.1, 0.01);
  p->set_paused(false);
  EXPECT_TRUE(p->playing());
  EXPECT_GT(listen::rms(listen::left(audio->render(4800))), 0.05);
  EXPECT_NEAR(p->position(), 0.2, 0.01);
}

TEST_F(EngineTest, OneShotEndsAndLoopKeepsGoing) {
  // 0.05 s is 2400 frames, so the 4800 rendered below cover the sound twice: the one-shot has
  // ended and the loop has wrapped.
  listen::write_tone(tmp.dir() + "short.wav", 1000, 0.05);
  auto once = playing("short");
  auto looped = playing("short");
  looped->set_loop(true);
  audio->render(4800);
  EXPECT_FALSE(once->playing());
  EXPECT_TRUE(looped->playing());
}

TEST_F(EngineTest, StereoSoundsPlayWithTheirSidesApart) {
  listen::write_tone(tmp.dir() + "wide.wav", 400, 1.0, 0.5, 2);
  // Started before the stereo sound so that a voice is live when the engine raises its number of
  // stereo sources.
  auto mono = playing("tone");
  const int before = audio->stereo_sources();
  auto p = playing("wide");
  EXPECT_GT(audio->stereo_sources(), before);  // asked for on the first stereo sound
  EXPECT_GE(audio->stereo_sources(), 32);
  EXPECT_TRUE(mono->playing());  // the device reset kept the voices
  ASSERT_EQ(p->sound()->channels, 2);
  const auto out = audio->render(4800);
  // Measured at 400 Hz only, because the 500 Hz mono tone is still playing in the same output.
  EXPECT_GT(listen::tone_level(listen::left(out), 400), 10 * listen::tone_level(listen::right(out), 400));
}

TEST(SoundLookup, TriesOggThenMp3ThenWavAndDecodesOnce) {
  // Each format gets its own rate, so the rate tells which file was taken.
  struct Format {
    const char* ext;
    int rate;
    int sf_format;
  };
  const Format ogg{".ogg", 32000, SF_FORMAT_OGG | SF_FORMAT_VORBIS};
  const Format mp3{".mp3", 44100, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III};
  const Format wav{".wav", 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_16};
  struct Case {
    std::vector<Format> present;
    int expected_rate;
  };
  listen::TempDir probe;
  // Not every libsndfile build can write MP3. A missing or empty probe file leaves the MP3 cases
  // out, while the Ogg and WAV ones still run.
  listen::write_tone(probe.dir() + "x.mp3", 300, 0.2, 0.5, 1, mp3.rate, mp3.sf_format);
  const bool can_write_mp3 =
      std::filesystem::exists(probe.dir() + "x.mp3") && std::filesystem::file_size(probe.dir() + "x.mp3") > 0;
  std::vector<Case> cases = {{{ogg, wav}, ogg.rate}, {{wav}, wav.rate}};
  if (can_write_mp3) {
    cases.push_back({{ogg, mp3, wav}, ogg.rate});
    cases.push_back({{mp3, wav}, mp3.rate});
  }
  for (const Case& c : cases) {
    // A new directory for each case, so no format from the previous case can be picked up.
    listen::TempDir tmp;
    for (const Format& f : c.present)
      listen::write_tone(tmp.dir() + "both" + f.ext, 300, 0.3, 0.5, 1, f.rate, f.sf_format);
    engine::AudioOptions o;
    o.sfx_dir = tmp.dir();
    auto audio = AudioEngine::open_headless(o);
    auto first = audio->get_sound("both");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->sample_rate, c.expected_rate);
    // The same pointer and a decode count of 1 show that the second lookup reuses the first
    // result.
    EXPECT_EQ(audio->get_sound("both"), first);
    EXPECT_EQ(audio->decode_count(), 1);
  }
}

TEST(SoundLookup, MissingIsLookedUpAgainAndLoggedOnce) {
  LogCapture log;
  listen::TempDir tmp;
  engine::AudioOptions o;
  o.sfx_dir = tmp.dir();
  auto audio = AudioEngine::open_headless(o);
  EXPECT_FALSE(audio->get_sound("later"));
  EXPECT_FALSE(audio->get_sound("later"));
  EXPECT_EQ(log.count_containing("\"later\""), 1);
  // The file appears only after two misses. Finding it now shows that a miss is not remembered as
  // final, and the count of 1 that misses are not counted as decodes.
  listen::write_tone(tmp.dir() + "later.wav", 300, 0.2);
  EXPECT_TRUE(audio->get_sound("later"));
  EXPECT_EQ(audio->decode_count(), 1);
}

TEST(SoundLookup, CorruptFileIsSilentWithALogLine) {
  LogCapture log;
  listen::TempDir tmp;
  // The name resolves to an existing file, so the failure comes from decoding and not from the
  // lookup.
  std::ofstream(tmp.dir() + "broken.wav") << "RIFF this is not a sound file at all";
  engine::AudioOptions o;
  o.sfx_dir = tmp.dir();
  auto audio = listen::loopback(tmp.dir());
  EXPECT_FALSE(audio->get_sound("broken"));
  EXPECT_EQ(log.count_containing("broken.wav"), 1);
  auto p = audio->create_player();
  // The lookup yields null, and a player given no sound stays stopped even after play().
  p->set_sound(audio->get_sound("broken"));
  p->play();
  EXPECT_FALSE(p->playing());
  EXPECT_EQ(listen::peak(audio->render(480)), 0.0);
}

TEST(HeadlessAudio, PlayersKeepTheirStateOnTheClock) {
  listen::TempDir tmp;
  listen::write_tone(tmp.dir() + "second.wav", 300, 1.0);
  engine::AudioOptions o;
  o.sfx_dir = tmp.dir();
  auto audio = AudioEngine::open_headless(o);
  listen::ManualClock clock;
  clock.install(*audio);
  auto p = audio->create_player();
  p->set_sound(audio->get_sound("second"));
  p->set_pitch(2.0f);
  p->play();
  // Nothing is rendered here: the position follows the installed clock times the pitch, so 250 ms
  // at pitch 2 gives 0.5 s.
  clock.advance_ms(250);
  EXPECT_TRUE(p->playing());
  EXPECT_NEAR(p->position(), 0.5, 1e-9);
  p->set_paused(true);
  clock.advance_ms(1000);
  EXPECT_NEAR(p->position(), 0.5, 1e-9);
  p->set_paused(false);
  clock.advance_ms(300);
  EXPECT_FALSE(p->playing());  // 0.5 + 0.6 s runs past the end
  p->set_loop(true);
  // Playing after the end starts again from zero: 0.8 s at pitch 2 is 1.6 s, which wraps in the
  // one-second loop to 0.6.
  p->play();
  clock.advance_ms(800);
  EXPECT_TRUE(p->playing());
  EXPECT_NEAR(p->position(), 0.6, 1e-9);
}

TEST(DefaultDevice, WithoutOneTheGameRunsSilentAfterOneLine) {
  LogCapture log;
  auto audio = AudioEngine::open_default();
  // The checks below hold only without a sound device, so the test is skipped where one opens.
  if (audio->backend() == AudioBackend::DEVICE) GTEST_SKIP() << "this machine has a sound device";
  EXPECT_EQ(audio->backend(), AudioBackend::HEADLESS);
  EXPECT_EQ(log.count_containing("no sound device"), 1);
  auto p = audio->create_player();
  p->set_sound(audio->get_sound("click"));
  p->play();
  EXPECT_TRUE(p->playing());  // game logic still sees a playing player
}

}  // namespace
