/*
 * Drives the save panel as a player would: it finds controls by name, presses them and reads back
 * the dialogs, the cards and the stored slots. In most tests a press goes through the dialog into
 * the grid's save or load, and the panel is then searched again because its controls may have been
 * rebuilt. With the fixture's world a save has finished when the call returns. The test at full
 * start-up instead waits for the writer and steps the world before it looks at the result.
 * Failures are provoked by a simulated crash before the rename or by altering a slot's file.
 */
#include <gtest/gtest.h>

#include "engine/io/files.h"
#include "granul/hud/hud.h"
#include "granul/persistence/save_slots.h"
#include "hud/hud_fixture.h"
#include "granul/persistence/saves.h"

using namespace engine::ui;

namespace {

// Lookups go by control name on every call and no pointer is kept, since a press can free the
// dialog or rebuild the panel. A control that is absent or of another type comes back as null from
// the cast.
struct SavePanel : HudFixture {
  TextField* name_field() { return dynamic_cast<TextField*>(find("SaveNameField")); }
  std::string message() {
    auto* l = dynamic_cast<Label*>(find("DialogMessage"));
    return l ? l->text : "<none>";
  }
  // The ASSERT leaves only this helper, so a test goes on after a missing button and its own
  // checks must notice. Freed controls are flushed after the press, so that a following find()
  // does not meet a dialog that has just been closed.
  void press(const std::string& name) {
    auto* b = dynamic_cast<Button*>(find(name));
    ASSERT_NE(b, nullptr) << name;
    b->press();
    flush_freed_controls();
  }
};

}  // namespace

TEST_F(SavePanel, ListsTenCardsAndOnlyFilledOnesCanBeLoaded) {
  ASSERT_TRUE(g->_save_to_slot(2, "Tower"));
  g->_setup_save_ui();
  ASSERT_TRUE(control_alive(g->hud.save_panel()));
  // Slots are numbered from 1, so the loop includes SAVE_SLOT_COUNT itself.
  for (int n = 1; n <= SAVE_SLOT_COUNT; ++n) EXPECT_NE(find("SaveSlot" + std::to_string(n)), nullptr) << n;
  EXPECT_EQ(dynamic_cast<Label*>(find("SaveSlot2Name"))->text, "Tower");
  EXPECT_EQ(dynamic_cast<Label*>(find("SaveSlot1Name"))->text, "Empty");
  EXPECT_NE(find("SaveSlot2Load"), nullptr);
  EXPECT_EQ(find("SaveSlot1Load"), nullptr);
  EXPECT_NE(find("SaveSlot2Image"), nullptr);  // the picture
  EXPECT_EQ(find("SaveSlot1Image"), nullptr);  // the dark fill
  EXPECT_TRUE(dynamic_cast<Label*>(find("SaveSlot1Date"))->text.empty());
}

TEST_F(SavePanel, TheEmptySlotsPictureOpensTheSaveDialogPresetToSaveN) {
  g->_setup_save_ui();
  press("SaveSlot4Picture");
  ASSERT_NE(find("ConfirmDialog"), nullptr);
  EXPECT_EQ(message(), "Save the world in slot 4?");
  ASSERT_NE(name_field(), nullptr);
  EXPECT_EQ(name_field()->text, "Save 4");
  // A name of blanks counts as no name: the slot number supplies "Save 4" again, in the stored
  // slot as well as on the card.
  name_field()->set_text("   ");
  press("DialogYes");
  EXPECT_EQ(g->saves._get_slot_data(4).name, "Save 4");
  // The panel was rebuilt with the new card.
  EXPECT_EQ(dynamic_cast<Label*>(find("SaveSlot4Name"))->text, "Save 4");
  EXPECT_EQ(find("ConfirmDialog"), nullptr);
}

// A slot is filled because its file holds a world, whatever its name reads: "Empty" is a name too.
TEST_F(SavePanel, ASlotNamedLikeTheEmptyTextStillWarnsBeforeOverwriting) {
  // The text for an empty slot is translated, so the clash between a real name and that text has
  // to be tried with the wording of more than one language.
  for (const char* lang : {"en", "es"}) {
    g->current_language = lang;
    g->hud._refresh_ui_text();
    const std::string empty_text = g->hud._tr("empty");
    ASSERT_TRUE(g->_save_to_slot(3, empty_text));
    g->_setup_save_ui();
    press("SaveSlot3Save");
    // The placeholders are filled in order, first the slot number and then the stored name. The
    // plain question for an empty slot would not match.
    EXPECT_EQ(message(), format_placeholders(g->hud._tr("override_confirm"), {"3", empty_text})) << lang;
    EXPECT_EQ(name_field()->text, empty_text);
    press("DialogNo");
    EXPECT_EQ(find("ConfirmDialog"), nullptr);
  }
}

