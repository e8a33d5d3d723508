// Unlocking, achievements.cfg and the event hooks.
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "achievements/achievement_fixture.h"
#include "engine/core/log.h"
#include "granul/disasters/disasters_rig.h"
#include "granul/npc/people_rig.h"
#include "granul/progress/achievement_catalogue.h"
#include "granul/progress/progress.h"

namespace {
// Drives unlocks, saves and reloads on a temporary data folder and compares the state in memory,
// the contents of achievements.cfg and the ids handed to a recording client. The fixture's tests
// call the progress object directly and use fresh_world() as a restart, which rereads the file but
// keeps the list of reported ids. The tests with full_startup step a whole world instead, to cover
// what runs per frame or at start-up. Captured log lines go to this shared vector, which
// LogCapture empties when it begins.
std::vector<std::string> g_log;
struct LogCapture {
  LogCapture() {
    g_log.clear();
    engine::set_log_sink([](std::string_view l) { g_log.emplace_back(l); });
  }
  // Taking the sink away ends the capture but leaves the lines in g_log until the next LogCapture
  // clears them.
  ~LogCapture() { engine::set_log_sink(nullptr); }
  static bool mentions(const std::string& text) {
    for (const auto& l : g_log)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};
}  // namespace

TEST_F(AchievementWorld, TheCatalogueHoldsTheTwentyTwoInMenuOrder) {
  ASSERT_EQ(g->progress._achievements().size(), 22u);
  EXPECT_EQ(g->progress._achievements().front().id, "massive_fight");
  EXPECT_EQ(g->progress._achievements()[5].id, "paint");
  // The file name lacks the last letter of the id, as it does for short_circuit, so a name built
  // from the id would miss the picture.
  EXPECT_EQ(achievement_icon("paint"), "ach_pain.png");
  EXPECT_EQ(achievement_icon("short_circuit"), "ach_short_circui.png");
  EXPECT_EQ(g->progress._achievements()[12].title, "ach_volcano_title");
  EXPECT_EQ(g->progress._achievements()[17].hint(), "ach_alchemist_hint");
  EXPECT_EQ(g->progress._achievements().back().id, "great-bomber");
  for (const auto& a : g->progress._achievements()) {
    // A locked entry starts out as seen, so a new game has nothing unseen; the unlock is what
    // makes an entry unseen.
    EXPECT_TRUE(!a.unlocked && a.seen) << a.id;
    EXPECT_EQ(a.has_discovered, a.id == "wind_master");
    EXPECT_FALSE(achievement_services_id(a.id).empty()) << a.id;
  }
}

TEST_F(AchievementWorld, AnUnlockHappensOnceAndIsReportedOnce) {
  g->progress._unlock_achievement("boom");
  g->progress._unlock_achievement("boom");
  g->progress._unlock_achievement("no_such_achievement");
  EXPECT_TRUE(unlocked("boom"));
  EXPECT_TRUE(g->progress._has_unseen_achievements());
  // Three requests leave one report: the repeat finds the entry already unlocked and the unknown
  // id matches nothing.
  EXPECT_EQ(reported, (std::vector<std::string>{"granul.ach.boom"}));
  EXPECT_EQ(unlocked_count(), 1);
  // The file has it, in catalogue order with what came before.
  g->progress._unlock_achievement("massive_fight");
  auto cfg = engine::io::read_config("achievements.cfg");
  ASSERT_TRUE(cfg.has_value());
  EXPECT_EQ(cfg->get_string_list("progression", "unlocked_ids"), (std::vector<std::string>{"massive_fight", "boom"}));
  EXPECT_EQ(cfg->get_string_list("progression", "seen_ids"), std::vector<std::string>{});
  EXPECT_EQ(cfg->get_bool("progression", "achievements_unlocked_menu"), true);
  EXPECT_EQ(cfg->get_int_list("progression", "ach_data_wind_master"), std::vector<std::int64_t>{});
}

TEST_F(AchievementWorld, WithoutGameServicesUnlocksStayLocal) {
  g->progress._set_game_services(nullptr);
  g->progress._unlock_achievement("god");
  EXPECT_TRUE(unlocked("god"));
  fresh_world();
  EXPECT_TRUE(unlocked("god"));
  // fresh_world() installed the recording client again before loading, so the empty list also
  // shows that reading a stored unlock reports nothing.
  EXPECT_TRUE(reported.empty());
}

TEST_F(AchievementWorld, AnUnlockAskedForOnAWorkerWaitsForTheEndOfTheFrame) {
  std::thread worker([this] { g->progress._unlock_achievement("compositor"); });
  // The join makes sure the request has been made before the checks, so "still locked" means that
  // it is queued, not that the thread is late.
  worker.join();
  EXPECT_FALSE(unlocked("compositor"));
  EXPECT_TRUE(reported.empty());
  w->step();  // the frame ends
  EXPECT_TRUE(unlocked("compositor"));
  EXPECT_EQ(reported, (std::vector<std::string>{"granul.ach.compositor"}));
}

TEST_F(AchievementWorld, UnlockedButUnseenComesBackUnseenAfterARestart) {
  g->progress._unlock_achievement("boom");
  g->progress._unlock_achievement("god");
  g->progress._mark_achievement_seen("god");
  g->progress._save_global_achievements();
  fresh_world();
  EXPECT_TRUE(g->progress._is_achievement_menu_unlocked());
  // The file lists "boom" as unlocked but not as seen, and that difference alone brings it back
  // unseen.
  EXPECT_TRUE(g->progress._find_achievement("boom")->unseen());
  EXPECT_TRUE(g->progress._find_achievement("god")->unlocked);
  EXPECT_FALSE(g->progress._find_achievement("god")->unseen());
  EXPECT_TRUE(g->progress._has_unseen_achievements());
  EXPECT_EQ(unlocked_count(), 2);
}

TEST_F(AchievementWorld, ADamagedOrMistypedFileKeepsWhatCanBeRead) {
  struct Case {
    const char* text;
    // Expected ids stand in catalogue order, whatever the order in the file: "boom" before "god"
    // in the text gives {"god", "boom"}.
    std::vector<std::string> unlocked;
    bool menu;
    const char* logged;  // part of the log line it must leave, or ""
  };
  // Damage costs only the entry it sits in. In the second text 7, "war" and "nope" are dropped
  // while "boom" and "god" stay; in the unclosed list the ids are lost, but the menu flag on the
  // line before it still counts.
  const Case cases[] = {
      // A text is not a list: no id may match a part of it.
      {"[progression]\nunlocked_ids=\"boom god special_boom\"\n", {}, false, "unlocked_ids is not a list"},
      {"[progression]\nunlocked_ids=[\"boom\", 7, \"war\", \"nope\", \"god\"]\n",
       {"god", "boom"},
       false,
       "not ids ignored"},
      {"[progression]\nachievements_unlocked_menu=\"yes\"\nunlocked_ids=[\"boom\"]\n",
       {"boom"},
       false,
       "achievements_unlocked_menu is not a boolean"},
      {"[progression]\nachievements_unlocked_menu=true\n@@@ damaged @@@\nunlocked_ids=[\"paint\"]\n",
       {"paint"},
       true,
       "line 3"},
      {"[progression]\nachievements_unlocked_menu=true\nunlocked_ids=[\"paint\", \"god\"\n", {}, true, "line 3"},
      {"no sections here\n", {}, false, "no [progression] section"},
      {"", {}, false, "no [progression] section"},
  };
  // The cases share one data folder, so each text replaces the last before a world loads it. The
  // capture begins after the write and therefore holds what the load logs.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    write_file(c.text);
    LogCapture log;
    fresh_world();
    std::vector<std::string> got;
    for (const auto& a : g->progress._achievements())
      if (a.unlocked) got.push_back(a.id);
    EXPECT_EQ(got, c.unlocked);
    // The menu flag is read on its own and not derived from the ids: a file that unlocks "boom"
    // without a valid flag leaves the menu locked.
    EXPECT_EQ(g->progress._is_achievement_menu_unlocked(), c.menu);
    EXPECT_TRUE(LogCapture::mentions(c.logged));
  }
}

