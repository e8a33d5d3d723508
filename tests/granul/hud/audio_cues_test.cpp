// Sound cues of the world, heard through the loopback device.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "engine/audio/loopback_listen.h"
#include "engine/platform/platform.h"
#include "granul/disasters/disasters_rig.h"
#include "granul/hud/hud.h"
#include "granul/music/music.h"
#include "world_fixture.h"

namespace {

// Drives the HUD's cues and loops in a headless world and measures the samples that a loopback
// engine renders, by tone level, peak and burst count. A test writes tones into the temporary
// folder, asks the HUD for a sound, steps the world so that waiting requests reach the players,
// then renders and measures. Time between cues comes from a manual clock, which the tests advance
// themselves. CueWorld holds this set-up; the barrage test at the end builds its own world on the
// game's sound files.
constexpr std::size_t FRAME = listen::RATE / 60;  // one frame of mixing at 60 frames a second

// A world whose players live on a loopback engine reading test tones from a temporary folder.
struct CueWorld : ::testing::Test {
  // Members are destroyed in reverse order, so the engine goes before the clock installed on it
  // and the folder it reads.
  listen::TempDir tmp;
  listen::ManualClock clock;
  std::unique_ptr<engine::AudioEngine> audio;
  std::unique_ptr<HeadlessWorld> w;