TEST_F(SavePanel, TheLoadDialogLoadsTheSlotAndClosesThePanel) {
  // The cell is set, saved and then cleared, so the 2 found at the end can only have come out of
  // slot 6.
  g->_set_cell(8, 8, 2);
  ASSERT_TRUE(g->_save_to_slot(6, "Dunes"));
  g->_clear_all();
  g->_setup_save_ui();
  press("SaveSlot6Picture");
  ASSERT_NE(find("ConfirmLoadDialog"), nullptr);
  EXPECT_EQ(message(), "Load \"Dunes\"? The current world will be replaced.");
  // The load dialog offers nothing to type, which also tells it apart from the save dialog.
  EXPECT_EQ(name_field(), nullptr);
  EXPECT_NE(find("DialogPicture"), nullptr);
  press("DialogYes");
  EXPECT_EQ(cell_id(g->_get_cell(8, 8)), 2);
  EXPECT_FALSE(control_alive(g->hud.save_panel()));
}

TEST_F(SavePanel, AFailedSaveIsToldInThePanel) {
  ASSERT_TRUE(g->_save_to_slot(1, "kept"));
  g->_setup_save_ui();
  press("SaveSlot1Save");
  name_field()->set_text("lost");
  // Armed only now, after the first save has gone through, so that it strikes the save started by
  // DialogYes.
  engine::io::simulate_crash_before_rename(1);
  press("DialogYes");
  auto* msg = dynamic_cast<Label*>(find("SavePanelMessage"));
  ASSERT_NE(msg, nullptr);
  EXPECT_EQ(msg->text, g->hud._tr("save_failed"));
  EXPECT_EQ(dynamic_cast<Label*>(find("SaveSlot1Name"))->text, "kept");
}

TEST_F(SavePanel, TheQuickActionTogglesThePanel) {
  g->_toggle_save_panel();
  EXPECT_TRUE(control_alive(g->hud.save_panel()));
  // The second toggle closes the panel. The flush comes before the check because closing a control
  // and freeing it are separate steps.
  g->_toggle_save_panel();
  flush_freed_controls();
  EXPECT_FALSE(control_alive(g->hud.save_panel()));
}

// In the running game the writer thread does the writing; the panel follows once it is done.
TEST(SavePanelInTheGame, TheWriterFinishesTheSaveAndThePanelShowsIt) {
  // Declared before the world, so it is destroyed after it and the folder outlives everything the
  // world may still do with its files.
  TempDataDir data;
  WorldOptions o;
  o.full_startup = true;
  HeadlessWorld w(o);
  GranulGrid& g = w.grid();
  g._setup_save_ui();
  ASSERT_TRUE(g._save_to_slot(2, "Async"));
  // Flushing to storage takes as long as the disk likes: wait for the writer, not for frames.
  g.saves._wait_for_writer();
  // Waiting for the writer is not enough: the world must also be stepped before the outcome
  // reaches the slot and the panel.
  w.step(2);
  ASSERT_TRUE(!g.saves._saves_pending());
  EXPECT_EQ(g.saves._get_slot_data(2).name, "Async");
  g.hud.ui_tree()->layout();
  auto* name = dynamic_cast<Label*>(g.hud.ui_tree()->find("SaveSlot2Name"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text, "Async");

  engine::io::simulate_crash_before_rename(1);
  // The call returns true even though this save is going to fail: here it says only that the save
  // was taken on. The failure shows up later as the panel message, and the slot keeps "Async".
  ASSERT_TRUE(g._save_to_slot(2, "Lost"));
  g.saves._wait_for_writer();
  w.step(2);
  EXPECT_EQ(g.saves.save_panel_message(), g.hud._tr("save_failed"));
  EXPECT_NE(g.hud.ui_tree()->find("SavePanelMessage"), nullptr);
  EXPECT_EQ(g.saves._get_slot_data(2).name, "Async");
}

// A slot whose world fails its check: the card says it is damaged, in the player's language, with
// the name and picture saved beside it; it offers no load, and its picture opens the save dialog.
TEST_F(SavePanel, ADamagedSlotIsShownAsDamagedWithItsNameAndPicture) {
  ASSERT_TRUE(g->_save_to_slot(3, "Harbour"));
  std::string world = engine::io::read_data_file("save_slot_3.dat").value();
  world[world.size() / 2] = static_cast<char>(world[world.size() / 2] ^ 0x01);
  ASSERT_TRUE(engine::io::write_data_file("save_slot_3.dat", world));
  // The file is damaged once, before the loop. Each pass only switches the language and builds the
  // panel again, so the caption has to follow the language while the name stays as saved.
  for (const char* lang : {"en", "de"}) {
    g->current_language = lang;
    g->hud._refresh_ui_text();
    g->_setup_save_ui();
    auto* caption = dynamic_cast<Label*>(find("SaveSlot3Damaged"));
    ASSERT_NE(caption, nullptr) << lang;
    EXPECT_EQ(caption->text, g->hud._tr("slot_damaged_caption")) << lang;
    // Guards the check above: if a language lacked this text and the key itself came back, both
    // sides there would be equal and the gap would go unnoticed.
    EXPECT_NE(caption->text, "slot_damaged_caption") << lang;
    EXPECT_EQ(dynamic_cast<Label*>(find("SaveSlot3Name"))->text, "Harbour");
    EXPECT_NE(find("SaveSlot3Image"), nullptr);
    EXPECT_EQ(find("SaveSlot3Load"), nullptr);
    EXPECT_EQ(find("SaveSlot2Damaged"), nullptr);
  }
  press("SaveSlot3Picture");
  EXPECT_NE(find("ConfirmDialog"), nullptr);
  EXPECT_EQ(find("ConfirmLoadDialog"), nullptr);
}