TEST_F(AchievementWorld, StoredTornadoKindsAreDistinctAndInRange) {
  write_file("[progression]\nach_data_wind_master=[0, 0, 5, -1, 2, \"3\"]\n");
  LogCapture log;
  fresh_world();
  // The second 0 is a duplicate, 5 and -1 are out of range, and "3" is a text and not a number,
  // which leaves 0 and 2.
  EXPECT_EQ(g->progress._find_achievement("wind_master")->discovered, (std::vector<int>{0, 2}));
  EXPECT_TRUE(LogCapture::mentions("ach_data_wind_master"));
  // Kind 1 makes three of the four kinds. Had the text "3" been taken as a number, this would
  // complete the set and unlock.
  g->progress._record_tornado_discovery(1);
  EXPECT_FALSE(unlocked("wind_master"));
}

TEST_F(AchievementWorld, WindMasterCountsEachTornadoKindOnceAndNothingElse) {
  // Valid kinds run from 0 to 3, so 4, -1, 7 and 1000 are ignored, and the repeats of 0 and 1 add
  // nothing.
  for (int kind : {0, 0, 0, 1, 1, 4, -1, 7, 1000}) g->progress._record_tornado_discovery(kind);
  EXPECT_EQ(g->progress._find_achievement("wind_master")->discovered, (std::vector<int>{0, 1}));
  g->progress._record_tornado_discovery(2);
  EXPECT_FALSE(unlocked("wind_master"));
  g->progress._record_tornado_discovery(3);
  EXPECT_TRUE(unlocked("wind_master"));
  EXPECT_EQ(g->progress._find_achievement("wind_master")->discovered, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(AchievementWorld, TornadoKindsAddUpOverSeveralRuns) {
  g->progress._record_tornado_discovery(0);
  g->progress._record_tornado_discovery(1);
  // Nothing is unlocked yet, so the two kinds survive only because a discovery is saved by itself,
  // without waiting for an unlock.
  fresh_world();
  EXPECT_EQ(g->progress._find_achievement("wind_master")->discovered, (std::vector<int>{0, 1}));
  g->progress._record_tornado_discovery(2);
  EXPECT_FALSE(unlocked("wind_master"));
  g->progress._record_tornado_discovery(3);
  EXPECT_TRUE(unlocked("wind_master"));
  EXPECT_EQ(reported, (std::vector<std::string>{"granul.ach.wind_master"}));
}

TEST_F(AchievementWorld, OutsideTheCatalogueNothingChangesOnDisk) {
  // This is the key of a title text, not an id; lookups go by id alone.
  g->progress._unlock_achievement("ach_boom_title");
  g->progress._unlock_achievement("");
  // An ignored request does not save at all, so the file is not even created. An accepted first
  // unlock would have written it and turned the menu on.
  EXPECT_FALSE(engine::io::data_file_exists("achievements.cfg"));
  EXPECT_EQ(unlocked_count(), 0);
  EXPECT_FALSE(g->progress._is_achievement_menu_unlocked());
}

// Taking control of an NPC: 2 s later the control ends and "retro_time" unlocks.
TEST(AchievementRetroTime, ControlEndsTwoSecondsAfterItBeganAndRetroTimeUnlocks) {
  TempDataDir data;
  WorldOptions o;
  o.full_startup = true;
  HeadlessWorld w(o);
  GranulGrid& g = w.grid();
  ASSERT_TRUE(g.is_grid_ready);
  auto npc = std::make_shared<NpcRecord>();
  PeopleRig::npcs(g.people).push_back(npc);
  g.people._set_controlled_npc(npc);
  g.progress._unlock_retro_time_delayed();
  w.step(115);  // 1.92 s
  EXPECT_EQ(g.people.controlled_npc(), npc);
  EXPECT_FALSE(g.progress._is_achievement_unlocked("retro_time"));
  // 125 steps in all are about 2.08 s, just past the delay.
  w.step(10);
  EXPECT_EQ(g.people.controlled_npc(), nullptr);
  EXPECT_TRUE(g.progress._is_achievement_unlocked("retro_time"));
  // Once unlocked, taking control again starts no new delay.
  g.people._set_controlled_npc(npc);
  g.progress._unlock_retro_time_delayed();
  // 200 steps are about 3.3 s, longer than the delay, so a wait started by the second call would
  // have ended the control by now.
  w.step(200);
  EXPECT_EQ(g.people.controlled_npc(), npc);
}

TEST(AchievementRetroTime, TheScanRunsWhilePaused) {
  TempDataDir data;
  WorldOptions o;
  o.full_startup = true;
  HeadlessWorld w(o);
  GranulGrid& g = w.grid();
  ASSERT_TRUE(g.is_grid_ready);
  g.is_paused = true;
  DisastersRig::bomber(g.disasters).bombardero_intensity = 3;
  // Two seconds bring the scan to its start; after that it needs one frame for each step, and the
  // bomber's condition is looked at in step 12.
  w.step(60 * 2 + ACHIEVEMENT_SCAN_STEPS + 2);
  EXPECT_TRUE(g.progress._is_achievement_unlocked("great-bomber"));
}

TEST_F(AchievementWorld, ASaveThatCannotBeWrittenLeavesTheOldFileWhole) {
  g->progress._unlock_achievement("boom");
  const std::string before = data_text("achievements.cfg");
  ASSERT_NE(before.find("boom"), std::string::npos);
  // The save writes beside the file first; stopped there, it fails before touching it.
  engine::io::simulate_crash_before_rename(1);
  g->progress._unlock_achievement("god");
  EXPECT_TRUE(unlocked("god"));  // the game goes on; the write failed quietly (and was logged)
  EXPECT_EQ(data_text("achievements.cfg"), before);
  // "god" was only in memory, so this restart sees the older file, which holds "boom" alone.
  fresh_world();
  EXPECT_TRUE(unlocked("boom"));
}

TEST(AchievementServices, StartUpOpensTheRegisteredClientAndUnlocksReachIt) {
  TempDataDir data;
  // The fake client keeps a pointer to this list, so the list is declared before the worlds and
  // outlives them.
  std::vector<std::string> calls;
  engine::platform::set_game_services_factory([&calls] { return std::make_unique<FakeGameServices>(&calls); });
  WorldOptions o;
  o.full_startup = true;
  {
    HeadlessWorld w(o);
    // The first world has already opened its client, so clearing the factory does not affect it.
    // It makes the second world start with nothing registered.
    engine::platform::set_game_services_factory(nullptr);
    ASSERT_TRUE(w->progress._has_game_services());
    w->progress._unlock_achievement("patient-zero");
    w->progress._unlock_achievement("patient-zero");
    // The service's id is looked up and not just prefixed: the hyphen of "patient-zero" is an
    // underscore here.
    EXPECT_EQ(calls, (std::vector<std::string>{"granul.ach.patient_zero"}));
  }
  HeadlessWorld desktop(o);  // nothing registered: no client, unlocks stay local
  EXPECT_FALSE(desktop->progress._has_game_services());
  desktop->progress._unlock_achievement("god");
  EXPECT_TRUE(desktop->progress._is_achievement_unlocked("god"));
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(AchievementWorld, TheRetroTimeDelayCountsFramesAndRunsOnce) {
  auto npc = add_npc(*g, 0);
  g->people._set_controlled_npc(npc);
  g->progress._unlock_retro_time_delayed();
  g->_advance_progress(1.0);
  g->progress._unlock_retro_time_delayed();  // a second pick meanwhile does not restart the wait
  g->_advance_progress(0.9);
  EXPECT_EQ(g->people.controlled_npc(), npc);
  // 1.0 + 0.9 + 0.2 = 2.1 s since the first call passes the 2 s delay. Had the second call
  // restarted it, only 1.1 s would have gone by and the control would still be held.
  g->_advance_progress(0.2);
  EXPECT_EQ(g->people.controlled_npc(), nullptr);
  EXPECT_TRUE(unlocked("retro_time"));
  EXPECT_EQ(reported, (std::vector<std::string>{"granul.ach.retro_time"}));
}
