// The lab panel and the custom entries of the material menu, driven as a player would.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/io/files.h"
#include "granul/hud/hud.h"
#include "granul/lab/lab.h"
#include "granul/paint/paint.h"
#include "hud/hud_fixture.h"

using namespace engine::ui;

namespace {
using M = GranulMaterial;

// Drives the panel through its buttons and fields, then compares three places a change can reach:
// the slot in memory, lab_state.json and the flags of the registered material.
struct LabPanel : HudFixture {
  // Slots a test filled beforehand survive the reload because they are saved first. The tutorial
  // flag has to be set before that save too, or the load would bring back the old one.
  void open_lab(bool tutorial_done = true) {
    g->lab._set_lab_tutorial_done(tutorial_done);
    // The slots as a start-up would find them in the file.
    g->lab._save_lab_state();
    g->_load_lab_state();
    tap("LabBtn");
    // A failed ASSERT leaves this helper alone, not the test that called it.
    ASSERT_TRUE(shown(g->hud.lab_panel()));
  }
  // Labels in menu order, so a comparison checks the order of the entries as well as their names.
  std::vector<std::string> custom_labels() {
    std::vector<std::string> out;
    for (const auto& c : g->hud.material_grid()->children())
      if (c->get_meta<bool>("is_custom", false)) out.push_back(c->find_as<Label>("MatLabel")->text);
    return out;
  }
  // Reads the file anew at each call, so it tells what has been stored, not what the slot in
  // memory holds; null if the file cannot be read.
  nlohmann::json saved_slot(int i) {
    auto j = engine::io::read_json("lab_state.json");
    return j ? (*j)["data"][i] : nlohmann::json();
  }
  // Null when there is no such element or it is not a button; toggle() checks for that before
  // pressing.
  Button* flag(const std::string& name) { return dynamic_cast<Button*>(g->hud._ui("lab_tag_" + name)); }
  void toggle(const std::string& name) {
    ASSERT_NE(flag(name), nullptr) << name;
    flag(name)->press();
  }
  // The flags of the slot selected at the time of the call.
  std::set<std::string>& tags() { return g->lab.lab_custom_data()[g->lab.lab_selected_slot()].tags; }
};
}  // namespace

TEST_F(LabPanel, AFreshInstallShowsNoCustomEntry) {
  g->_load_lab_state();
  EXPECT_TRUE(custom_labels().empty());
  EXPECT_EQ(g->hud.material_grid()->child(0)->name, "Mat_sand");
}

TEST_F(LabPanel, BuildingTheHudNeverOverwritesTheStoredLab) {
  // One slot with two keys. A save during the build would put the empty slots of memory over it,
  // which the name and the size of the list would give away.
  std::ofstream(data.file("lab_state.json")) << R"({"data": [{"c1": "ff0000ff", "name": "Mine"}]})";
  g->_setup_main_ui_containers();
  auto j = engine::io::read_json("lab_state.json");
  ASSERT_TRUE(j);
  EXPECT_EQ((*j)["data"][0]["name"], "Mine");
  EXPECT_EQ((*j)["data"].size(), 1u);
  // The panel was built while slot 0 was still empty, so the hidden overlay below shows that
  // loading refreshes a panel that already exists.
  g->_load_lab_state();
  EXPECT_EQ(g->lab.lab_custom_data()[0].name, "Mine");
  EXPECT_FALSE(g->_ui_list_item("lab_col_pickers", 0)->find("NullOverlay")->visible)
      << "the panel shows what was loaded";
}

