// The interface's core alone: this binary links the interface's library, progress's, the world's
// and the engine, nothing else of the game, so an operation of the part that reached past its view
// and hooks into the tools, paint, music or the people would not link.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/loopback_listen.h"
#include "engine/core/frame_clock.h"
#include "engine/core/main_thread_queue.h"
#include "engine/gfx/headless_canvas.h"
#include "engine/io/temp_data_dir.h"
#include "engine/jobs/worker_pool.h"
#include "granul/disasters/disasters.h"
#include "granul/hud/category_panels.h"
#include "granul/hud/hud.h"
#include "granul/npc/people.h"
#include "granul/progress/progress.h"
#include "granul/sim/world.h"

using namespace engine::ui;

namespace {
struct FakeView : HudView {
  engine::Vec2 size{720, 1280};
  std::string lang = "en";
  engine::HeadlessCanvas canvas_;
  const Control* control = nullptr;
  engine::Vec2 viewport_size() const override { return size; }
  const std::string& language() const override { return lang; }
  engine::Canvas& canvas() override { return canvas_; }
  const Control* control_view() const override { return control; }
  int brush_radius() const override { return 2; }
  int selected_material() const override { return 1; }
  int orientation_setting() const override { return 0; }
  bool selecting_npc_to_control() const override { return false; }
};

struct InterfaceAlone : ::testing::Test {
  TempDataDir data;
  engine::FrameClock clock;
  engine::WorkerPool pool{1};
  World world{clock, pool};
  engine::MainThreadQueue queue;
  Progress progress{queue};
  People people{world};
  Disasters disasters{world};
  Hud hud{world, people, disasters, progress, queue};
  FakeView* view = nullptr;
  double now = 0.0;  // the fake clock: the interface's tweens advance only by what step() hands them

  void SetUp() override {
    world._allocate_grid(32, 32);
    auto v = std::make_unique<FakeView>();
    view = v.get();
    hud._connect(std::move(v), HudHooks{});
  }
  // The interface tree with its layer "UI", as the HUD's build leaves it.
  void make_tree() {
    hud.ui_tree() = std::make_unique<UiRoot>();
    hud.ui_tree()->set_viewport_size(view->size);
    hud.ui_root() = hud.ui_tree()->root().add<Control>("UI");
    hud.ui_root()->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  }
  void step_to(double t) {
    for (; now + 1e-9 < t; now += 0.05) hud.ui_tree()->process(0.05);
  }
  Control* toast(int serial) const { return hud.ui_tree()->find("AchievementToast" + std::to_string(serial)); }
};
}  // namespace

TEST_F(InterfaceAlone, ToastsQueueOnTheRowAndEachKeepsItsOwnTimes) {
  make_tree();
  progress._set_achievement_menu_unlocked(true);
  const std::string a = progress._achievements().at(0).id, b = progress._achievements().at(1).id;
  hud._show_achievement_notification(a);
  step_to(0.5);
  hud._show_achievement_notification(b);
  // Each toast waits for the row to scroll to its end (1 s), holds the row until its icon has
  // left the button (0.8 s more), and its layer goes once it has fallen (4.1 s after it began).
  struct At {
    double t;
    bool first, second, held;
  };
  for (At at : {At{0.9, false, false, true}, At{1.2, true, false, true}, At{1.7, true, true, true},
                At{2.1, true, true, true}, At{2.6, true, true, true}, At{3.5, true, true, false},
                At{5.3, false, true, false}, At{5.8, false, false, false}}) {
    step_to(at.t);
    EXPECT_EQ(toast(1) != nullptr, at.first) << at.t;
    EXPECT_EQ(toast(2) != nullptr, at.second) << at.t;
    EXPECT_EQ(hud._category_row_held(), at.held) << at.t;
    // Each layer names its own achievement, in the order they came.
    if (at.first && toast(1)) {
      EXPECT_EQ(toast(1)->get_meta<std::string>("achievement_id", ""), a) << at.t;
    }
    if (at.second && toast(2)) {
      EXPECT_EQ(toast(2)->get_meta<std::string>("achievement_id", ""), b) << at.t;
    }
  }
}

