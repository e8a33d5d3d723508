/*
 * Drives the HUD by tapping named controls or calling it directly, then checks the controls, the
 * game state and the world's cells. All but one test start from the fixture's world of 135 × 240
 * cells, 8 pixels each, with sand (material 1) chosen, so counting cells of 1 tells whether a
 * press painted. Controls are found by their name in the tree for tapping, and by a registry key
 * for reading styles and values. The fixture's frames run pointer and interface work but no
 * simulation, so paint stays where it lands. Calling build again replaces the world, and pointers
 * taken before it are then dead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

#include "granul/history/history.h"
#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/ui/recording_canvas.h"

#include "granul/disasters/disasters_rig.h"
#include "granul/hud/hud.h"
#include "granul/lab/lab.h"
#include "granul/npc/people.h"
#include "granul/paint/paint.h"
#include "granul/persistence/saves.h"
#include "hud/hud_fixture.h"

using namespace engine::ui;

// On a 1080 × 1920 screen the strip's 392 pixels are 49 cells of 8, so the world keeps 240 - 49 =
// 191 rows. The category row takes 60 · 1.7 = 102 of them, which leaves 290 for the menu and the
// quick actions under it.
TEST_F(HudFixture, TheStripIs392PixelsWithTheRowTheMenuAndTheQuickActions) {
  const float s = 1.7f;
  EXPECT_DOUBLE_EQ(g->hud._get_ui_scale(), 1.7);
  EXPECT_DOUBLE_EQ(g->hud.cached_hud_height(), 392.0);
  EXPECT_EQ(g->dynamic_grid_height, 240 - 49);
  engine::Rect row = find("ActionScroll")->global_rect();
  EXPECT_FLOAT_EQ(row.y, 1920 - 392);
  EXPECT_NEAR(row.h, 60 * s, 1e-3);
  EXPECT_FLOAT_EQ(row.w, 1080);
  engine::Rect menu = find("MaterialScroll")->global_rect();
  EXPECT_NEAR(menu.y, 1920 - (392 - 60 * s), 1e-3);
  // The menu is 1080 - 280.5 = 799.5 wide and the quick actions begin at 1080 - 272 = 808, so a
  // gap of 8.5 pixels stays between them.
  EXPECT_NEAR(menu.w, 1080 - 165 * s, 1e-3);
  engine::Rect quick = find("QuickActionsZone")->global_rect();
  EXPECT_NEAR(quick.w, 160 * s, 1e-3);
  EXPECT_NEAR(quick.x + quick.w, 1080, 1e-3);
  engine::Rect footer = find("HUD_Footer_BG")->global_rect();
  EXPECT_FLOAT_EQ(footer.y, 1920 - 392);
  // Category buttons in row order, with their emoji and translated captions.
  auto* hbox = find("ActionButtons");
  std::vector<std::string> names;
  for (const auto& c : hbox->children()) names.push_back(c->name);
  EXPECT_EQ(names, (std::vector<std::string>{"ToolsBtn", "LabBtn", "DisasterBtn", "NPCBtn", "PaintBtn", "MusicBtn"}));
  auto* tools = find("ToolsBtn");
  EXPECT_EQ(tools->find_as<Label>("Emoji")->text, "\xF0\x9F\x9B\xA0\xEF\xB8\x8F");
  EXPECT_EQ(tools->find_as<Label>("Caption")->text, "Tools");
  EXPECT_NEAR(tools->find_as<Label>("Emoji")->font_size, 28 * s, 1e-4);
  // The tools panel stands on the strip, centred, 530·s × 570·s.
  engine::Rect panel = find("ToolsPanel")->global_rect();
  // The panel is still closed here, yet it has a rect: layout places hidden panels too. It
  // measures 901 × 969, and standing on the strip at y = 1528 its top comes to 559.
  EXPECT_NEAR(panel.w, 530 * s, 1e-3);
  EXPECT_NEAR(panel.h, 570 * s, 1e-3);
  EXPECT_NEAR(panel.y + panel.h, 1920 - 392, 1e-3);
  EXPECT_NEAR(panel.x + panel.w / 2, 540, 1e-3);
}

TEST_F(HudFixture, LandscapeScalesBy1Point3WithAShorterStripAndSquareQuickActions) {
  // Turning the cells to 240 × 135 gives a screen of 1920 × 1080, where panels scale by 1.7 · 1.3
  // = 2.21 while the strip keeps a smaller scale of its own.
  build(240, 135);
  const double s = 1.7 * 1.3;
  EXPECT_NEAR(g->hud._get_ui_scale(), s, 1e-12);
  // The strip is 304 high at its own scale 1.25; the quick actions a 2 × 2 block beside the menu.
  EXPECT_DOUBLE_EQ(g->hud.cached_hud_height(), 304.0);
  EXPECT_NEAR(find("QuickActionsZone")->global_rect().w, 180 * 1.25, 1e-3);
  // Panels that would stand taller than the room above the strip keep inside the window.
  engine::Rect panel = find("ToolsPanel")->global_rect();
  // At the full scale the panel would be 570 · 2.21, about 1260 high, but only 1080 - 304 = 776
  // pixels lie above the strip. Its height must give way for the top not to leave the window.
  EXPECT_GE(panel.y, 0);
  EXPECT_NEAR(panel.y + panel.h, 1080 - 304, 1e-3);
}

TEST_F(HudFixture, ACategoryButtonTogglesItsPanelAndClosesTheOthers) {
  g->lab._set_lab_tutorial_done(true);  // its first opening would dim everything but the lab
  // The panels exist from the build on and the taps show or hide them, so these pointers hold for
  // the whole test.
  auto* tools = find("ToolsPanel");
  auto* lab = find("LabPanel");
  ASSERT_FALSE(shown(tools));
  tap("ToolsBtn");
  EXPECT_TRUE(shown(tools));
  // A white border on the normal style marks the button whose panel is open. It has to go when
  // another panel takes over, or two categories would look open at once.
  EXPECT_EQ(registered_button("tools_btn")->style_normal.border_color, (engine::Rgba{1, 1, 1, 1}));
  tap("LabBtn");
  EXPECT_TRUE(shown(lab));
  EXPECT_FALSE(shown(tools));
  EXPECT_NE(registered_button("tools_btn")->style_normal.border_color, (engine::Rgba{1, 1, 1, 1}));
  tap("LabBtn");
  EXPECT_FALSE(shown(lab));
  for (const char* name : {"ToolsPanel", "LabPanel", "DisasterPanel", "NPCPanel", "PaintPanel"})
    EXPECT_FALSE(shown(find(name))) << name;
  // The paint panel turns the paint tool on; opening another stops it.
  tap("PaintBtn");
  EXPECT_TRUE(g->paint.is_paint_tool_active());
  tap("ToolsBtn");
  EXPECT_FALSE(g->paint.is_paint_tool_active());
  tap("PaintBtn");
  EXPECT_TRUE(g->paint.is_paint_tool_active());
}

TEST_F(HudFixture, APressOnTheStripNeverPaints) {
  // The saved state gives the history a known length to compare with. A press that reached the
  // world would add cells of sand at once and an undo step on release.
  g->history.save_history_state();
  const std::size_t steps = g->history.history_buffer().size();
  for (const char* name : {"btn_zoom_out", "ToolsBtn", "QuickActionsZone", "ActionScroll", "Mat_and_more"}) {
    auto* c = find(name);
    ASSERT_NE(c, nullptr) << name;
    engine::Vec2 p = centre_of(c);
    auto& in = g->_input();
    in.move(p);
    in.press(p);
    frame();
    // Dragging up onto the world keeps the press the interface's.
    for (int i = 1; i <= 5; ++i) {
      // The strip starts at y = 1528, so a press on the row at about 1579 is over the world from
      // the first step (1429) and ends 750 pixels up, at 829. Ownership is settled at the press,
      // not by where the pointer is now.
      in.move({p.x, p.y - 150.0f * i});
      frame();
    }
    in.release();
    frame();
    EXPECT_EQ(count_id(*g, 1), 0) << name;
    EXPECT_EQ(g->history.history_buffer().size(), steps) << name;
    // The press may have opened a panel, which must not carry over into the next case.
    g->hud._close_all_popups();
  }
}

TEST_F(HudFixture, ATapOnTheWorldClosesAnOpenPanelAndPaints) {
  tap("ToolsBtn");
  ASSERT_TRUE(shown(find("ToolsPanel")));
  tap_at({60, 60});  // above the panel
  EXPECT_FALSE(shown(find("ToolsPanel")));
  EXPECT_GT(count_id(*g, 1), 0);
  EXPECT_FALSE(g->_is_any_ui_blocking());
}

TEST_F(HudFixture, TheInterfaceBlocksThePointerExactlyWhereItIs) {
  auto& in = g->_input();
  struct Case {
    const char* name;
    bool open_tools;
    bool blocks;
  } cases[] = {{"MaterialScroll", false, true},
               {"ActionScroll", false, true},
               {"QuickActionsZone", false, true},
               {"ToolsPanel", true, true}};
  for (const auto& c : cases) {
    if (c.open_tools) {
      g->hud._toggle_category_panel(g->hud.tools_panel());
    }
    engine::Rect r = find(c.name)->global_rect();
    in.move({r.x + r.w / 2, r.y + 5});
    EXPECT_EQ(g->_is_any_ui_blocking(), c.blocks) << c.name;
    g->hud._close_all_popups();
    // No interface frame runs inside this loop to refresh the hover flag, so it is cleared by hand
    // to keep one case from deciding the next.
    g->is_mouse_over_ui = false;
  }
  in.move({540, 300});
  g->_process_interface(0.016);
  EXPECT_FALSE(g->_is_any_ui_blocking());
  // This flag blocks wherever the pointer is: the same point over the world was free one line
  // earlier.
  g->hud.is_blocking() = true;
  EXPECT_TRUE(g->_is_any_ui_blocking());
}

TEST_F(HudFixture, TheMenuListsTheMaterialsAndStartsWithSandFramed) {
  auto* grid = find("MaterialGrid");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->parent()->name, "ScrollVBox");
  // Children 0 to 21 are the materials, 22 is the header and 23 to 33 the upcoming entries, 34 in
  // all. The order matters, since the checks below go by index.
  EXPECT_EQ(grid->child_count(), 22 + 1 + 11);
  EXPECT_EQ(grid->child(0)->name, "Mat_sand");
  EXPECT_EQ(grid->child(21)->name, "Mat_ice");
  EXPECT_EQ(grid->child(22)->find_as<Label>("HeaderLabel")->text, "Coming soon");
  // Upcoming entries stay out of this map. Its keys are material ids, not menu positions: stone is
  // 30 although the menu offers only 22 materials.
  EXPECT_EQ(g->hud.mat_id_to_key().size(), 22u);
  EXPECT_EQ(g->hud.mat_id_to_key().at(30), "stone");
  EXPECT_TRUE(find("Mat_sand")->find("Overlay")->visible);
  EXPECT_EQ(find("Mat_sand")->find_as<Label>("MatLabel")->font_color, (engine::Rgba{1, 1, 0, 1}));
  EXPECT_FALSE(find("Mat_water")->find("Overlay")->visible);
  // The swatch is the material's first colour.
  Color water = g->mat_colors_1[2];
  EXPECT_EQ(find("Mat_water")->find_as<Panel>("IconBox")->style.bg, (engine::Rgba{water.r, water.g, water.b, water.a}));
  // A second fill adds nothing.
  g->hud._setup_materials_within_grid();
  EXPECT_EQ(grid->child_count(), 34);
  // Choosing water frames it instead; an upcoming entry does nothing.
  tap("Mat_water");
  EXPECT_EQ(g->tools.selected_material(), 2);
  EXPECT_TRUE(find("Mat_water")->find("Overlay")->visible);
  EXPECT_FALSE(find("Mat_sand")->find("Overlay")->visible);
  tap("Mat_bacteria");
  EXPECT_EQ(g->tools.selected_material(), 2);
}

TEST_F(HudFixture, ChoosingAMaterialWhilePaintingClosesThePaintPanel) {
  tap("PaintBtn");
  ASSERT_TRUE(g->paint.is_paint_tool_active());
  // Taking a material from the menu ends paint mode and closes its panel. Calling
  // _choose_brush_material directly leaves the panel open, which the last test relies on.
  tap("Mat_lava");
  EXPECT_FALSE(g->paint.is_paint_tool_active());
  EXPECT_FALSE(shown(find("PaintPanel")));
  EXPECT_EQ(g->tools.selected_material(), 11);
}

TEST_F(HudFixture, TheEraserFramesNothingAndLightsTheEraserButton) {
  tap("ToolsBtn");
  tap("eraser_tool_btn");
  EXPECT_EQ(g->tools.selected_material(), 0);
  EXPECT_EQ(g->tools.brush_radius(), 3);
  for (const auto& entry : find("MaterialGrid")->children()) {
    // An entry may have no overlay at all, the header for example, and that counts as unframed.
    auto* overlay = entry->find("Overlay");
    EXPECT_TRUE(overlay == nullptr || !overlay->visible) << entry->name;
  }
  EXPECT_TRUE(lit_blue(registered_button("eraser_tool_btn")));
  // The eraser sets a brush radius of 3, but no size button may light for it: while erasing, the
  // eraser button alone shows the choice.
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(lit_blue(registered_button("brush_btn_" + std::to_string(i)))) << i;
  // The same button goes by two names: brush_4 in the control tree, where tap looks, and
  // brush_btn_4 in the registry, where its style is read.
  tap("brush_4");
  EXPECT_EQ(g->tools.brush_radius(), 7);
  EXPECT_TRUE(lit_blue(registered_button("brush_btn_4")));
  // Unlit again by choosing sand, the eraser shows its accent when hovered or pressed.
  tap("Mat_sand");
  Button* eraser = registered_button("eraser_tool_btn");
  const engine::Rgba accent{0xff / 255.0f, 0x6b / 255.0f, 0x6b / 255.0f, 1};
  EXPECT_FALSE(lit_blue(eraser));
  EXPECT_EQ(eraser->style_hover.border_color, accent);
  EXPECT_EQ(eraser->style_pressed.border_color, accent);
  EXPECT_NE(eraser->style_normal.border_color, accent);
  EXPECT_TRUE(lit_blue(registered_button("lang_btn_1")));  // English
  EXPECT_TRUE(lit_blue(registered_button("orient_btn_0")));
}

TEST_F(HudFixture, MuteSliderMuteUnmuteReturnsToTheSliderVolume) {
  tap("ToolsBtn");
  auto* slider = dynamic_cast<Slider*>(g->hud._ui("volume_slider"));
  auto* mute = registered_button("mute_btn");
  ASSERT_TRUE(slider && mute);
  tap("MuteBtn");
  EXPECT_EQ(g->game_volume, 0.0);
  EXPECT_TRUE(g->is_muted);
  EXPECT_EQ(mute->text, "\xF0\x9F\x94\x87");
  // Moving the slider while muted also ends the mute. Were the game still muted, the next press
  // would unmute instead of bringing the volume to 0.
  slider->set_value(0.8);
  EXPECT_DOUBLE_EQ(g->game_volume, 0.8);
  EXPECT_EQ(mute->text, "\xF0\x9F\x94\x89");
  tap("MuteBtn");
  EXPECT_EQ(g->game_volume, 0.0);
  // Unmuting gives back 0.8, the volume at the last mute, and not the one from before the first.
  // The slider has to follow, or it would show a volume that is not playing.
  tap("MuteBtn");
  EXPECT_DOUBLE_EQ(g->game_volume, 0.8);
  EXPECT_DOUBLE_EQ(slider->value(), 0.8);
  EXPECT_FALSE(g->is_muted);
}

TEST_F(HudFixture, AfterALanguageChangeEveryCaptionIsThereInTheNewLanguage) {
  tap("ToolsBtn");
  tap("lang_2");  // Italiano
  // The change can replace the HUD's controls, so everything below is looked up again by name and
  // no pointer from before the tap is used.
  g->_process_interface(0.016);
  EXPECT_EQ(g->current_language, "it");
  EXPECT_TRUE(shown(find("ToolsPanel"))) << "the open panel stays open";
  EXPECT_EQ(find("ToolsPanelTitle")->name, "ToolsPanelTitle");
  EXPECT_EQ(dynamic_cast<Label*>(find("ToolsPanelTitle"))->text, "Strumenti");
  const std::vector<std::pair<std::string, std::string>> captions = {
      {"ToolsBtn", "Strumenti"}, {"LabBtn", "Laboratorio"}, {"DisasterBtn", "Disastri"},
      {"NPCBtn", "Persone"},     {"PaintBtn", "Dipingi"},   {"MusicBtn", "Musica"}};
  for (const auto& [btn, text] : captions) EXPECT_EQ(find(btn)->find_as<Label>("Caption")->text, text) << btn;
  EXPECT_EQ(find("Mat_sand")->find_as<Label>("MatLabel")->text, "Sabbia");
  EXPECT_EQ(registered_button("undo_btn")->text, "Annulla");
  EXPECT_EQ(registered_button("pause_btn")->text, "Pausa");
  // The language names never change.
  EXPECT_EQ(registered_button("lang_btn_0")->text, "Espa\xC3\xB1ol");
  EXPECT_TRUE(lit_blue(registered_button("lang_btn_2")));
  // Every label and button of the HUD shows translated text, never a bare key.
  engine::Translator& t = g->hud._translations();
  // Walks the whole tree with a stack of its own and never asks whether a control is visible, so
  // closed panels are checked as well as the open one.
  std::vector<Control*> stack{&g->hud.ui_tree()->root()};
  int checked = 0;
  while (!stack.empty()) {
    Control* c = stack.back();
    stack.pop_back();
    for (const auto& ch : c->children()) stack.push_back(ch.get());
    std::string text;
    if (auto* l = dynamic_cast<Label*>(c)) text = l->text;
    if (auto* b = dynamic_cast<Button*>(c)) text = b->text;
    if (text.empty()) continue;
    // Some captions put a colon after the translated text. Without it, a bare key shown as a
    // caption can be recognised.
    if (!text.empty() && text.back() == ':') text.pop_back();
    // A text fails only if it is a known key and its translation differs from it. A word that is
    // spelled like its own key in Italian passes.
    EXPECT_FALSE(t.has("en", text) && text != t.tr(text)) << "untranslated key " << text;
    ++checked;
  }
  // Guards the walk itself: if it found few or no texts, the loop would pass without having
  // checked anything.
  EXPECT_GT(checked, 80);
  // The choice was saved.
  auto saved = engine::io::read_json("tools_settings.json");
  ASSERT_TRUE(saved);
  EXPECT_EQ((*saved)["current_language"], "it");
}

TEST_F(HudFixture, PauseSupportAndResetOnTheDesktop) {
  tap("ToolsBtn");
  tap("PauseBtn");
  EXPECT_TRUE(g->is_paused);
  EXPECT_EQ(registered_button("pause_btn")->text, "Resume");
  // Drawn straight into the cells while paused, so only the reset can bring the count back to 0.
  g->_draw_circle(20, 20, 3, 1);
  tap("ResetBtn");
  EXPECT_EQ(count_id(*g, 1), 0);
  EXPECT_TRUE(g->is_paused) << "reset keeps the pause";
  tap("PauseBtn");
  EXPECT_FALSE(g->is_paused);

  // The sink is a lambda without captures, which can reach a local variable only if it is static.
  // A static outlives the test, so it is emptied first in case the test runs again in the same
  // process.
  static std::vector<std::string> lines;
  lines.clear();
  engine::set_log_sink([](std::string_view l) { lines.emplace_back(l); });
  tap("SupportBtn");
  // Taken out before the checks, so nothing logged later is added to the list.
  engine::set_log_sink(nullptr);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "DEBUG: Anuncio apoyo (PC)"), lines.end());
  // The game was running again after the last PauseBtn tap, so this pause comes from the support
  // button.
  EXPECT_TRUE(g->is_paused);
  EXPECT_EQ(find("PrivacyBtn"), nullptr) << "consent choices exist only on phones";
}

TEST_F(HudFixture, TheHighlightTableLightsWhatMatchesTheCurrentChoices) {
  // Buttons the later panels register, looked at through the same registry.
  auto* holder = g->hud.ui_root()->add<Control>("TestHolder");
  // Puts a plain button into the registry under the given key. The highlight code finds buttons by
  // key alone, so the panel that would normally own it is not needed.
  auto add = [&](const std::string& key) {
    auto* b = holder->add<Button>(key, "x");
    g->hud._register_ui(key, b);
    return b;
  };
  struct Case {
    const char* key;
    std::function<void()> make_lit;
  };
  std::vector<Case> cases = {
      {"weather_btn_2", [&] { g->disasters._set_weather(2); }},
      {"quake_btn_1", [&] { DisastersRig::levels(g->disasters).earthquake_intensity = 1; }},
      {"tornado_btn_3", [&] { DisastersRig::tornado(g->disasters).tornado_intensity = 3; }},
      {"bomber_btn_1", [&] { DisastersRig::bomber(g->disasters).bombardero_intensity = 1; }},
      {"team_btn_2", [&] { g->people._choose_people_team(2); }},
      {"medic_btn", [&] { g->_set_brush_material(1040); }},
      {"orient_btn_2", [&] { g->current_orientation_setting = 2; }},
  };
  // Each button is checked unlit first and lit afterwards, which ties the light to its own choice.
  // The choices are not undone between cases: weather 2 and material 1040 are still set further
  // down.
  for (auto& c : cases) {
    auto* b = add(c.key);
    g->hud._update_menu_highlights();
    EXPECT_FALSE(lit_blue(b)) << c.key;
    c.make_lit();
    g->hud._update_menu_highlights();
    EXPECT_TRUE(lit_blue(b)) << c.key;
    EXPECT_EQ(b->font_color, (engine::Rgba{1, 1, 1, 1}));
  }
  // Choosing an NPC to control puts the disaster and kind options out.
  g->is_selecting_npc_to_control = true;
  // The weather and the medic brush are still chosen, so their buttons go dark because of the
  // selecting flag, not because the choices were lost. The button's text changes from the "x" it
  // was made with.
  auto* active = add("control_active_btn");
  g->hud._update_menu_highlights();
  EXPECT_FALSE(lit_blue(registered_button("weather_btn_2")));
  EXPECT_FALSE(lit_blue(registered_button("medic_btn")));
  EXPECT_TRUE(lit_blue(active));
  EXPECT_EQ(active->text, "Tap a person...");
  // Keys outside the table never light; zombies hide the team choice.
  auto* other = add("mystery_btn");
  auto* team_lbl = holder->add<Label>("team_lbl", "Team");
  g->hud._register_ui("team_lbl", team_lbl);
  // 1050 is the zombie brush. Going back to sand must show the label again, so the hiding is not
  // permanent.
  g->_set_brush_material(1050);
  g->hud._update_menu_highlights();
  EXPECT_FALSE(lit_blue(other));
  EXPECT_FALSE(team_lbl->visible);
  g->_set_brush_material(1);
  g->hud._update_menu_highlights();
  EXPECT_TRUE(team_lbl->visible);
}

TEST_F(HudFixture, TheLayoutSurvivesStrangeWindowSizes) {
  // Sizes are in cells of 8 pixels, so the last two are windows of 160 × 96 and 8 × 8. Both are
  // lower than either strip height tested above, and the world's height must stop at 0 instead of
  // going negative.
  struct Size {
    int w, h;
  } sizes[] = {{135, 240}, {240, 135}, {540, 135}, {135, 540}, {20, 12}, {1, 1}};
  for (const auto& sz : sizes) {
    build(sz.w, sz.h);
    const float vw = sz.w * 8.0f, vh = sz.h * 8.0f;
    EXPECT_GE(g->dynamic_grid_height, 0) << sz.w << "x" << sz.h;
    for (const char* name : {"ToolsBtn", "LabBtn", "DisasterBtn", "NPCBtn", "PaintBtn", "MusicBtn"}) {
      tap(name);
      // The music menu is asked for only after its own button; the other five are searched for
      // whichever is showing. Opening one closes the rest, so at most one is found.
      Control* panel = name == std::string("MusicBtn") ? g->hud.music_panel() : nullptr;
      for (Control* p : {g->hud.tools_panel(), g->hud.lab_panel(), g->hud.disaster_panel(), g->hud.npc_panel(), g->hud.paint_panel()})
        if (shown(p)) panel = p;
      if (!panel) continue;  // a window too small to show the row leaves nothing to press
      engine::Rect r = panel->global_rect();
      EXPECT_GE(r.x, -0.01f) << name << " " << sz.w << "x" << sz.h;
      EXPECT_LE(r.x + r.w, vw + 0.01f) << name;
      EXPECT_LE(r.y + r.h, vh + 0.01f) << name;
    }
    RecordingCanvas canvas;
    // Nothing is compared here: drawing only has to finish at every size, including those with
    // hardly any room.
    g->hud.ui_tree()->draw(canvas);
  }
}

TEST_F(HudFixture, AStoredMuteFlagOnlyDecidesWhatTheNextMutePressDoes) {
  // The volume before muting is not stored, so unmuting after a restart always gives 1.0.
  struct Case {
    const char* file;
    double volume_at_start;
  } cases[] = {{R"({"is_muted": true})", 1.2},
               {R"({"is_muted": true, "game_volume": 0.0})", 0.0},
               {R"({"is_muted": true, "game_volume": 0.4})", 0.4}};
  for (const auto& c : cases) {
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the settings are loaded.
    std::ofstream(data.file("tools_settings.json")) << c.file;
    build(135, 240);
    g->saves._load_tool_settings();
    // The HUD from build was made before the settings were read, so it is set up again to show
    // them.
    g->_setup_main_ui_containers();
    // The stored flag does not silence anything: with 0.4 in the file the game plays at 0.4 though
    // is_muted is true. Without a stored volume the default of 1.2 stays.
    EXPECT_DOUBLE_EQ(g->game_volume, c.volume_at_start) << c.file;
    EXPECT_TRUE(g->is_muted) << c.file;
    tap("ToolsBtn");
    tap("MuteBtn");
    EXPECT_DOUBLE_EQ(g->game_volume, 1.0) << c.file;
    EXPECT_FALSE(g->is_muted) << c.file;
    EXPECT_DOUBLE_EQ(dynamic_cast<Slider*>(g->hud._ui("volume_slider"))->value(), 1.0) << c.file;
    auto saved = engine::io::read_json("tools_settings.json");
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)["is_muted"], false);
    EXPECT_DOUBLE_EQ((*saved)["game_volume"].get<double>(), 1.0);
  }
}

TEST_F(HudFixture, APanelRemovedUnderThePointerNoLongerBlocksTheWorld) {
  tap("MusicBtn");
  ASSERT_TRUE(shown(g->hud.music_panel()));
  engine::Rect r = g->hud.music_panel()->global_rect();
  auto& in = g->_input();
  in.move({r.x + r.w / 2, r.y + 20});
  frame();
  ASSERT_TRUE(g->is_mouse_over_ui);
  g->_close_music_menu();  // as the menu's own close does
  // The pointer has not moved since the panel closed, so this pass has to notice by itself that
  // nothing lies under it any more. A stale flag would keep the world from taking presses.
  g->_process_interface(1.0 / 60);
  EXPECT_FALSE(g->is_mouse_over_ui);
  EXPECT_FALSE(g->_is_any_ui_blocking());
}

// Uses no fixture, because the fixture's set-up would build the HUD before the grid could be taken
// away. The folder is declared before the world and therefore outlives it.
TEST(HudWithoutMenu, WithoutTheMaterialGridTheBuildStopsAndTheGameRunsOn) {
  TempDataDir data;
  auto w = make_world(135, 240);
  GranulGrid& g = w->grid();
  g._ensure_interface_scene();
  g.hud.main_controls()->find("MaterialGrid")->queue_free();
  // queue_free only marks the grid for removal; this pass carries it out, so the build that
  // follows really finds none.
  g.hud.ui_tree()->process(0);
  g._setup_main_ui_containers();
  EXPECT_EQ(g.hud.ui_tree()->find("ActionScroll"), nullptr);
  EXPECT_EQ(g.hud.tools_panel(), nullptr);
  EXPECT_TRUE(g.hud.ui_elements().empty());
  // Every interface operation skips what is not there.
  g.hud._toggle_category_panel(g.hud.tools_panel());
  g._on_tools_btn_pressed();
  g.hud._update_menu_highlights();
  g.hud._update_material_highlights();
  g.hud._close_all_popups();
  EXPECT_FALSE(g._is_any_ui_blocking());
  // Drawing, saving history and clearing must work with no HUD at all.
  g._draw_circle(20, 20, 2, 1);
  g.history.save_history_state();
  g._clear_all();
  EXPECT_EQ(count_id(g, 1), 0);
}

TEST_F(HudFixture, APressIsOwnedByWhatHeldThePointAsItArrived) {
  auto& in = g->_input();
  const engine::Vec2 world{540, 300};
  struct Case {
    const char* name;
    std::function<engine::Vec2()> set_up;  // the point pressed
    PressOwner owner;
  } cases[] = {
      {"a HUD row", [&] { return centre_of(find("MaterialScroll")); }, PressOwner::Interface},
      {"an open panel",
       [&] {
         g->hud._toggle_category_panel(g->hud.tools_panel());
         return centre_of(g->hud.tools_panel());
       },
       PressOwner::Interface},
      {"the music menu's block",
       [&] {
         g->hud.is_blocking() = true;
         return world;
       },
       PressOwner::Modal},
      {"the people's mode menu",
       [&] {
         g->is_npc_mode_menu_open = true;
         return world;
       },
       PressOwner::Modal},
      {"the world", [&] { return world; }, PressOwner::World},
  };
  // set_up runs here, just before its press, and not when the table is made, so a flag or panel
  // holds for its own case only. Three cases press the same point, (540, 300): the owner differs
  // only by the flags.
  for (const auto& c : cases) {
    const engine::Vec2 p = c.set_up();
    in.move(p);
    in.press(p);
    // The owner is known as soon as the press arrives, before any frame has run. It lasts until
    // the frame that handles the release.
    EXPECT_EQ(g->press_owner, c.owner) << c.name;
    frame();
    EXPECT_EQ(g->press_owner, c.owner) << c.name;
    in.release(p);
    frame();
    EXPECT_EQ(g->press_owner, PressOwner::None) << c.name;
    g->hud.is_blocking() = g->is_npc_mode_menu_open = false;
    g->hud._close_all_popups();
  }
}

TEST_F(HudFixture, AWorldPressDraggedOverAnOpenPanelStaysTheWorldsButStopsActingThere) {
  // The paint panel stays open through a press on the world; the material brush is chosen.
  g->hud._toggle_category_panel(g->hud.paint_panel());
  g->_choose_brush_material(1);
  ASSERT_TRUE(shown(g->hud.paint_panel()));
  // Radius 0 paints one cell per mark, which makes the exact count at the end possible.
  g->_set_brush_radius(0);
  const engine::Rect r = g->hud.paint_panel()->global_rect();
  const engine::Vec2 over{r.x + r.w / 2, r.y + r.h / 2};
  auto cell_at = [&](engine::Vec2 p) { return std::pair{int(p.x / 8), int(p.y / 8)}; };
  // Starts 40 pixels from the left edge if there is room beside the panel, otherwise 40 pixels to
  // the right of it, at the height of the panel's middle so the drag goes straight across.
  const engine::Vec2 start{r.x > 100 ? 40.0f : r.x + r.w + 40, over.y};
  auto& in = g->_input();
  in.move(start);
  in.press(start);
  frame();
  in.move(over);
  frame();
  EXPECT_EQ(g->press_owner, PressOwner::World);
  const auto [ox, oy] = cell_at(over);
  EXPECT_EQ(g->_get_cell(ox, oy), 0);
  const engine::Vec2 back{start.x, start.y + 80};
  in.move(back);
  frame();
  in.release(back);
  frame();
  const auto [bx, by] = cell_at(back);
  EXPECT_EQ(g->_get_cell(bx, by), 1);
  // One cell from the press and one from the return. The return point is 80 pixels, or 10 cells,
  // below the start, so a line joining the two would have given 11: the stroke starts afresh after
  // leaving the panel.
  EXPECT_EQ(count_id(*g, 1), 2);
  EXPECT_TRUE(shown(g->hud.paint_panel()));
}