TEST_F(LabPanel, SlotsWithAColourLeadTheMenuNamedOrNumbered) {
  g->lab.lab_custom_data()[2].c3 = {0, 0, 1, 1};  // a third colour alone still counts as a colour
  g->lab.lab_custom_data()[0].c1 = {1, 0, 0, 1};
  g->lab.lab_custom_data()[0].name = "Goo";
  // The slots were written directly, past the panel's handlers, so the menu has to be brought up
  // to date by hand.
  g->_update_custom_mats_in_material_grid();
  // Slot 1 has no colour and is left out, but the numbering does not close up: slot 2 stays "Mat
  // 3" and keeps id 902.
  EXPECT_EQ(custom_labels(), (std::vector<std::string>{"Goo", "Mat 3"}));
  EXPECT_EQ(g->hud.material_grid()->child(0)->get_meta<std::int64_t>("mat_id", 0), 900);
  EXPECT_EQ(g->hud.material_grid()->child(1)->get_meta<std::int64_t>("mat_id", 0), 902);
  EXPECT_EQ(g->hud.material_grid()->child(2)->name, "Mat_sand");
  // A rebuilt HUD keeps them at the front.
  g->_setup_main_ui_containers();
  EXPECT_EQ(custom_labels(), (std::vector<std::string>{"Goo", "Mat 3"}));
  EXPECT_EQ(g->hud.material_grid()->child(2)->name, "Mat_sand");
}

TEST_F(LabPanel, PickingACustomEntrySelectsItStopsPaintingAndKeepsPanelsOpen) {
  g->lab.lab_custom_data()[1].c1 = {0, 1, 0, 1};
  open_lab();
  // Taken up first, so that picking the entry has a tool to put down.
  g->paint._take_up_paint_tool();
  tap("Mat_custom_1");
  EXPECT_EQ(g->tools.selected_material(), 901);
  EXPECT_FALSE(g->paint.is_paint_tool_active());
  EXPECT_TRUE(shown(g->hud.lab_panel()));
  // Yellow text marks the chosen entry.
  EXPECT_EQ(find("Mat_custom_1")->find_as<Label>("MatLabel")->font_color, (engine::Rgba{1, 1, 0, 1}));
}

TEST_F(LabPanel, ARenameShowsAtOnceAndIsSavedWhenSubmittedOrLeft) {
  g->lab.lab_custom_data()[0].c1 = {1, 0, 0, 1};
  open_lab();
  auto* field = dynamic_cast<TextField*>(g->_ui_list_item("lab_name_edits", 0));
  ASSERT_NE(field, nullptr);
  tap_at(centre_of(field));
  ASSERT_EQ(g->hud.ui_tree()->focused(), field);
  g->hud.ui_tree()->text_input("Ab");
  // The menu follows the typing; the file is checked only after Enter or the loss of focus.
  EXPECT_EQ(custom_labels(), (std::vector<std::string>{"Ab"}));
  g->hud.ui_tree()->key_down(KEY_ENTER);
  EXPECT_EQ(saved_slot(0)["name"], "Ab");
  // Enter leaves the focus in the field, so this letter is added to "Ab".
  g->hud.ui_tree()->text_input("c");
  g->hud.ui_tree()->set_focus(nullptr);  // as a tap elsewhere does
  EXPECT_EQ(saved_slot(0)["name"], "Abc");
  // Emptied, the entry goes back to its number.
  field->set_text("");
  // An empty name falls back to the slot's index plus one.
  EXPECT_EQ(custom_labels(), (std::vector<std::string>{"Mat 1"}));
}

TEST_F(LabPanel, AMixChangeIsSavedAtOnceWhileTheWorldWaitsForTheNextUpdate) {
  g->lab.lab_custom_data()[0].c1 = {1, 0, 0, 1};
  g->lab.lab_custom_data()[0].c2 = {0, 0, 1, 1};
  open_lab();
  // Mix 1, the slot's default, is registered as medium.
  ASSERT_TRUE(M::has_tag(g->material_tags_raw[900], M::MIX_MEDIUM));
  dynamic_cast<Slider*>(g->hud._ui("lab_mix_slider"))->set_value(2);
  EXPECT_EQ(saved_slot(0)["mix"], 2);
  EXPECT_EQ(g->lab.lab_custom_data()[0].mix, 2);
  // The slot and the file already hold 2 while the registered material still has the old mix; the
  // inspector's update carries it over.
  EXPECT_TRUE(M::has_tag(g->material_tags_raw[900], M::MIX_MEDIUM));
  g->_update_lab_inspector();
  EXPECT_TRUE(M::has_tag(g->material_tags_raw[900], M::MIX_HIGH));
}

