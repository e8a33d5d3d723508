// Captions that were shown in one language whatever the player chose, or as raw names.
#include <gtest/gtest.h>

#include "engine/io/files.h"
#include "granul/lab/lab.h"
#include "granul/lab/lab_sections.h"
#include "hud_fixture.h"

using namespace engine::ui;

// Builds the HUD once per language and compares button captions with fixed translations and with
// the translator's own answers. It then presses a lab flag and reads the saved JSON back, to show
// that translation stays on the buttons and never reaches the stored tags.
TEST_F(HudFixture, PaintAndLabCaptionsFollowTheLanguageWhileTheLabStoresFlagNames) {
  struct Case {
    const char* lang;
    const char* custom_colour;
    const char* flammable;
    const char* zombie_tank;
  };
  // The French literal is split after its escape because a hex escape takes every hex digit that
  // follows, and the final e is one.
  const Case cases[] = {
      {"es", "Color Personalizado", "Inflamable", "Tanque zombi"},
      {"en", "Custom colour", "Flammable", "Zombie tank"},
      {"it", "Colore personalizzato", "Infiammabile", "Zombi corazzato"},
      {"fr",
       "Couleur personnalis\xC3\xA9"
       "e",
       "Inflammable", "Char zombie"},
      {"de", "Eigene Farbe", "Brennbar", "Panzerzombie"},
      {"pt", "Cor personalizada", "Inflam\xC3\xA1vel", "Tanque zumbi"},
  };
  for (const Case& c : cases) {
    build(135, 240, c.lang);
    EXPECT_EQ(dynamic_cast<Button*>(find("PaintColorPicker"))->text, c.custom_colour) << c.lang;
    EXPECT_EQ(registered_button("zombie_tank_btn")->text, c.zombie_tank) << c.lang;
    Button* flammable = registered_button("lab_tag_FLAMMABLE");
    ASSERT_NE(flammable, nullptr);
    EXPECT_EQ(flammable->text, c.flammable) << c.lang;
    // No flag button shows its stored name.
    for (const LabSection& section : lab_sections())
      for (std::string_view f : section.flags) {
        Button* b = registered_button("lab_tag_" + std::string(f));
        ASSERT_NE(b, nullptr) << f;
        EXPECT_NE(b->text, f) << c.lang;
        EXPECT_EQ(b->text, g->hud._tr("LAB_FLAG_" + std::string(f))) << c.lang;
      }
    // The file keeps the flags' own names, whatever the language.
    flammable->press();
    auto saved = engine::io::read_json("lab_state.json");
    ASSERT_TRUE(saved) << c.lang;
    // Pressing the button has written the file; the tags are read from the slot selected in the
    // lab.
    const auto& tags = (*saved)["data"][g->lab.lab_selected_slot()]["tags"];
    EXPECT_TRUE(tags.contains("FLAMMABLE")) << c.lang << " " << tags.dump();
    EXPECT_FALSE(tags.contains(c.flammable)) << c.lang;
    // A second press takes the flag off again, so it is not left set for the next language.
    flammable->press();
  }
}
