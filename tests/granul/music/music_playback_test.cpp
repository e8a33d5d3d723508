// Note playback on "MusicBus", heard through the loopback device, and the dance it starts.
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/loopback_listen.h"
#include "granul/hud/hud.h"
#include "granul/music/music.h"
#include "granul/music/music_constants.h"
#include "granul/npc/people_rig.h"
#include "granul/progress/progress.h"
#include "world_fixture.h"

namespace {

// Plays notes through a real audio engine whose output is rendered into memory and measured. Sound
// files are generated into a temporary folder, and the clock is moved by hand, so pitch, loudness
// and the gaps between notes are exact. A played note is only requested; the world's next step
// starts it, which is why tests step before they look at a player or render.
struct MusicWorld : ::testing::Test {
  listen::TempDir tmp;
  listen::ManualClock clock;
  std::unique_ptr<engine::AudioEngine> audio;
  std::unique_ptr<HeadlessWorld> w;

  void SetUp() override {
    // The pianos are pure tones at middle C, so a note's pitch can be read back from the rendered
    // frequency.
    for (auto name : {"piano1", "piano2", "piano3", "piano4"})
      listen::write_tone(tmp.dir() + name + ".wav", 261.6256, 1.0);
    for (auto name : DRUM_SOUNDS) listen::write_tone(tmp.dir() + std::string(name) + ".wav", 100, 0.3);
    listen::write_tone(tmp.dir() + "ui_pop.wav", 500, 0.2);
    audio = listen::loopback(tmp.dir());
    ASSERT_EQ(audio->backend(), engine::AudioBackend::LOOPBACK);
    clock.install(*audio);
    w = make_world(32, 32, -1, 1, 2);
    // The engine has to be in place before the players are created on it.
    g().hud.audio() = audio.get();
    g().hud._create_sound_players();
  }
  // The world holds a plain pointer to the audio engine, so it goes first.
  void TearDown() override { w.reset(); }
  GranulGrid& g() { return w->grid(); }
  // The index names the player the next note will take, so the latest note is one behind it.
  // Adding the pool size less one keeps the result from going negative: index 0 gives 31.
  engine::SoundPlayer* last_note_player() {
    return g()
        .music.music_player_pool()[static_cast<std::size_t>((g().music.music_next_idx() + MUSIC_POOL_SIZE - 1) % MUSIC_POOL_SIZE)];
  }
  // The record is shared with the world, so a test can change it or read it after the note has
  // played. With hp 0 it counts as dead.
  NpcRef add_npc(float hp = 100.0f) {
    auto npc = std::make_shared<NpcRecord>();
    npc->hp = hp;
    PeopleRig::npcs(g().people).push_back(npc);
    return npc;
  }
};

TEST_F(MusicWorld, MusicBusHasItsLimiterAndThirtyTwoPlayers) {
  const int bus = audio->bus_index("MusicBus");
  EXPECT_GE(bus, 1);
  EXPECT_EQ(g().music.music_bus(), bus);
  EXPECT_TRUE(audio->limiter_active());
  for (auto* p : g().music.music_player_pool()) {
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->bus(), bus);
  }
  for (auto* p : g().hud.sfx_pool()) EXPECT_EQ(p->bus(), engine::AudioEngine::MASTER_BUS);
}

TEST_F(MusicWorld, EachInstrumentPlaysItsSoundAtItsPitch) {
  struct Case {
    int inst, note;
    const char* sound;
    float pitch;
  };
  // Piano pitch is 2^(note / 12): 7 gives 1.49831, 12 gives 2 and 15 gives 2.51984. Drums stay at
  // pitch 1 and use the note to choose the sound, modulo 9, so note 12 is sound 3, the tom.
  for (Case c : {Case{0, 0, "piano1", 1.0f}, Case{0, 7, "piano1", 1.49831f}, Case{1, 12, "piano2", 2.0f},
                 Case{3, 15, "piano4", 2.51984f}, Case{4, 0, "drum_kick", 1.0f}, Case{4, 12, "drum_tom", 1.0f},
                 Case{4, 8, "drum_sticks", 1.0f}, Case{5, 0, "ui_pop", 2.0f}}) {
    g().music._play_music_note(c.inst, c.note, true);
    w->step();
    engine::SoundPlayer* p = last_note_player();
    EXPECT_EQ(p->sound()->name, c.sound) << c.inst << "/" << c.note;
    EXPECT_FLOAT_EQ(p->pitch(), c.pitch) << c.inst << "/" << c.note;
    EXPECT_FLOAT_EQ(p->volume_db(), -5.0f);
    EXPECT_TRUE(p->playing());
  }
}

TEST_F(MusicWorld, TheFifthIsHeardAtOneAndAHalfTimesTheFrequency) {
  g().music._play_music_note(0, 7, true);  // G above the C the voice is recorded at
  w->step();
  const auto out = listen::left(audio->render(9600));
  EXPECT_NEAR(listen::zero_cross_frequency(out), 261.6256 * 1.49831, 1.5);
}

TEST_F(MusicWorld, ANoteFromAWorkerSoundsAtTheEndOfTheFrame) {
  // Joined at once, so the note has surely been requested before the silence below is measured.
  std::thread([&] { g().music._play_music_note(2, 0); }).join();
  EXPECT_EQ(listen::peak(audio->render(2400)), 0.0);
  w->step();
  EXPECT_GT(listen::tone_level(listen::left(audio->render(4800)), 261.6256), 0.05);
}