  void SetUp() override {
    audio = listen::loopback(tmp.dir());
    ASSERT_EQ(audio->backend(), engine::AudioBackend::LOOPBACK);
    clock.install(*audio);
    w = make_world(32, 32, -1, 1, 2);
    // The HUD gets a bare pointer and the fixture keeps ownership. It is set before the players
    // are created, so that they belong to the loopback engine.
    w->grid().hud.audio() = audio.get();
    w->grid().hud._create_sound_players();
  }
  void TearDown() override { w.reset(); }  // players go before their engine
  GranulGrid& g() { return w->grid(); }
  void tone(const std::string& name, double freq, double seconds, double amp = 0.5) {
    listen::write_tone(tmp.dir() + name + ".wav", freq, seconds, amp);
  }
  std::vector<float> hear(std::size_t frames) { return listen::left(audio->render(frames)); }
  // Adds up starts, not players: one that is reused counts again, so the sum can exceed the pool's
  // size.
  std::int64_t pool_starts() const {
    std::int64_t n = 0;
    for (auto* p : w->grid().hud.sfx_pool()) n += p->starts();
    return n;
  }
};

TEST_F(CueWorld, TheThirtyThirdCueOfAFrameCutsOffTheFirstPlayer) {
  tone("first", 440, 2.0);
  tone("blank", 440, 2.0, 0.0);
  tone("last", 1000, 2.0);
  for (bool with_33rd : {false, true}) {
    g().hud._play_sfx("first");
    // Silent tones occupy the rest of the pool, so any 440 Hz heard comes from the first player
    // alone. One cue more wraps round to that player and replaces its sound.
    for (int i = 1; i < SFX_POOL_SIZE; ++i) g().hud._play_sfx("blank");
    if (with_33rd) g().hud._play_sfx("last");
    w->step();
    const auto out = hear(4800);
    if (with_33rd) {
      EXPECT_LT(listen::tone_level(out, 440), 0.01);
      EXPECT_GT(listen::tone_level(out, 1000), 0.1);
      EXPECT_EQ(g().hud.sfx_pool()[0]->sound()->name, "last");
    } else {
      EXPECT_GT(listen::tone_level(out, 440), 0.1);
    }
    EXPECT_EQ(g().hud.next_sfx_idx(), with_33rd ? 1 : 0);
    // The second round must begin at player 0 again, or its extra cue would cut off a different
    // player.
    g().hud.next_sfx_idx() = 0;
  }
}

TEST_F(CueWorld, UiClickRepeatsAreThinnedByTheMinimumInterval) {
  tone("click", 1000, 0.01);
  struct Case {
    int gap_ms;
    int heard;
  };
  for (Case c : {Case{50, 1}, Case{100, 2}}) {
    // Forgets the previous case's click, which could otherwise thin out this case's first one.
    g().hud.last_action_times().clear();
    std::vector<float> out;
    // Both stretches go into one buffer, so the bursts are counted over the whole case.
    auto listen_for = [&](std::size_t frames) {
      const auto part = hear(frames);
      out.insert(out.end(), part.begin(), part.end());
    };
    g().hud._play_action_sound("ui_click");
    w->step();
    // Renders as much sound as the clock is about to advance: a 50 ms gap gives RATE / 20 samples.
    // The 10 ms click ends well inside it, which leaves silence between two bursts.
    listen_for(static_cast<std::size_t>(c.gap_ms) * listen::RATE / 1000);
    clock.advance_ms(c.gap_ms);
    g().hud._play_action_sound("ui_click");
    w->step();
    listen_for(4800);
    EXPECT_EQ(listen::count_bursts(out), c.heard) << c.gap_ms << " ms apart";
  }
}

TEST_F(CueWorld, AMissingFileIsSilentAndLookedUpAgainNextTime) {
  g().hud._play_action_sound("explosion");
  w->step();
  EXPECT_EQ(listen::peak(hear(4800)), 0.0);
  EXPECT_EQ(g().hud.last_action_times().count("explosion"), 1u);  // its time is still recorded
  tone("explode", 300, 0.5);
  // The silent attempt recorded its time too, so the clock has to move on before the action may
  // sound again.
  clock.advance_ms(100);
  g().hud._play_action_sound("explosion");
  w->step();
  EXPECT_GT(listen::tone_level(hear(4800), 300), 0.1);
}

TEST_F(CueWorld, AnUnlistedActionPlaysNothing) {
  tone("click", 1000, 0.2);
  g().hud._play_action_sound("not_an_action");
  w->step();
  EXPECT_EQ(pool_starts(), 0);
  // The index has not moved either: an unlisted action uses up no player.
  EXPECT_EQ(g().hud.next_sfx_idx(), 0);
}

TEST_F(CueWorld, ALoopManagedEveryFrameStaysOneContinuousLoop) {
  tone("rain_light", 200, 0.1);  // twenty whole periods: seamless on its own
  engine::SoundPlayer* rain = g().hud.weather_player();
  // The world's step manages the same loop while light rain falls (it stops it when none does).
  DisastersRig::levels(g().disasters).current_weather = 1;
  std::vector<float> out;
  // Forty frames last two thirds of a second, so the 0.1 s file has to wrap around six times
  // within the recording.
  for (int f = 0; f < 40; ++f) {
    g().hud._manage_looping_player(rain, "weather_1");
    w->step();
    const auto part = hear(FRAME);
    out.insert(out.end(), part.begin(), part.end());
  }
  EXPECT_EQ(rain->starts(), 1);
  EXPECT_TRUE(rain->loop());
  // A restart would jump in phase; a continuous sine never moves more than its slope per sample.
  const double max_step = 2 * listen::PI * 200 / listen::RATE * 0.5;
  // The steepest slope of a sine is 2 pi times frequency times amplitude, here with 200 Hz and
  // 0.5. The check below allows a tenth more.
  double worst = 0.0;
  for (std::size_t i = 1; i < out.size(); ++i) worst = std::max(worst, std::abs(double(out[i]) - out[i - 1]));
  EXPECT_LT(worst, max_step * 1.1);
  // And it keeps its level from the first frames to the last.
  const double early = listen::tone_level(std::vector<float>(out.begin() + 960, out.begin() + 5760), 200);
  const double late = listen::tone_level(std::vector<float>(out.end() - 4800, out.end()), 200);
  EXPECT_GT(early, 0.1);
  EXPECT_NEAR(late / early, 1.0, 0.02);
  g().hud._stop_looping_player(rain);
  EXPECT_FALSE(rain->playing());
}

TEST_F(CueWorld, SwitchingTheBrushFromSandToWaterChangesTheLoop) {
  tone("sand", 300, 0.1);
  tone("water", 700, 0.1);
  // Asks for the brush sound anew each frame, as a held brush would, and throws those frames away.
  // The samples returned come after them, clear of the change between sounds.
  auto pour = [&](int id, int frames) {
    for (int f = 0; f < frames; ++f) {
      g().hud._manage_brush_sound(id);
      w->step();
      hear(FRAME);
    }
    return hear(2400);
  };
  auto sand = pour(1, 5);
  EXPECT_GT(listen::tone_level(sand, 300), 0.1);
  auto water = pour(2, 5);
  EXPECT_GT(listen::tone_level(water, 700), 0.1);
  EXPECT_LT(listen::tone_level(water, 300), 0.01);
  // Ten frames of requests made two starts, one for each material.
  EXPECT_EQ(g().hud.brush_player()->starts(), 2);
  struct Case {
    int id;
    const char* why;
  };
  for (Case c : {Case{-1, "release"}, Case{1000, "an NPC pixel"}, Case{900, "a lab material without a sound"}}) {
    // Sand plays first, so the silence that follows shows that the id stopped a running loop.
    pour(1, 2);
    EXPECT_EQ(listen::peak(pour(c.id, 2)), 0.0) << c.why;
  }
}

TEST_F(CueWorld, BrushEntriesNamingAnActionLoopThatActionsSound) {
  for (const char* name : {"volcan", "volcan_bubbles", "sand", "fire", "fuse"}) tone(name, 300, 0.1);
  struct Case {
    int id;
    const char* sound;
  };
  for (Case c : {Case{27, "volcan"}, Case{29, "volcan_bubbles"}, Case{20, "sand"}, Case{3, "fire"}, Case{19, "fuse"}}) {
    g().hud._manage_brush_sound(c.id);
    // Checked without a step in between: on the main thread the brush request acts at once. The
    // assertion guards the dereference below.
    ASSERT_TRUE(g().hud.brush_player()->sound()) << c.id;
    EXPECT_EQ(g().hud.brush_player()->sound()->name, c.sound) << c.id;
    EXPECT_TRUE(g().hud.brush_player()->playing()) << c.id;
    EXPECT_TRUE(g().hud.brush_player()->loop()) << c.id;
  }
  // A loop whose file is missing stops the player instead of holding the old sound.
  g().hud._manage_brush_sound(24);  // "vine": no file here
  EXPECT_FALSE(g().hud.brush_player()->playing());
}

TEST_F(CueWorld, MasterVolumeFollowsTheSliderAndZeroMutes) {
  tone("sand", 300, 0.1);
  struct Case {
    double v;
    float db;
    bool muted;
  };
  // The expected level is 20 log10(v) + 12: for 0.5 that is -6.0206 + 12 = 5.9794 dB. Zero has no
  // finite logarithm, so it mutes the bus and its level is not compared. It comes last because the
  // silence check below needs the bus still muted.
  for (Case c :
       {Case{1.2, 13.5836f, false}, Case{1.0, 12.0f, false}, Case{0.5, 5.9794f, false}, Case{0.0, 0.0f, true}}) {
    g().hud._update_game_volume(c.v);
    EXPECT_EQ(audio->is_bus_mute(engine::AudioEngine::MASTER_BUS), c.muted) << c.v;
    if (!c.muted) {
      EXPECT_NEAR(audio->bus_volume_db(engine::AudioEngine::MASTER_BUS), c.db, 1e-3) << c.v;
    }
  }
  g().hud._manage_brush_sound(1);
  // Samples rendered right after a change are dropped, here and below, so that only the settled
  // level is measured.
  hear(4096);
  EXPECT_EQ(listen::peak(hear(2400)), 0.0);
  g().hud._update_game_volume(0.25);  // 20 log10(0.25) + 12 = 0 dB
  hear(4096);
  const double at_0db = listen::tone_level(hear(4800), 300);
  EXPECT_GT(at_0db, 0.1);
  g().hud._update_game_volume(0.5);  // +6 dB: twice the amplitude
  hear(4096);
  EXPECT_NEAR(listen::tone_level(hear(4800), 300) / at_0db, 2.0, 0.05);
}

TEST_F(CueWorld, ACueFromAWorkerThreadSoundsOnlyAfterTheFramesHandOff) {
  tone("click", 1000, 0.3);
  std::thread worker([&] { g().hud._play_action_sound("ui_click"); });
  // Once joined, the worker has surely made its request, so the silence below means that the cue
  // is waiting.
  worker.join();
  EXPECT_EQ(pool_starts(), 0);
  EXPECT_EQ(listen::peak(hear(2400)), 0.0);
  g().main_thread_queue.run_pending();  // what the end of the frame does
  EXPECT_EQ(pool_starts(), 1);
  EXPECT_GT(listen::tone_level(hear(2400), 1000), 0.1);
}

TEST_F(CueWorld, LoopsAndTheBrushAskedForOffTheMainThreadWaitForTheHandOff) {
  tone("sand", 300, 0.1);
  tone("quake_loop", 90, 0.1);
  std::thread([&] {
    g().hud._manage_brush_sound(1);
    g().hud._manage_looping_player(g().hud.quake_player(), "quake_loop");
    g().hud._update_game_volume(0.5);
  }).join();
  EXPECT_FALSE(g().hud.brush_player()->playing());
  EXPECT_FALSE(g().hud.quake_player()->playing());
  EXPECT_FLOAT_EQ(audio->bus_volume_db(engine::AudioEngine::MASTER_BUS), 0.0f);
  w->step();
  EXPECT_TRUE(g().hud.brush_player()->playing());
  EXPECT_TRUE(g().hud.quake_player()->playing());
  EXPECT_NEAR(audio->bus_volume_db(engine::AudioEngine::MASTER_BUS), 5.9794f, 1e-3);
  // A stop is deferred like a start: the loop plays on until the next step.
  std::thread([&] { g().hud._manage_brush_sound(-1); }).join();
  EXPECT_TRUE(g().hud.brush_player()->playing());
  w->step();
  EXPECT_FALSE(g().hud.brush_player()->playing());
}

TEST_F(CueWorld, CuesFromManyWorkersAtOnceAreEachHandedOver) {
  tone("click", 1000, 0.3);
  tone("explode", 300, 0.3);
  g().worker_pool.run(24, [&](std::size_t i) {
    g().hud._play_action_sound("ui_click", 0.0);
    g().hud._play_sfx("explode", -3.0, 1.0 + 0.01 * static_cast<double>(i));
  });
  EXPECT_EQ(pool_starts(), 0);
  // The index advances when a cue is requested, before any player starts. Two cues from each of 24
  // jobs make 48, which leaves a pool of 32 at 16.
  EXPECT_EQ(g().hud.next_sfx_idx(), 48 % SFX_POOL_SIZE);
  w->step();
  EXPECT_EQ(pool_starts(), 48);
  // Each file is decoded once, however many cues share it.
  EXPECT_EQ(audio->decode_count(), 2);
}

TEST_F(CueWorld, PlayersAreMadeOnceAndCuesReuseThem) {
  tone("click", 1000, 0.05);
  const engine::SoundPlayer* first = g().hud.sfx_pool()[0];
  for (int i = 0; i < 100; ++i) {
    // Keeps the clicks far enough apart that none is thinned out.
    clock.advance_ms(100);
    g().hud._play_action_sound("ui_click");
    w->step();
  }
  EXPECT_EQ(g().hud.sfx_pool()[0], first);
  const auto& notes = g().music.music_player_pool();  // the note players are music's
  // Empty places in the note pool are skipped, so only players that exist are counted.
  const auto note_players = std::count_if(notes.begin(), notes.end(), [](const auto* p) { return p != nullptr; });
  EXPECT_EQ(g().hud._owned_players().size() + static_cast<std::size_t>(note_players),
            std::size_t(SFX_POOL_SIZE + 10 + MUSIC_POOL_SIZE));
  EXPECT_EQ(pool_starts(), 100);
  EXPECT_EQ(audio->decode_count(), 1);
}

TEST_F(CueWorld, UnlockCuesPlayFiveDecibelsUp) {
  tone("achievement_unlock", 500, 0.3);
  tone("achievement_menu_unlock", 800, 0.3);
  for (bool menu : {false, true}) {
    g().hud._play_achievement_unlock_sfx(menu);
    w->step();
    // The index names the next player, so the last one used is a step behind. Adding the pool's
    // size first keeps index 0 from going negative: with 32 players it gives 31.
    engine::SoundPlayer* p =
        g().hud.sfx_pool()[static_cast<std::size_t>((g().hud.next_sfx_idx() + SFX_POOL_SIZE - 1) % SFX_POOL_SIZE)];
    EXPECT_EQ(p->sound()->name, menu ? "achievement_menu_unlock" : "achievement_unlock");
    EXPECT_FLOAT_EQ(p->volume_db(), 5.0f);
  }
}

}  // namespace

namespace {

TEST(GameSounds, AtTheDefaultVolumeABarrageStaysUnderFullScale) {
  // The game's own files at +13.6 dB: a blast chain, a chord of notes and a storm at once.
  auto audio = listen::loopback(engine::platform::asset_path("audio/sfx/"));
  ASSERT_EQ(audio->backend(), engine::AudioBackend::LOOPBACK);
  auto w = make_world(32, 32, -1, 1, 2);
  GranulGrid& g = w->grid();
  g.hud.audio() = audio.get();
  g.hud._create_sound_players();
  g.hud._update_game_volume(1.2);
  for (int i = 0; i < 12; ++i) g.hud._play_sfx("explode");
  for (int n : {0, 4, 7, 12, 15}) g.music._play_music_note(0, n, true);
  g.hud._manage_looping_player(g.hud.weather_player(), "weather_3");
  w->step();
  const auto out = audio->render(listen::RATE);
  // The lower bound shows that the mix is audible; silence would pass the upper one.
  EXPECT_GT(listen::peak(out), 0.3);
  EXPECT_LE(listen::peak(out), 1.001);
  w.reset();
}

}  // namespace
