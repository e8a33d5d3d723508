// The music panel: instruments, notes and the tempo editor, driven by taps as a player would.
#include <gtest/gtest.h>

#include "granul/hud/hud.h"
#include "granul/music/music.h"
#include "granul/progress/progress.h"
#include "hud/hud_fixture.h"

using namespace engine::ui;

namespace {
// Drives the panel by control name. A choice can rebuild the panel, so controls are looked up
// again after each tap rather than kept in a variable.
struct MusicPanel : HudFixture {
  // Taps only when the panel is hidden, because a second press of the button would close it.
  void open() {
    if (!shown(g->hud.music_panel())) tap("MusicBtn");
    ASSERT_TRUE(shown(g->hud.music_panel()));
  }
  TextField* tempo_field() { return dynamic_cast<TextField*>(find("MusicTempoField")); }
  // Empties the field first, so that the typed text replaces the old tempo instead of joining it.
  // Focus has to be set before the input, and it stays on the field for whatever the test types
  // next.
  void type_tempo(const std::string& text) {
    TextField* f = tempo_field();
    ASSERT_NE(f, nullptr);
    f->text.clear();
    g->hud.ui_tree()->set_focus(f);
    g->hud.ui_tree()->text_input(text);
  }
};
}  // namespace

TEST_F(MusicPanel, TheMusicButtonOpensThePanelAndASecondPressClosesIt) {
  tap("MusicBtn");
  EXPECT_TRUE(shown(g->hud.music_panel()));
  EXPECT_TRUE(g->_is_music_active());
  tap("MusicBtn");
  EXPECT_FALSE(shown(g->hud.music_panel()));
  EXPECT_EQ(find("MusicPanel"), nullptr);
  EXPECT_FALSE(g->_is_music_active());
  tap("MusicBtn");
  EXPECT_TRUE(shown(g->hud.music_panel()));
}

// A block's id is 500 + 16 * instrument + note. piano2 is instrument 1, so note 12 on it is 528.
TEST_F(MusicPanel, InstrumentAndNotePressesChooseTheBlockThePressPlaces) {
  open();
  tap("MusicInst_piano2");
  EXPECT_EQ(g->tools.selected_material(), 500 + 16);
  tap("MusicNote_12");
  EXPECT_EQ(g->tools.selected_material(), 500 + 16 + 12);
  EXPECT_EQ(g->music.selected_music_note(), 12);
  ASSERT_TRUE(shown(g->hud.music_panel())) << "a choice rebuilds the panel in place";
  // The selected note is framed in white.
  EXPECT_GT(dynamic_cast<Button*>(find("MusicNote_12"))->style_normal.border_left, 0.0f);
  EXPECT_EQ(dynamic_cast<Button*>(find("MusicNote_11"))->style_normal.border_left, 0.0f);
  EXPECT_EQ(find("MusicNote_0")->find_as<Label>("Latin")->text, "Do");

  // The drums keep note 12, which plays drum sound 3, and show nine buttons, none selected.
  tap("MusicInst_drums");
  // 500 + 16 * 4 + 12: the instrument changed but the note was carried over.
  EXPECT_EQ(g->tools.selected_material(), 576);
  EXPECT_NE(find("MusicNote_8"), nullptr);
  EXPECT_EQ(find("MusicNote_9"), nullptr);
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(dynamic_cast<Button*>(find("MusicNote_" + std::to_string(i)))->style_normal.border_left, 0.0f) << i;
  EXPECT_EQ(dynamic_cast<Button*>(find("MusicNote_3"))->text, "Tom");

  tap("MusicInst_metronome");
  EXPECT_EQ(g->tools.selected_material(), METRONOME_ID);
  EXPECT_EQ(find("MusicNotes"), nullptr);
  EXPECT_NE(tempo_field(), nullptr);
  EXPECT_EQ(tempo_field()->text, "120");
}

TEST_F(MusicPanel, OnlyANoteChoicePreviewsASound) {
  open();
  // The index moves on by one for each note given a player, so an unchanged index means nothing
  // was played.
  const int before = g->music.music_next_idx();
  tap("MusicInst_metronome");
  EXPECT_EQ(g->music.music_next_idx(), before) << "choosing the metronome plays nothing";
  tap("MusicInst_piano1");
  // A note without its sound takes no player, so the index could not move here.
  if (!g->hud._get_sfx_stream("piano1")) GTEST_SKIP() << "no sound files here";
  EXPECT_EQ(g->music.music_next_idx(), (before + 1) % MUSIC_POOL_SIZE);
  EXPECT_EQ(g->progress._composition_note_count(), 0) << "previews never count toward the achievement";
}

TEST_F(MusicPanel, TheTempoFieldKeepsDigitsWithinOneTo240) {
  open();
  tap("MusicInst_metronome");
  // Frames per beat are 3600 / tempo with the fraction dropped: 7 gives 514 and 123 gives 29. A
  // typed 0 is raised to 1, hence 3600. The long number shows that digits past the third are cut
  // before the upper limit applies; limiting the whole number would have shown 240.
  struct Case {
    const char* typed;
    const char* shown;
    int frames;
  } cases[] = {{"300", "240", 15},
               {"60", "60", 60},
               {"0", "1", 3600},
               {"12ab", "12", 300},
               {"9999", "240", 15},
               {"a7b", "7", 514},
               {"12345678901234567890", "123", 29}};
  for (const Case& c : cases) {
    type_tempo(c.typed);
    EXPECT_EQ(tempo_field()->text, c.shown) << c.typed;
    EXPECT_EQ(g->music.music_tempo_frames(), c.frames) << c.typed;
    EXPECT_EQ(dynamic_cast<Slider*>(find("MusicTempoSlider"))->value(), std::stoi(c.shown)) << c.typed;
  }
  // Letters typed after a number leave it as it was.
  type_tempo("90");
  // The field still has the focus from type_tempo, so this adds to "90" rather than replacing it.
  g->hud.ui_tree()->text_input("x");
  EXPECT_EQ(tempo_field()->text, "90");
  EXPECT_EQ(g->music.music_tempo_frames(), 40);
}

TEST_F(MusicPanel, TheTempoSliderWritesTheField) {
  open();
  tap("MusicInst_metronome");
  // Moving the slider must update both the beat, 3600 / 200 = 18 frames, and the text beside it.
  dynamic_cast<Slider*>(find("MusicTempoSlider"))->set_value(200);
  EXPECT_EQ(g->music.music_tempo_frames(), 18);
  EXPECT_EQ(tempo_field()->text, "200");
  // The tempo outlives the panel.
  tap("MusicBtn");
  tap("MusicBtn");
  EXPECT_EQ(tempo_field()->text, "200");
}

TEST_F(MusicPanel, MusicStaysActiveWhileAMusicalBlockIsSelected) {
  open();
  tap("MusicInst_piano3");
  // With the panel closed, the selected piano block alone keeps music active; choosing material 1
  // below takes that away too.
  g->_close_music_menu();
  EXPECT_TRUE(g->_is_music_active());
  g->_set_brush_material(1);
  EXPECT_FALSE(g->_is_music_active());
}
