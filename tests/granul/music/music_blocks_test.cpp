// Music blocks in a running world: the metronome's beat and a wire carrying it to a note.
#include <gtest/gtest.h>

#include "granul/music/music.h"
#include "granul/music/music_constants.h"
#include "world_fixture.h"

namespace {

// Notes started since the last call, by sound name.
struct NoteLog {
  GranulGrid& g;
  std::vector<std::int64_t> seen = std::vector<std::int64_t>(MUSIC_POOL_SIZE, 0);
  std::vector<std::string> take() {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < seen.size(); ++i) {
      engine::SoundPlayer* p = g.music.music_player_pool()[i];
      for (; seen[i] < p->starts(); ++seen[i]) out.push_back(p->sound()->name);
    }
    return out;
  }
};

TEST(MusicBlocks, AtTheDefaultTempoAMetronomeTicksEveryThirtyFrames) {
  auto w = make_world(32, 32, -1, 1, 2);
  GranulGrid& g = w->grid();
  g.music._place_music_block(9, 9, METRONOME_ID);
  NoteLog log{g};
  std::vector<int> tick_frames;
  for (int f = 1; f <= 125; ++f) {
    w->step();
    for (const auto& name : log.take()) {
      EXPECT_EQ(name, "ui_pop");
      tick_frames.push_back(f);
    }
  }
  // The beat falls on frames 30, 60, 90, 120; each tick sounds in the next step's phase.
  EXPECT_EQ(tick_frames, (std::vector<int>{31, 61, 91, 121}));
  EXPECT_FLOAT_EQ(g.music.music_player_pool()[0]->pitch(), 2.0f);
}

TEST(MusicBlocks, AMetronomeTicksOncePerBeatWhateverTheDrawnFrameCount) {
  // The drawn-frame count runs half a beat apart from the step's counter: its own pulse and the
  // step's pulse must still fall on the same frames, one tick per beat.
  auto w = make_world(32, 32, -1, 1, 1);
  GranulGrid& g = w->grid();
  w->clock.set(15);
  g.music._place_music_block(9, 9, METRONOME_ID);
  NoteLog log{g};
  std::vector<int> tick_frames;
  for (int f = 1; f <= 185; ++f) {
    w->step();
    for (std::size_t k = log.take().size(); k > 0; --k) tick_frames.push_back(f);
  }
  EXPECT_EQ(tick_frames, (std::vector<int>{31, 61, 91, 121, 151, 181}));
}

TEST(MusicBlocks, AWireFromAMetronomePlaysTheBlockAfterEachTick) {
  auto w = make_world(48, 32, -1, 1, 2);
  GranulGrid& g = w->grid();
  const int piano_g = MUSIC_ID_START + 7;  // piano1, G
  g.music._place_music_block(5, 9, METRONOME_ID);
  for (int x = 7; x <= 20; ++x) g._set_cell(x, 10, 8);  // a metal wire
  g.music._place_music_block(21, 9, piano_g);
  NoteLog log{g};
  int ticks = 0, notes = 0;
  for (int f = 1; f <= 125; ++f) {
    w->step();
    for (const auto& name : log.take()) {
      if (name == "ui_pop") ++ticks;
      if (name == "piano1") ++notes;
    }
  }
  EXPECT_GE(ticks, 4);
  EXPECT_GE(notes, ticks - 1);  // each tick reaches the block once it has run along the wire
  EXPECT_LE(notes, ticks);
}

TEST(MusicBlocks, ADrumBlockTouchingFireReplaysItsSoundWhileTheFireLasts) {
  auto w = make_world(32, 32, -1, 1, 2);
  GranulGrid& g = w->grid();
  const int drum_12 = MUSIC_ID_START + 64 + 12;  // drums, note 12: drum index 12 mod 9 = 3
  g.music._place_music_block(9, 9, drum_12);
  NoteLog log{g};
  w->step(5);
  EXPECT_TRUE(log.take().empty()) << "no heat, no charge: silent";
  g._set_cell(11, 10, 3);  // fire beside the block's playing cell (10, 10)
  int notes = 0;
  for (int f = 0; f < 6; ++f) {
    if (g._get_cell(11, 10) != 3) g._set_cell(11, 10, 3);  // keep the fire lit
    w->step();
    for (const auto& name : log.take()) {
      EXPECT_EQ(name, "drum_tom");
      ++notes;
    }
  }
  EXPECT_GE(notes, 4);  // one note per visit, not one per fire
  EXPECT_LE(notes, 6);  // and only the block's even cell plays
}

}  // namespace

TEST(MusicBlocks, OnlyTheNoteRangeAndTheMetronomeDecodeToANote) {
  struct Case {
    int id, instrument, note;  // instrument -1: no note
  };
  const Case cases[] = {{499, -1, 0}, {500, 0, 0},  {515, 0, 15}, {516, 1, 0}, {579, 4, 15}, {580, -1, 0},
                        {600, 5, 0},  {599, -1, 0}, {900, -1, 0}, {-1, -1, 0}, {2048, -1, 0}};
  for (const Case& c : cases) {
    const auto n = music_note_of(c.id);
    ASSERT_EQ(n.has_value(), c.instrument >= 0) << c.id;
    if (n) {
      EXPECT_EQ(n->instrument, c.instrument) << c.id;
      EXPECT_EQ(n->note, c.note) << c.id;
    }
  }
  // A lab material carrying the music flag conducts a charge but plays nothing.
  auto w = make_world(16, 16, -1, 1, 1);
  GranulGrid& g = w->grid();
  g._register_material(900, Color{},
                       GranulMaterial::MUSIC | GranulMaterial::CONDUCTOR | GranulMaterial::ELECTRIC_ACTIVATED |
                           GranulMaterial::GRAV_STATIC);
  g._set_cell(4, 4, 900);
  g._set_cell(5, 4, 3);  // fire beside it: heat plays musical blocks too
  NoteLog log{g};
  g.charge_array[cell_index(g, 4, 4)] = 101;
  g._register_charge(cell_index(g, 4, 4));
  w->step(4);
  EXPECT_TRUE(log.take().empty());
}