TEST_F(InterfaceAlone, WithoutAnInterfaceTheFirstUnlockStillRevealsTheButtonForTheNextBuild) {
  ASSERT_FALSE(progress._is_achievement_menu_unlocked());
  hud._show_achievement_notification(progress._achievements().at(0).id);
  EXPECT_TRUE(progress._is_achievement_menu_unlocked());
  EXPECT_FALSE(hud._category_row_held());
}

TEST_F(InterfaceAlone, TheCueTableThinsEachActionByItsOwnIntervalOnTheAudioClock) {
  listen::TempDir tmp;
  listen::ManualClock audio_clock;
  for (const char* name : {"explode", "hit", "click"}) listen::write_tone(tmp.dir() + name + ".wav", 440, 0.05);
  auto audio = listen::loopback(tmp.dir());
  audio_clock.install(*audio);
  hud.audio() = audio.get();
  hud._create_sound_players();
  struct Cue {
    const char* action;
    int at_ms;          // on the audio clock, from the first cue
    const char* heard;  // the sound the pool's next player is given, or null
  };
  int t = 0;
  for (Cue c : {Cue{"explosion", 0, "explode"}, Cue{"explosion", 50, nullptr}, Cue{"npc_hit", 50, "hit"},
                Cue{"explosion", 100, "explode"}, Cue{"ui_click", 100, "click"}, Cue{"no_such_action", 200, nullptr}}) {
    audio_clock.advance_ms(c.at_ms - t);
    t = c.at_ms;
    const int before = hud.next_sfx_idx();
    hud._play_action_sound(c.action);
    queue.run_pending();
    if (!c.heard) {
      EXPECT_EQ(hud.next_sfx_idx(), before) << c.action << " at " << c.at_ms;
      continue;
    }
    ASSERT_EQ(hud.next_sfx_idx(), before + 1) << c.action << " at " << c.at_ms;
    const engine::SoundPlayer* p = hud.sfx_pool()[static_cast<std::size_t>(before)];
    ASSERT_TRUE(p->sound());
    EXPECT_EQ(p->sound()->name, c.heard) << c.action;
  }
  hud._create_sound_players();  // the players go before their engine
  hud.audio() = nullptr;
  hud._create_sound_players();
}

TEST_F(InterfaceAlone, AfterALayoutTheHudCoversItsRowsItsOpenPanelsAndTheControlView) {
  make_tree();
  auto* row = hud.ui_root()->add<ScrollArea>("ActionScroll");
  row->set_anchors_preset(AnchorPreset::BOTTOM_WIDE);
  row->set_offsets(0, -392, 0, -332);
  hud.action_scroll() = row;
  auto* tools = hud.ui_root()->add<Panel>("ToolsPanel");
  tools->set_anchors_preset(AnchorPreset::TOP_LEFT);
  tools->set_offsets(0, 0, 300, 300);
  hud.panel(&HudState::tools_panel) = tools;
  auto* save = hud.ui_root()->add<Panel>("SavePanel");
  save->set_anchors_preset(AnchorPreset::TOP_LEFT);
  save->set_offsets(400, 0, 700, 300);
  hud.panel(&HudState::save_panel) = save;
  auto* driven = hud.ui_root()->add<Control>("NPCControlGUI");
  driven->set_anchors_preset(AnchorPreset::TOP_LEFT);
  driven->set_offsets(0, 500, 300, 700);
  view->control = driven;

  struct Where {
    const char* what;
    engine::Vec2 p;
    bool tools_open, covered;
  };
  for (Where w :
       {Where{"the category row", {360, 1280 - 360}, false, true}, Where{"the world", {360, 420}, false, false},
        Where{"a hidden panel", {150, 150}, false, false}, Where{"an open panel", {150, 150}, true, true},
        Where{"the save panel, hidden or not", {550, 150}, false, true},
        Where{"the control view", {150, 600}, false, true}}) {
    tools->visible = w.tools_open;
    save->visible = false;
    EXPECT_EQ(hud._hud_covers(w.p), w.covered) << w.what;
  }
  // The control view counts only while it is shown.
  driven->visible = false;
  EXPECT_FALSE(hud._hud_covers({150, 600}));
  // Nothing is covered before there is an interface.
  hud.ui_tree().reset();
  EXPECT_FALSE(hud._hud_covers({360, 1280 - 360}));
}
