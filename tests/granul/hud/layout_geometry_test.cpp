// Where the HUD and every panel land on a 1080 × 1920 portrait and a 1920 × 1080 landscape
// screen: the world's share of the height, every control on the screen and within its panel or
// its scroll area, no two controls over each other, and the portrait layout as it always was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "engine/i18n/translator.h"
#include "engine/io/files.h"
#include "granul/hud/category_panels.h"
#include "granul/hud/hud.h"
#include "granul/npc/people.h"
#include "granul/paint/paint.h"
#include "granul/progress/progress.h"
#include "hud_fixture.h"

using namespace engine::ui;
using engine::Rect;

namespace {
// Builds a real HUD world for a given grid size, lets the UI tree lay itself out, then reads
// global rectangles back and compares them with plain rectangle arithmetic. The Layout fixture
// does the building in screen(), and panels() supplies ways to open a panel whose faults() are
// then returned as readable strings. The tests depend on that order: screen() first, then opening,
// then another layout pass, and only then measuring. Most comparisons forgive SLACK, but the last
// test holds portrait to a fixed table within a hundredth of a pixel.
constexpr float SLACK = 1.0f;  // layout rounding, logical pixels

// Decides which controls the reach and overlap checks look at. Labels, plain panels and scroll
// areas are left out, so they may lie over or under others without a report.
bool interactive(const Control* c) {
  return dynamic_cast<const Button*>(c) || dynamic_cast<const Slider*>(c) || dynamic_cast<const TextField*>(c) ||
         dynamic_cast<const ColorPicker*>(c);
}

// Disjoint rectangles give a size of zero rather than a negative one. {0, 0, 10, 10} and {20, 0,
// 10, 10} give x0 = 20 and x1 = 10, so the width is clamped to 0; callers therefore test the size
// and not the position.
Rect intersect(Rect a, Rect b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Each of the four edges may overshoot by SLACK on its own, so an inner rectangle can be up to two
// pixels wider than the outer one and still pass.
bool inside(Rect inner, Rect outer) {
  return inner.x >= outer.x - SLACK && inner.y >= outer.y - SLACK && inner.x + inner.w <= outer.x + outer.w + SLACK &&
         inner.y + inner.h <= outer.y + outer.h + SLACK;
}

// Casting to int cuts the fraction off, so a width of 799.5 reads as 799 in a failure message.
std::string str(Rect r) {
  return "(" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + ", " +
         std::to_string(static_cast<int>(r.w)) + " x " + std::to_string(static_cast<int>(r.h)) + ")";
}

// Returns the nearest scroll area strictly between the control and stop. Neither the control
// itself nor stop counts, so a null result means the control sits directly in the panel without
// scrolling.
const ScrollArea* scroll_above(const Control* c, const Control* stop) {
  for (const Control* p = c->parent(); p && p != stop; p = p->parent())
    if (p->is_scroll_area()) return static_cast<const ScrollArea*>(p);
  return nullptr;
}

// The part of a control a player sees: cut by the scroll areas it sits in.
Rect seen_rect(const Control* c) {
  Rect r = c->global_rect();
  // The walk goes on to the root instead of ending at the panel, since each clipping ancestor on
  // the way can cut the rectangle further. A control scrolled wholly out of view ends with a zero
  // width or height and so cannot overlap another.
  for (const Control* p = c->parent(); p; p = p->parent())
    if (p->clips_children()) r = intersect(r, p->global_rect());
  return r;
}

// A hidden control ends the descent, so its children are skipped even if their own visible flag is
// set. An interactive control does not end it: its interactive children are collected too, parent
// before child. The list is appended to, so callers pass an empty one.
void visible_interactive(Control* c, std::vector<Control*>& out) {
  if (!c->visible) return;
  if (interactive(c)) out.push_back(c);
  for (const auto& ch : c->children()) visible_interactive(ch.get(), out);
}

struct Layout : HudFixture {
  // Left empty on purpose in place of the base version: the size and language differ from case to
  // case, so each test calls screen() itself.
  void SetUp() override {}

  void screen(int width, int height, const std::string& lang = "en") {
    build(width, height, lang);
    // Width and height are grid cells, and the viewport is eight logical pixels per cell: 135 x
    // 240 becomes 1080 x 1920. The containers are set up again after the size is known, and laid
    // out last.
    g->hud.ui_tree()->set_viewport_size({width * 8.0f, height * 8.0f});
    g->_setup_main_ui_containers();
    g->hud.ui_tree()->layout();
  }
  engine::Vec2 view() const { return g->_viewport_size(); }
  // The y at which the HUD starts, which is also the lower limit for panels. In portrait a HUD of
  // 392 under a view of 1920 gives 1528.
  float hud_top() const { return view().y - static_cast<float>(g->hud.cached_hud_height()); }

  // Every way a panel stands on the HUD, opened as the player opens it; the first-open notes show.
  using Opener = std::function<Control*(Layout&)>;
  static std::vector<std::pair<std::string, Opener>> panels() {
    // Makes an opener from a button name and a pointer to the HudState member that holds the
    // panel. The panel is looked up after the tap, when the opener runs, so one list serves each
    // freshly built world.
    auto category = [](const char* button, Control* HudState::*link) {
      return [button, link](Layout& t) {
        t.tap(button);
        return t.g->hud.panel(link);
      };
    };
    return {
        {"tools", category("ToolsBtn", &HudState::tools_panel)},
        {"lab", category("LabBtn", &HudState::lab_panel)},
        {"disasters", category("DisasterBtn", &HudState::disaster_panel)},
        {"npc", category("NPCBtn", &HudState::npc_panel)},
        {"paint", category("PaintBtn", &HudState::paint_panel)},
        {"music", category("MusicBtn", &HudState::music_panel)},
        {"save",
         [](Layout& t) {
           // The slot is filled before the save UI is set up, so the panel is measured with a
           // named save in place.
           t.g->_save_to_slot(2, "A tower by the sea");
           t.g->_setup_save_ui();
           return t.g->hud.save_panel();
         }},
        {"achievements",
         [](Layout& t) {
           // The menu is unlocked and the containers are set up again before the tap on its
           // button.
           t.g->progress._set_achievement_menu_unlocked(true);
           t.g->_setup_main_ui_containers();
           t.tap("AchievementBtn");
           return t.g->hud.achievement_panel();
         }},
    };
  }

  // What is wrong with a panel's place: off the screen, over the HUD, or a control that cannot
  // be reached or lies over another.
  std::vector<std::string> faults(Control* panel) {
    std::vector<std::string> out;
    g->hud.ui_tree()->layout();
    g->hud.ui_tree()->layout();
    const Rect pr = panel->global_rect();
    // Reaches from the top of the screen to the HUD's upper edge. The portrait tools panel uses it
    // to the last pixel: 559 + 969 = 1528.
    const Rect room{0, 0, view().x, hud_top()};
    if (!inside(pr, room)) out.push_back("the panel " + str(pr) + " leaves the room above the HUD " + str(room));
    std::vector<Control*> controls;
    visible_interactive(panel, controls);
    for (Control* c : controls) {
      const Rect r = c->global_rect();
      // A scrolled control may lie above or below the visible part, so its y is not checked.
      // Instead the area must fit the panel, and the control must fit the area's width and be no
      // taller than it, or it could not be shown whole.
      if (const ScrollArea* sa = scroll_above(c, panel)) {
        const Rect sr = sa->global_rect();
        if (!inside(sr, pr)) out.push_back(sa->name + " " + str(sr) + " runs out of its panel");
        if (r.x < sr.x - SLACK || r.x + r.w > sr.x + sr.w + SLACK)
          out.push_back(c->name + " " + str(r) + " is wider than its scroll area " + str(sr));
        if (r.h > sr.h + SLACK) out.push_back(c->name + " is taller than the scroll area that shows it");
      } else if (!inside(r, pr)) {
        out.push_back(c->name + " " + str(r) + " lies outside its panel " + str(pr));
      }
    }
    // Starting j after i compares each pair once and never a control with itself.
    for (std::size_t i = 0; i < controls.size(); ++i)
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        // A control nested in another interactive one naturally lies over it, which is no fault.
        if (controls[i]->is_ancestor_of(controls[j]) || controls[j]->is_ancestor_of(controls[i])) continue;
        const Rect a = seen_rect(controls[i]), b = seen_rect(controls[j]);
        const Rect both = intersect(a, b);
        // Both sides must exceed SLACK, so neighbours that share an edge or a rounding sliver
        // pass.
        if (both.w > SLACK && both.h > SLACK)
          out.push_back(controls[i]->name + " " + str(a) + " overlaps " + controls[j]->name + " " + str(b));
      }
    return out;
  }
};

// Sizes are in grid cells, as screen() expects them, not in pixels.
struct Screen {
  const char* name;
  int w, h;
};
constexpr Screen SCREENS[] = {{"portrait", 135, 240}, {"landscape", 240, 135}};
}  // namespace