TEST_F(LabPanel, ThePreviewDrawsTheSlotsColoursInTheirMix) {
  LabSlot& d = g->lab.lab_custom_data()[0];
  d.c1 = {1, 0, 0, 1};
  d.c2 = {0, 1, 0, 1};
  d.c3 = {0, 0, 1, 1};
  d.mix = 2;
  g->_update_lab_preview(0);
  // Ten by ten pixels make 100, so the counts below can be read as percentages.
  ASSERT_EQ(d.preview.width, 10);
  int counts[3] = {0, 0, 0};
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const std::uint8_t* px = d.preview.at(x, y);
      ASSERT_EQ(px[3], 255);
      // Works because each colour lights one channel: red means the first colour, green the
      // second, and what is left is the third.
      counts[px[0] ? 0 : px[1] ? 1 : 2]++;
    }
  // 44 % each for the second and third colours, the rest the first, within a loose margin.
  EXPECT_NEAR(counts[1], 44, 20);
  EXPECT_NEAR(counts[2], 44, 20);
  // Two shares of 44 leave about 12 pixels for the first colour, so it must still appear.
  EXPECT_GT(counts[0], 0);
  EXPECT_NE(d.node->owned_texture, nullptr);
  // The menu entry shows the picture.
  g->_update_custom_mats_in_material_grid();
  EXPECT_NE(find("Mat_custom_0")->find("Preview"), nullptr);
}

// EXP_GAS and EXP_NPC depend on EXPLOSIVE, and the teams' section on EXP_NPC. Switching the top
// flag off has to clear the whole chain in the slot, the sections, the buttons and the registered
// material; a flag left behind would have no visible button to remove it.
TEST_F(LabPanel, SwitchingExplosiveOffTakesItsDependentFlagsAndSections) {
  open_lab();
  toggle("EXPLOSIVE");
  EXPECT_TRUE(shown(g->hud._ui("lab_section_exp_special")));
  EXPECT_FALSE(shown(g->hud._ui("lab_section_exp_npc_team")));
  toggle("EXP_GAS");
  toggle("EXP_NPC");
  EXPECT_TRUE(shown(g->hud._ui("lab_section_exp_npc_team")));
  toggle("EXP_TEAM_RED");
  toggle("EXP_TEAM_BLUE");  // one team at a time
  EXPECT_EQ(tags(), (std::set<std::string>{"EXPLOSIVE", "EXP_GAS", "EXP_NPC", "EXP_TEAM_BLUE"}));
  toggle("EXPLOSIVE");
  EXPECT_TRUE(tags().empty());
  EXPECT_FALSE(shown(g->hud._ui("lab_section_exp_special")));
  EXPECT_FALSE(shown(g->hud._ui("lab_section_exp_npc_team")));
  EXPECT_FALSE(flag("EXP_GAS")->button_pressed);
  EXPECT_EQ(g->material_tags_raw[900] & (M::EXPLOSIVE | M::EXP_GAS | M::EXP_NPC | M::EXP_TEAM_BLUE), 0);
}

TEST_F(LabPanel, CombustionTakesOneWayOfBurningAtATime) {
  open_lab();
  EXPECT_FALSE(shown(g->hud._ui("lab_section_combustion")));
  toggle("FLAMMABLE");
  ASSERT_TRUE(shown(g->hud._ui("lab_section_combustion")));
  toggle("BURN_SMOKE");
  // Choosing coal releases smoke but leaves FLAMMABLE, the flag that opened the section.
  toggle("BURN_COAL");
  EXPECT_EQ(tags(), (std::set<std::string>{"FLAMMABLE", "BURN_COAL"}));
  EXPECT_FALSE(flag("BURN_SMOKE")->button_pressed);
  // Pressing the chosen way again clears it, so a flammable material may have none; the gravity
  // buttons do not allow that.
  toggle("BURN_COAL");
  EXPECT_EQ(tags(), (std::set<std::string>{"FLAMMABLE"}));
  EXPECT_TRUE(M::has_tag(g->material_tags_raw[900], M::FLAMMABLE));
}

