// The disaster panel: its rows, what each press does, and what stays lit.
#include "granul/disasters/disasters.h"
#include "granul/hud/hud.h"
#include "hud/hud_fixture.h"

namespace {

using engine::ui::Button;
using engine::ui::Control;
using engine::ui::MouseFilter;

// Checks the disaster panel from the outside: taps go in at button positions, and results are read
// back from the world's disaster levels and from which buttons are lit. A tap needs its button on
// screen, so open_panel comes before press, and again after any press that closed the panel.
// lit_option looks buttons up by key, so it also works while the panel is hidden.
struct DisasterPanel : HudFixture {
  void open_panel() {
    if (!shown(g->hud.disaster_panel())) tap("DisasterBtn");
    ASSERT_TRUE(shown(g->hud.disaster_panel()));
  }
  void press(const std::string& key) {
    Control* b = g->hud._ui(key);
    ASSERT_NE(b, nullptr) << key;
    tap_at(centre_of(b));
  }
  // The lit option of a row, or -1 when none or several are lit.
  int lit_option(const std::string& row) {
    int lit = -1;
    for (int i = 0; i < 4; ++i)
      if (lit_blue(registered_button(row + "_btn_" + std::to_string(i)))) {
        if (lit != -1) return -1;
        lit = i;
      }
    return lit;
  }
};

TEST_F(DisasterPanel, HasEveryRowWithItsFourLevels) {
  for (const char* row : {"weather", "acid_rain", "quake", "tornado", "tsunami", "bomber", "lava_rain", "met_storm",
                          "black_hole", "sinkhole", "sand_storm"}) {
    SCOPED_TRACE(row);
    ASSERT_NE(g->hud._ui(std::string(row) + "_lbl"), nullptr);
    for (int i = 0; i < 4; ++i) {
      Button* b = registered_button(std::string(row) + "_btn_" + std::to_string(i));
      ASSERT_NE(b, nullptr);
      // Each option carries its own key besides its text; the checks below pin both for the last
      // quake option, "brutal" and "Brutal".
      EXPECT_FALSE(b->get_meta<std::string>("option_key", "").empty());
      EXPECT_GE(b->custom_minimum_size.x, 80.0f);
    }
  }
  EXPECT_EQ(registered_button("quake_btn_3")->get_meta<std::string>("option_key", ""), "brutal");
  EXPECT_EQ(registered_button("quake_btn_3")->text, "Brutal");
  EXPECT_EQ(registered_button("weather_btn_3")->text, "Storm");
  EXPECT_NE(find("Header_coming_soon"), nullptr);
  EXPECT_EQ(registered_button("sinkhole_btn_2")->mouse_filter, MouseFilter::IGNORE);
  EXPECT_EQ(dynamic_cast<engine::ui::Label*>(g->hud._ui("acid_rain_lbl"))->text, "Acid rain: ");
}

// Weather and acid rain leave the panel open; starting the timed disasters closes it, and
// switching one off does not.
TEST_F(DisasterPanel, PressesSetTheLevelAndCloseThePanelWhenADisasterStarts) {
  struct Case {
    const char* key;
    bool closes;
    std::function<int(GranulGrid&)> level;
    int expected;
  };
  // The cases share one world and run in order: quake_btn_0 is pressed while no quake runs, and
  // bomber_btn_0 switches off the bomber that the case before it started.
  const Case cases[] = {
      {"weather_btn_2", false, [](GranulGrid& world) { return world.disasters.current_weather(); }, 2},
      {"acid_rain_btn_3", false, [](GranulGrid& world) { return world.disasters.acid_rain_intensity(); }, 3},
      {"quake_btn_0", false, [](GranulGrid& world) { return world.disasters.earthquake_intensity(); }, 0},
      {"quake_btn_2", true, [](GranulGrid& world) { return world.disasters.earthquake_intensity(); }, 2},
      {"tornado_btn_1", true, [](GranulGrid& world) { return world.disasters.tornado_intensity(); }, 1},
      {"tsunami_btn_3", true, [](GranulGrid& world) { return world.disasters.tsunami_intensity(); }, 3},
      {"bomber_btn_1", true, [](GranulGrid& world) { return world.disasters.bombardero_intensity(); }, 1},
      {"bomber_btn_0", false, [](GranulGrid& world) { return world.disasters.bombardero_intensity(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The case before may have closed the panel. open_panel taps only when it is hidden, because
    // the same button also closes it.
    open_panel();
    press(c.key);
    EXPECT_EQ(c.level(*g), c.expected);
    EXPECT_EQ(shown(g->hud.disaster_panel()), !c.closes);
    EXPECT_EQ(lit_blue(registered_button("disaster_btn")), false);  // category buttons light with a border
  }
  // Exactly 15.0 after further taps shows that tapping does not step the disasters. The quake's
  // length is drawn at random, so it only gets a lower bound.
  EXPECT_GT(g->disasters.earthquake_timer(), 5.0);
  EXPECT_EQ(g->disasters.tornado_timer(), 15.0);
  EXPECT_EQ(g->disasters.tsunami_timer(), 15.0);
}

TEST_F(DisasterPanel, EachRowLightsItsOwnLevel) {
  open_panel();
  // With nothing started, every live row lights option 0, "off", rather than nothing.
  for (const char* row : {"weather", "acid_rain", "quake", "tornado", "tsunami", "bomber"})
    EXPECT_EQ(lit_option(row), 0) << row;
  press("weather_btn_3");
  press("acid_rain_btn_1");
  EXPECT_EQ(lit_option("weather"), 3);
  EXPECT_EQ(lit_option("acid_rain"), 1);
  press("tsunami_btn_2");  // closes the panel
  EXPECT_EQ(lit_option("tsunami"), 2);
  EXPECT_EQ(lit_option("weather"), 3);
  for (const char* row : {"lava_rain", "met_storm", "black_hole", "sinkhole", "sand_storm"})
    EXPECT_EQ(lit_option(row), -1) << row << " is never lit";
  // While an NPC is being picked for control no level is lit.
  g->is_selecting_npc_to_control = true;
  // The flag is set directly here, so the highlights have to be refreshed by hand before they are
  // read.
  g->hud._update_menu_highlights();
  EXPECT_EQ(lit_option("weather"), -1);
  EXPECT_EQ(lit_option("tsunami"), -1);
  g->is_selecting_npc_to_control = false;
  g->hud._update_menu_highlights();
  // Picking only hides the highlights: the level itself was kept, so option 2 is lit again.
  EXPECT_EQ(lit_option("tsunami"), 2);
}

// A timed disaster that runs out by itself puts its row back on "off".
TEST_F(DisasterPanel, AHighlightGoesOutWhenItsDisasterEndsByItself) {
  struct Case {
    const char* row;
    std::function<void(GranulGrid&)> step;
  };
  const Case cases[] = {
      {"quake", [](GranulGrid& world) { world.disasters._process_earthquake(1.0 / 60); }},
      {"tornado", [](GranulGrid& world) { world.disasters._process_tornado(1.0 / 60); }},
      {"tsunami", [](GranulGrid& world) { world.disasters._process_tsunami(1.0 / 60); }},
      {"bomber", [](GranulGrid& world) { world.disasters._process_bombardero(1.0 / 60); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    open_panel();
    press(std::string(c.row) + "_btn_1");
    EXPECT_EQ(lit_option(c.row), 1);
    // 960 steps are 16 s, one more than the 15 s of the tornado and the tsunami. Nothing here
    // refreshes the highlights, so the steps themselves must lead to the row going back to 0.
    for (int f = 0; f < 16 * 60; ++f) c.step(*g);
    EXPECT_EQ(lit_option(c.row), 0);
  }
}

TEST_F(DisasterPanel, ComingSoonOptionsTakeNoPress) {
  open_panel();
  // Drops the times noted while the panel was being opened, so a "ui_click" entry found below can
  // only come from the presses that follow.
  g->hud.last_action_times().clear();
  press("lava_rain_btn_2");
  press("sand_storm_btn_3");
  EXPECT_EQ(g->hud.last_action_times().count("ui_click"), 0u);
  EXPECT_EQ(g->disasters.lava_rain_intensity(), 0);
  EXPECT_EQ(g->disasters.sand_storm_intensity(), 0);
  EXPECT_TRUE(shown(g->hud.disaster_panel()));
  // The counterpart to the zero above: it shows that a press which gets through does leave a
  // "ui_click" entry.
  press("weather_btn_1");  // a live option does click
  EXPECT_EQ(g->hud.last_action_times().count("ui_click"), 1u);
}

TEST_F(DisasterPanel, TheCategoryButtonIsLitWhileThePanelIsOpenAndARebuildKeepsItOpen) {
  // Looks the button up afresh on each call, so the check stays valid after the containers are set
  // up again below.
  auto border = [&] { return registered_button("disaster_btn")->style_normal.border_top; };
  const float plain = border();
  open_panel();
  EXPECT_EQ(border(), 2.0f);
  g->_setup_main_ui_containers();
  EXPECT_TRUE(shown(g->hud.disaster_panel()));
  EXPECT_EQ(border(), 2.0f);
  tap("DisasterBtn");
  EXPECT_FALSE(shown(g->hud.disaster_panel()));
  EXPECT_EQ(border(), plain);
}

}  // namespace