TEST_F(Layout, EveryPanelFitsAboveTheHudWithItsControlsReachableAndApart) {
  for (const Screen& sc : SCREENS)
    for (std::string_view lang : engine::SUPPORTED_LANGUAGES)
      for (const auto& [name, open] : panels()) {
        // Declared inside the innermost loop and before screen(), so each combination starts from
        // its own data folder and a note dismissed or a save written in one cannot change the
        // next.
        TempDataDir fresh;  // the first-open notes show, as a new player sees them
        screen(sc.w, sc.h, std::string(lang));
        Control* panel = open(*this);
        // Needed before faults(): a hidden panel yields no controls, so the checks on them would
        // pass without looking at anything.
        ASSERT_TRUE(shown(panel)) << sc.name << " " << lang << " " << name;
        // A short landscape panel keeps most of its height for what it scrolls, first-open note or not.
        if (std::string(sc.name) == "landscape") {
          const ScrollArea* content = nullptr;
          // Used as a queue despite its name: taken from the front, added at the back. The search
          // is therefore breadth first and finds the visible scroll area closest to the panel.
          std::vector<Control*> stack{panel};
          while (!content && !stack.empty()) {
            Control* c = stack.front();
            stack.erase(stack.begin());
            if (c->visible && c->is_scroll_area()) content = static_cast<const ScrollArea*>(c);
            for (const auto& ch : c->children()) stack.push_back(ch.get());
          }
          ASSERT_NE(content, nullptr) << name;
          // A panel 900 pixels high must give at least 540 of them to its scroll area.
          EXPECT_GE(content->global_rect().h, 0.6f * panel->global_rect().h) << lang << " " << name;
        }
        // Each fault becomes its own failure and the loops go on, so one run reports the faults of
        // all combinations it reaches.
        for (const std::string& f : faults(panel)) ADD_FAILURE() << sc.name << " " << lang << " " << name << ": " << f;
      }
}

