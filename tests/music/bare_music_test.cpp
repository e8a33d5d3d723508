// Music alone: this binary links music's library, the world's and the engine, nothing else of the
// game, so a note that reached past its seams into the people, the achievements, the audio cues
// or the interface's shell would not link. The seams here are stubs that record what was asked.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/core/frame_clock.h"
#include "engine/core/main_thread_queue.h"
#include "engine/jobs/worker_pool.h"
#include "engine/ui/containers.h"
#include "engine/ui/widgets.h"
#include "granul/music/music.h"
#include "granul/music/music_constants.h"
#include "granul/sim/cell_access.h"
#include "granul/sim/charge_word.h"
#include "granul/sim/material_ids.h"
#include "granul/sim/world.h"

// The game is only named by the tools' interface; in this binary there is none, and the note
// tool must not need one.
namespace {
struct BareMusic {
  engine::FrameClock clock;
  engine::WorkerPool pool{1};
  World w{clock, pool};
  engine::MainThreadQueue main_thread;
  Music music{w, main_thread};
  std::unique_ptr<engine::AudioEngine> audio = engine::AudioEngine::open_headless();
  // What the seams were asked.
  std::vector<std::string> streams;
  int counted = 0, dances = 0, clicks = 0, chosen = 0;
  std::vector<int> blocks;

  BareMusic() {
    w.rng.seed(5);
    w._allocate_grid(32, 32);
    w._precalculate_optimization_tables();
    w._init_random_tables();
    music._register_musical_materials();
    w._register_builtin_materials();
    w.tempo_source = music._tempo_source();
    w.world_events.subscribe<NoteEvent>([this](const NoteEvent& e) { music._play_block_note(e.block); });
    music.sound.stream = [this](std::string_view name) {
      streams.emplace_back(name);
      auto s = std::make_shared<engine::Sound>();
      s->name = std::string(name);
      s->samples.assign(44100, 0);  // a second of silence: long enough to be playing
      return engine::SoundRef(s);
    };
    music.listeners.note_counted = [this] { ++counted; };
    music.listeners.dance = [this] { ++dances; };
    music.panel.click = [this] { ++clicks; };
    music.panel.choose_block = [this](int id) { blocks.push_back(id); };
    music.panel.chosen = [this] { ++chosen; };
    music._setup_music_bus(audio.get());
  }
  void step(int n) {
    for (int i = 0; i < n; ++i) {
      ++w._frame_count;
      w._step_simulation();
      w.world_events.drain();
      main_thread.run_pending();
      clock.advance();
    }
  }
  engine::SoundPlayer* last_player() const {
    const auto slot = static_cast<std::size_t>((music.music_next_idx() + MUSIC_POOL_SIZE - 1) % MUSIC_POOL_SIZE);
    return music.music_player_pool()[slot];
  }
};
}  // namespace

TEST(BareMusic, AChargedBlockPlaysItsNoteThroughTheSeamsAndSetsPeopleDancing) {
  struct Case {
    int block;
    const char* sound;
    float pitch;
  };
  for (const Case& c : {Case{MUSIC_ID_START + 16 + 7, "piano2", MUSIC_PITCHES[7]},
                        Case{MUSIC_ID_START + 64 + 12, "drum_tom", 1.0f}, Case{METRONOME_ID, "ui_pop", 2.0f}}) {
    BareMusic b;
    b.music._place_music_block(10, 10, c.block);
    const int cell = 10 * b.w.grid_width + 10;  // the block's playing (even) cell
    b.w.charge_array[static_cast<std::size_t>(cell)] = FRESH_CHARGE;
    b.w._register_charge(cell);
    b.step(6);  // the charge runs through the block; only its even cell plays, once
    ASSERT_EQ(b.streams, std::vector<std::string>{c.sound}) << c.block;
    engine::SoundPlayer* p = b.last_player();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->sound()->name, c.sound) << c.block;
    EXPECT_FLOAT_EQ(p->pitch(), c.pitch) << c.block;
    EXPECT_FLOAT_EQ(p->volume_db(), MUSIC_NOTE_VOLUME_DB);
    EXPECT_EQ(p->bus(), b.music.music_bus());
    EXPECT_EQ(b.counted, 1) << "a note the world plays counts toward the melody";
    EXPECT_EQ(b.dances, 1);
  }
}

TEST(BareMusic, MetronomesBeatAtMusicsTempoAndNotWithoutOne) {
  struct Case {
    int bpm, frames, ticks_in_120;
  };
  for (const Case& c : {Case{120, 30, 4}, Case{240, 15, 8}, Case{300, 15, 8}, Case{50, 72, 1}}) {
    BareMusic b;
    b.music._set_music_bpm(c.bpm);
    EXPECT_EQ(b.music.music_tempo_frames(), c.frames) << c.bpm;
    b.music._place_music_block(9, 9, METRONOME_ID);
    b.step(121);  // each beat's tick sounds in the step after it
    EXPECT_EQ(static_cast<int>(b.streams.size()), c.ticks_in_120) << c.bpm;
    for (const auto& s : b.streams) EXPECT_EQ(s, "ui_pop");
  }
  BareMusic silent;
  silent.w.tempo_source = nullptr;  // a world no music is wired to
  silent.music._place_music_block(9, 9, METRONOME_ID);
  silent.step(121);
  EXPECT_TRUE(silent.streams.empty());
}