TEST_F(MusicWorld, TheGameVolumeAndMuteReachTheNotesToo) {
  g().hud._update_game_volume(0.0);
  g().music._play_music_note(0, 0, true);
  w->step();
  EXPECT_EQ(listen::peak(audio->render(4800)), 0.0);
  g().hud._update_game_volume(0.25);  // 0 dB on the master bus
  g().music._play_music_note(0, 0, true);
  w->step();
  EXPECT_GT(listen::tone_level(listen::left(audio->render(4800)), 261.6256), 0.05);
}

TEST_F(MusicWorld, TheThirtyThirdNoteCutsOffTheOldest) {
  // These 32 notes take every player and bring the index back to 0, so the next one lands on
  // player 0 and leaves the index at 1.
  for (int i = 0; i < MUSIC_POOL_SIZE; ++i) g().music._play_music_note(0, 0, true);
  g().music._play_music_note(4, 1, true);
  w->step();
  EXPECT_EQ(g().music.music_next_idx(), 1);
  EXPECT_EQ(g().music.music_player_pool()[0]->sound()->name, "drum_snare");
}

TEST_F(MusicWorld, AMissingSoundPlaysNothingAndNobodyDances) {
  auto npc = add_npc();
  // Removed after the engine was set up but before piano3 is first played.
  std::filesystem::remove(tmp.path / "piano3.wav");
  g().music._play_music_note(2, 4, true);
  w->step();
  // The failed note takes no player, so the index stays where it was.
  EXPECT_EQ(g().music.music_next_idx(), 0);
  EXPECT_EQ(npc->dance_timer, 0.0f);
}

TEST_F(MusicWorld, ANoteSetsMostLivingNpcsDancing) {
  std::vector<NpcRef> alive;
  for (int i = 0; i < 400; ++i) alive.push_back(add_npc());
  auto dead = add_npc(0.0f);
  dead->has_spotted_enemy = true;
  // Set beforehand so that the test can see dancing clear it, while the dead one and those not
  // chosen keep out of the dance.
  for (auto& n : alive) n->has_spotted_enemy = true;
  g().music._play_music_note(0, 0, true);
  const std::set<std::string> bubbles = {"🎵", "🕺", "💃", "🎶"};
  int dancing = 0;
  for (auto& n : alive) {
    if (n->dance_timer == 0.0f) continue;
    ++dancing;
    EXPECT_FLOAT_EQ(n->dance_timer, 3.5f);
    EXPECT_EQ(n->celebration_mode, 3);
    EXPECT_FALSE(n->has_spotted_enemy);
    EXPECT_FALSE(n->recently_celebrated);
    EXPECT_EQ(bubbles.count(n->current_emoji), 1u);
    EXPECT_FLOAT_EQ(n->emoji_timer, 3.5f);
  }
  // Who dances is left to chance, so the count is only held between 300 and 380 of the 400.
  EXPECT_GT(dancing, 400 * 0.75);
  EXPECT_LT(dancing, 400 * 0.95);
  EXPECT_EQ(dead->dance_timer, 0.0f);
  EXPECT_TRUE(dead->has_spotted_enemy);
}

TEST_F(MusicWorld, NotesWithinASecondOfEachOtherCountTowardTheMelody) {
  for (int i = 0; i < 4; ++i) {
    // Without the third argument the note is a real one and counts; passing true makes it a
    // preview.
    g().music._play_music_note(0, i);
    clock.advance_ms(900);
  }
  EXPECT_EQ(g().progress._composition_note_count(), 4);
  g().music._play_music_note(0, 0, true);  // previews never count
  EXPECT_EQ(g().progress._composition_note_count(), 4);
  // The last counted note was 900 ms before this, so the gap is now 2100 ms and the next note
  // starts a new melody at 1.
  clock.advance_ms(1200);
  g().music._play_music_note(0, 0);
  EXPECT_EQ(g().progress._composition_note_count(), 1);
  // The count goes from 1 to 5 here. The check comes before each note, so it proves that four
  // notes are not enough and the fifth unlocks.
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(g().progress._is_achievement_unlocked("compositor"));
    clock.advance_ms(950);
    g().music._play_music_note(0, i);
  }
  EXPECT_EQ(g().progress._composition_note_count(), 5);
  EXPECT_TRUE(g().progress._is_achievement_unlocked("compositor"));
  clock.advance_ms(500);
  g().music._play_music_note(0, 0);  // the melody stops counting once it has unlocked
  EXPECT_EQ(g().progress._composition_note_count(), 5);
}

TEST_F(MusicWorld, ABlockFillsItsTwoByTwoCells) {
  // 500 + 16 + 3 = 519, piano2's note 3.
  const int id = MUSIC_ID_START + 16 * 1 + 3;
  g().music._place_music_block(5, 9, id);
  for (auto [x, y] : {std::pair{5, 9}, {6, 9}, {5, 10}, {6, 10}}) EXPECT_EQ(g()._get_cell(x, y), id);
  // The four cells above are the only ones: nothing spills outside the block.
  EXPECT_EQ(count_id(g(), id), 4);
}

}  // namespace