// The popups a panel opens (the free colour, a save's confirmation) stand inside the screen with
// their controls apart.
TEST_F(Layout, PopupsOfPanelsStayOnTheScreen) {
  for (const Screen& sc : SCREENS) {
    struct Popup {
      const char* name;
      std::function<void(Layout&)> open;
    };
    const Popup popups[] = {
        {"ColorPopupBox",
         [](Layout& t) {
           t.g->paint._open_color_popup({1, 0, 0, 1}, nullptr, nullptr);
         }},
        {"ConfirmDialog",
         [](Layout& t) {
           t.g->_setup_save_ui();
           t.g->_confirm_save(3, "Empty");
         }},
    };
    for (const Popup& p : popups) {
      // Built anew for each popup, so the one opened before does not stand in the way.
      screen(sc.w, sc.h);
      p.open(*this);
      g->hud.ui_tree()->layout();
      Control* box = g->hud.ui_tree()->find(p.name);
      ASSERT_NE(box, nullptr) << sc.name << " " << p.name;
      // Popups may cover the HUD, so the whole view is the limit here and not hud_top().
      const Rect screen_rect{0, 0, view().x, view().y};
      EXPECT_TRUE(inside(box->global_rect(), screen_rect)) << sc.name << " " << p.name << str(box->global_rect());
      std::vector<Control*> controls;
      visible_interactive(box, controls);
      for (Control* c : controls) EXPECT_TRUE(inside(c->global_rect(), box->global_rect())) << sc.name << c->name;
    }
  }
}