TEST(BareMusic, ThePanelsChoicesPickTheBlockAndPreviewWithoutCounting) {
  BareMusic b;
  b.music._on_music_instrument_pressed(1);  // piano2, note 0
  b.music._on_music_note_pressed(12);
  b.music._on_music_instrument_pressed(4);  // the drums keep note 12
  b.music._on_music_instrument_pressed(9);  // past the last: the metronome, which plays nothing
  EXPECT_EQ(b.blocks, (std::vector<int>{MUSIC_ID_START + 16, MUSIC_ID_START + 28, MUSIC_ID_START + 76, METRONOME_ID}));
  EXPECT_EQ(b.streams, (std::vector<std::string>{"piano2", "piano2", "drum_tom"}));
  EXPECT_EQ(b.clicks, 3) << "a note's own press plays the note, not the click";
  EXPECT_EQ(b.chosen, 4);
  EXPECT_EQ(b.counted, 0);
  EXPECT_EQ(b.music.selected_music_instrument(), 5);
  EXPECT_EQ(b.music.selected_music_note(), 12);
}

TEST(BareMusic, ThePanelShowsTheChoiceAndItsButtonsChoose) {
  BareMusic b;
  b.music.panel.tr = [](std::string_view key) { return "<" + std::string(key) + ">"; };
  b.music.panel.flat_style = [](engine::Rgba fill, engine::Rgba, float border, float) {
    engine::StyleBox look;
    look.bg = fill;
    look.border_left = border;
    return look;
  };
  b.music._on_music_instrument_pressed(4);
  b.music._on_music_note_pressed(3);
  engine::ui::VBox column;
  b.music._fill_music_panel(&column, 1.0f, nullptr);
  auto* drum = column.find_as<engine::ui::Button>("MusicNote_3");
  ASSERT_NE(drum, nullptr);
  EXPECT_EQ(drum->text, "<drum_tom>");
  EXPECT_GT(drum->style_normal.border_left, 0.0f) << "the chosen note is framed";
  EXPECT_EQ(column.find("MusicNote_9"), nullptr) << "nine drums";
  b.blocks.clear();
  column.find_as<engine::ui::Button>("MusicNote_5")->pressed.emit();
  EXPECT_EQ(b.blocks, std::vector<int>{MUSIC_ID_START + 64 + 5});

  // The metronome's tempo editor shows music's tempo and writes it.
  b.music._on_music_instrument_pressed(5);
  b.music._set_music_bpm(90);
  engine::ui::VBox metronome;
  b.music._fill_music_panel(&metronome, 1.0f, nullptr);
  EXPECT_EQ(metronome.find("MusicNotes"), nullptr);
  auto* slider = metronome.find_as<engine::ui::Slider>("MusicTempoSlider");
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->value(), 90);
  slider->set_value(200);
  EXPECT_EQ(b.music.music_tempo_frames(), 18);
  EXPECT_EQ(b.music._music_bpm(), 200);
}

TEST(BareMusic, TheNoteToolPlacesTheSnappedBlockInTheWorldItIsHandedAndPreviewsIt) {
  BareMusic b;
  const int id = MUSIC_ID_START + 16 * 3 + 2;  // piano4, D
  NoteTool tool = b.music._note_tool(id);
  WorldTool& as_tool = tool;
  World elsewhere{b.clock, b.pool};
  elsewhere._allocate_grid(32, 32);
  const WorldToolContext no_game{elsewhere, nullptr, nullptr};  // the tool writes music's world
  as_tool.press(no_game, 6, 10);
  for (int y = 9; y <= 10; ++y)
    for (int x = 5; x <= 6; ++x) {
      EXPECT_EQ(b.w._get_cell(x, y), id) << x << "," << y;
      EXPECT_EQ(elsewhere._get_cell(x, y), 0) << x << "," << y;
    }
  EXPECT_EQ(b.streams, std::vector<std::string>{"piano4"});
  EXPECT_EQ(b.counted, 0) << "a placed block's preview never counts";
  b.main_thread.run_pending();
  EXPECT_FLOAT_EQ(b.last_player()->pitch(), MUSIC_PITCHES[2]);

  // A material that carries the music flag but names no note is placed and heard by nobody.
  b.music._note_tool(mat::STONE).press(no_game, 20, 20);
  EXPECT_EQ(b.w._get_cell(21, 21), mat::STONE);
  EXPECT_EQ(b.streams.size(), 1u);
}

TEST(BareMusic, ReleasedPlayersLeaveAQueuedNoteUnheard) {
  BareMusic b;
  b.music._play_music_note(0, 0, true);
  b.music._release_music_players();
  EXPECT_EQ(b.music.music_bus(), -1);
  b.main_thread.run_pending();  // the note finds its slot empty
  for (auto* p : b.music.music_player_pool()) EXPECT_EQ(p, nullptr);
  b.music._setup_music_bus(b.audio.get());
  EXPECT_EQ(b.music.music_next_idx(), 0);
  b.music._play_music_note(3, 15, true);
  b.main_thread.run_pending();
  EXPECT_EQ(b.music.music_player_pool()[0]->sound()->name, "piano4");
  EXPECT_TRUE(b.music.music_player_pool()[0]->playing());
}