TEST_F(LabPanel, WithoutASecondColourTheThirdPickerIsOff) {
  g->lab.lab_custom_data()[0].c1 = {1, 1, 0, 1};
  g->lab.lab_custom_data()[0].c3 = {0, 0, 1, 1};
  open_lab();
  auto* third = dynamic_cast<Button*>(g->_ui_list_item("lab_col_pickers", 2));
  auto* second_trash = dynamic_cast<Button*>(g->_ui_list_item("lab_col_trash", 1));
  // Off although a third colour is stored, since that colour has no effect without a second.
  EXPECT_TRUE(third->disabled);
  // There is no second colour to throw away.
  EXPECT_TRUE(second_trash->disabled);
  EXPECT_TRUE(g->_ui_list_item("lab_col_pickers", 1)->find("NullOverlay")->visible);
  EXPECT_FALSE(g->_ui_list_item("lab_col_pickers", 0)->find("NullOverlay")->visible);
  EXPECT_EQ(g->material_tags_raw[900] & (M::TEXTURE_DOUBLE | M::TEXTURE_TRIPLE), 0);
  // The third colour was kept all along, so adding the second leads straight to TEXTURE_TRIPLE,
  // not TEXTURE_DOUBLE.
  g->lab.lab_custom_data()[0].c2 = {0, 1, 0, 1};
  g->_update_lab_inspector();
  EXPECT_FALSE(third->disabled);
  EXPECT_TRUE(M::has_tag(g->material_tags_raw[900], M::TEXTURE_TRIPLE));
}

TEST_F(LabPanel, AColourChosenInThePopupColoursTheSlot) {
  open_lab();
  tap("LabPicker1");
  auto* picker = dynamic_cast<ColorPicker*>(find("ColorPopupPicker"));
  ASSERT_NE(picker, nullptr);
  // Sent as the picker's own signal would be. Half of 255 is 127.5, which rounds to 128, hence
  // "80" for green.
  picker->color_changed.emit({0.0f, 0.5f, 1.0f, 1.0f});
  EXPECT_EQ(lab_color_to_hex(g->lab.lab_custom_data()[0].c1), "0080ffff");
  // The colour reaches the material and the menu before OK is tapped; OK then closes the popup.
  EXPECT_EQ(g->mat_colors_1[900], g->lab.lab_custom_data()[0].c1);
  EXPECT_EQ(custom_labels().size(), 1u);
  tap("ColorPopupOk");
  EXPECT_EQ(find("ColorPopup"), nullptr);
  // The trash takes it away again.
  tap("LabTrash1");
  EXPECT_FALSE(LabSlot::present(g->lab.lab_custom_data()[0].c1));
  EXPECT_TRUE(custom_labels().empty());
}

TEST_F(LabPanel, ASlotButtonSelectsItsSlot) {
  open_lab();
  // The slot's name counts from zero, unlike LabPicker1 and LabTrash1, so LabSlot2 is the third
  // slot and id 902.
  tap_at(centre_of(find("LabSlot2")->find("LabSlotBtn")));
  EXPECT_EQ(g->lab.lab_selected_slot(), 2);
  auto* frame = dynamic_cast<PanelContainer*>(g->_ui_list_item("lab_slot_borders", 2));
  // A blue frame marks the selected slot.
  EXPECT_EQ(frame->style.border_color, (engine::Rgba{0.2f, 0.5f, 1.0f, 1}));
  // The gravity buttons act on the selected slot, so this reaches slot 2 and material 902.
  dynamic_cast<Button*>(find("GRAV_UP"))->press();
  EXPECT_EQ(g->lab.lab_custom_data()[2].grav, 2);
  EXPECT_TRUE(M::has_tag(g->material_tags_raw[902], M::GRAV_UP));
  // Switching the chosen gravity off keeps it.
  dynamic_cast<Button*>(find("GRAV_UP"))->press();
  EXPECT_EQ(g->lab.lab_custom_data()[2].grav, 2);
  // The press alone would have released the button; it has to be put back to match the gravity
  // that was kept.
  EXPECT_TRUE(dynamic_cast<Button*>(find("GRAV_UP"))->button_pressed);
}