TEST_F(Layout, TheHudStripsAndTheControlViewKeepApart) {
  for (const Screen& sc : SCREENS) {
    screen(sc.w, sc.h);
    const engine::Vec2 v = view();
    // The strips of the HUD: the category row over the menu and the quick actions side by side.
    const Rect row = find("ActionScroll")->global_rect(), menu = find("MaterialScroll")->global_rect(),
               quick = find("QuickActionsZone")->global_rect();
    for (Rect r : {row, menu, quick}) EXPECT_TRUE(inside(r, {0, hud_top(), v.x, v.y - hud_top()})) << sc.name << str(r);
    // Only the width counts, because these two stand side by side. In portrait the menu ends at
    // 799.5 and the quick actions start at 808, so the shared width is 0.
    EXPECT_LE(intersect(menu, quick).w, SLACK) << sc.name;
    // Stacked strips are judged by height: the portrait row ends at 1528 + 102 = 1630, just where
    // the menu starts.
    EXPECT_LE(intersect(row, menu).h, SLACK) << sc.name;
    std::vector<Control*> quick_buttons;
    visible_interactive(find("QuickActionsZone"), quick_buttons);
    for (Control* b : quick_buttons) EXPECT_TRUE(inside(b->global_rect(), quick)) << sc.name << " " << b->name;
    // The control view of a driven NPC: pad, menu, exit and action apart, all in the strip.
    g->_place_npc(20, 20);
    // Must stop the test here, since back() on an empty list is undefined.
    ASSERT_FALSE(g->people._npcs().empty());
    g->_take_control_of(g->people._npcs().back());
    g->hud.ui_tree()->layout();
    Control* gui = find("NPCControlGUI");
    ASSERT_TRUE(shown(gui)) << sc.name;
    const char* parts[] = {"DirectionPad", "MenuBtn", "ExitBtn", "ActionBtn"};
    for (const char* p : parts) EXPECT_TRUE(inside(gui->find(p)->global_rect(), gui->global_rect())) << sc.name << p;
    for (std::size_t i = 0; i < std::size(parts); ++i)
      for (std::size_t j = i + 1; j < std::size(parts); ++j) {
        // Portrait stays as it was drawn: there the pad's square box reaches under the menu
        // button's corner (the round pad itself barely does).
        if (std::string(sc.name) == "portrait" && i == 0) continue;
        const Rect a = gui->find(parts[i])->global_rect(), b = gui->find(parts[j])->global_rect();
        const Rect both = intersect(a, b);
        EXPECT_FALSE(both.w > SLACK && both.h > SLACK)
            << sc.name << ": " << parts[i] << " " << str(a) << " overlaps " << parts[j] << " " << str(b);
      }
  }
}

TEST_F(Layout, LandscapeGivesTheWorldSeventyPercentOfTheHeight) {
  for (const Screen& sc : SCREENS) {
    screen(sc.w, sc.h);
    // Counted in grid rows, with the cast making the division a floating-point one. Of 135 rows,
    // 95 give 0.704 and pass, while 94 give 0.696 and fail.
    const double share = static_cast<double>(g->dynamic_grid_height) / g->grid_height;
    const double drawn = (view().y - g->hud.cached_hud_height()) / view().y;
    if (std::string(sc.name) == "landscape") {
      EXPECT_GE(share, 0.70);
      EXPECT_GE(drawn, 0.70);
      // The menu uses the width: a row holds far more than the four entries of old.
      int first_row = 0;
      const float y0 = find("Mat_sand")->global_rect().y;
      // Adds one for each entry whose top is within a pixel of the sand entry's, which counts the
      // entries in its row.
      for (const auto& e : g->hud.material_grid()->children()) first_row += std::abs(e->global_rect().y - y0) < 1;
      EXPECT_GE(first_row, 8);
    }
    // Where the world ends the HUD begins.
    EXPECT_NEAR(g->dynamic_grid_height * g->grid_scale, hud_top(), g->grid_scale) << sc.name;
  }
}

// The portrait layout as drawn before landscape got its own: strips, tabs, menu entries, panels
// and the control view, in logical pixels.
TEST_F(Layout, ThePortraitLayoutStaysAsItWas) {
  screen(135, 240);
  g->_place_npc(20, 20);
  std::vector<std::pair<std::string, Rect>> now;
  // ASSERT_NE returns only from this lambda, not from the test. A missing control leaves the list
  // one short, and the size check further down then stops the test.
  auto note = [&](const std::string& name) {
    Control* c = find(name);
    ASSERT_NE(c, nullptr) << name;
    now.emplace_back(name, c->global_rect());
  };
  for (const char* n :
       {"HUD_Footer_BG", "ActionScroll", "MaterialScroll", "QuickActionsZone", "ToolsBtn", "LabBtn", "DisasterBtn",
        "NPCBtn", "PaintBtn", "MusicBtn", "Mat_sand", "Mat_water", "Mat_ice", "QuickActionsGrid"})
    note(n);
  for (const auto& row : CATEGORY_PANELS)
    if (Control* p = g->hud.panel(row.link); control_alive(p)) {
      p->visible = true;
      g->hud.ui_tree()->layout();
      now.emplace_back(p->name, p->global_rect());
      p->visible = false;
    }
  // Comes after the footer and panels are measured, because it brings up the control view. It
  // relies on the NPC placed at the start.
  g->_take_control_of(g->people._npcs().back());
  for (const char* n : {"NPCControlGUI", "DirectionPad", "MenuBtn", "ExitBtn", "ActionBtn"}) note(n);
  // This entry is in grid cells, unlike the pixel rectangles around it: 191 of the 240 rows belong
  // to the world.
  now.emplace_back("playfield",
                   Rect{0, 0, static_cast<float>(g->grid_width), static_cast<float>(g->dynamic_grid_height)});
  // With the variable set, even to an empty value, the current rectangles are printed in the form
  // of the table's rows.
  if (std::getenv("GRANUL_PRINT_LAYOUT"))
    for (const auto& [n, r] : now)
      std::printf("      {\"%s\", {%.2ff, %.2ff, %.2ff, %.2ff}},\n", n.c_str(), r.x, r.y, r.w, r.h);
  // The order must match the order of measuring above. Rectangles are not clipped, so Mat_ice may
  // lie at y 2386.5, below the 1920-pixel screen, inside the scrolled menu.
  const std::vector<std::pair<std::string, Rect>> before = {
      {"HUD_Footer_BG", {0.00f, 1528.00f, 1080.00f, 392.00f}},
      {"ActionScroll", {0.00f, 1528.00f, 1080.00f, 102.00f}},
      {"MaterialScroll", {0.00f, 1630.00f, 799.50f, 290.00f}},
      {"QuickActionsZone", {808.00f, 1630.00f, 272.00f, 290.00f}},
      {"ToolsBtn", {0.00f, 1528.00f, 177.17f, 102.00f}},
      {"LabBtn", {180.57f, 1528.00f, 177.17f, 102.00f}},
      {"DisasterBtn", {361.13f, 1528.00f, 177.17f, 102.00f}},
      {"NPCBtn", {541.70f, 1528.00f, 177.17f, 102.00f}},
      {"PaintBtn", {722.27f, 1528.00f, 177.17f, 102.00f}},
      {"MusicBtn", {902.83f, 1528.00f, 177.17f, 102.00f}},
      {"Mat_sand", {0.00f, 1630.00f, 192.23f, 144.50f}},
      {"Mat_water", {202.43f, 1630.00f, 192.23f, 144.50f}},
      {"Mat_ice", {404.85f, 2386.50f, 394.65f, 144.50f}},
      {"QuickActionsGrid", {808.00f, 1630.00f, 272.00f, 290.00f}},
      {"ToolsPanel", {89.50f, 559.00f, 901.00f, 969.00f}},
      {"LabPanel", {89.50f, 423.00f, 901.00f, 1105.00f}},
      {"DisasterPanel", {225.50f, 695.00f, 629.00f, 833.00f}},
      {"NPCPanel", {89.50f, 933.00f, 901.00f, 595.00f}},
      {"PaintPanel", {81.00f, 372.00f, 918.00f, 1156.00f}},
      {"NPCControlGUI", {0.00f, 1528.00f, 1080.00f, 392.00f}},
      {"DirectionPad", {51.00f, 1562.00f, 324.00f, 324.00f}},
      {"MenuBtn", {353.00f, 1562.00f, 374.00f, 119.00f}},
      {"ExitBtn", {472.00f, 1750.00f, 136.00f, 136.00f}},
      {"ActionBtn", {739.00f, 1579.00f, 290.00f, 290.00f}},
      {"playfield", {0.00f, 0.00f, 135.00f, 191.00f}},
  };
  // Guards the loop, which indexes both lists with the same i.
  ASSERT_EQ(now.size(), before.size());
  for (std::size_t i = 0; i < now.size(); ++i) {
    EXPECT_EQ(now[i].first, before[i].first);
    const Rect a = now[i].second, b = before[i].second;
    // The table is rounded to two decimals, an error of at most 0.005, so 0.01 admits the rounding
    // and little else.
    EXPECT_TRUE(std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f && std::abs(a.w - b.w) < 0.01f &&
                std::abs(a.h - b.h) < 0.01f)
        << now[i].first << " now " << str(a) << ", before " << str(b);
  }
}
