// The saves alone: this binary links the saves' library, the world's and the engine, nothing
// else of the game; the game around them is a fake of their surroundings, with its own clock
// and frames.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/io/files.h"
#include "engine/io/variant.h"
#include "granul/persistence/saves.h"

using engine::io::Variant;

namespace {

// The game as the saves see it: a small stored world, a picture, frames run by hand.
struct FakeGame : SavesSurroundings {
  // Plain pointers into the fixture: the saves own this fake, while the test has to read the
  // records from outside. The fixture's fields must therefore outlive it.
  std::vector<std::string>* calls;
  std::vector<std::function<void()>>* frames;
  Variant* mapped;
  explicit FakeGame(std::vector<std::string>* c, std::vector<std::function<void()>>* f, Variant* m)
      : calls(c), frames(f), mapped(m) {}

  Variant world_snapshot() const override {
    Variant s;
    s["width"] = 4;
    s["height"] = 3;
    // Twelve cells for a world of 4 by 3. The length must stay width times height if the size is
    // changed.
    s["grid"] = Variant(std::vector<std::int32_t>{0, 1, 1, 0, 2, 2, 2, 2, 7, 7, 7, 7});
    s["npcs"] = Variant::List{};
    return s;
  }
  // Not part of the snapshot above, so finding 12 in a restored world shows that the saves asked
  // for it and stored it themselves.
  int npc_id_counter() const override { return 12; }
  Variant lab_data() const override { return Variant::List{Variant::Map{{"name", Variant("Goo")}}}; }
  bool achievement_menu_unlocked() const override { return true; }
  engine::Image slot_picture() const override {
    engine::Image pic(2, 2);
    for (auto& b : pic.pixels) b = 200;
    return pic;
  }
  void clear_all() override { calls->push_back("clear_all"); }
  void map_world(const Variant& snapshot) override {
    calls->push_back("map_world");
    *mapped = snapshot;
  }
  void restore_lab_data(const Variant&) override { calls->push_back("restore_lab_data"); }
  void set_achievement_menu_unlocked(bool unlocked) override {
    calls->push_back(unlocked ? "menu_unlocked" : "menu_locked");
  }
  void world_loaded() override { calls->push_back("world_loaded"); }
  void saves_finished() override { calls->push_back("saves_finished"); }
  bool grid_ready() const override { return true; }
  bool has_app() const override { return true; }
  // The delay is ignored. The work waits in the list until run_frames calls it, so a test decides
  // when a frame passes.
  void run_after(double, std::function<void()> fn) override { frames->push_back(std::move(fn)); }
  std::string tr(const std::string& key) override { return "<" + key + ">"; }
  ToolSettings tool_settings() const override { return {}; }
  void apply_tool_settings(const ToolSettingsRead&) override {}
  int paint_brush_sizes() const override { return 4; }
};

struct SavesAlone : ::testing::Test {
  std::vector<std::string> calls;
  std::vector<std::function<void()>> frames;
  Variant mapped;
  // Declared last because the fake is given the addresses of the three fields above, and so that
  // it is destroyed before them.
  Saves saves{std::make_unique<FakeGame>(&calls, &frames, &mapped)};

  SavesAlone() {
    // A clock that stands still makes the stored date predictable. It is written day first and
    // without padding, so 18:04 on the second of November reads 2/11/2026 18:4.
    saves._set_save_clock([] {
      engine::platform::LocalDateTime t;
      t.year = 2026, t.month = 11, t.day = 2, t.hour = 18, t.minute = 4;
      return t;
    });
  }
  // The frames the saves asked for, until they ask for none.
  void run_frames() {
    // The list is moved out before it is run because a frame may ask for another, which would
    // otherwise change the vector being walked. The limit of 100 rounds keeps work that asks again
    // forever from hanging the test.
    for (int i = 0; i < 100 && !frames.empty(); ++i) {
      auto now = std::move(frames);
      frames.clear();
      for (auto& f : now) f();
    }
  }
};

}  // namespace

TEST_F(SavesAlone, ASaveGoesThroughTheWriterAndLoadsBackAsTheGameHandedIt) {
  ASSERT_TRUE(saves._save_to_slot(2, "Castle"));
  // The call returns with the save still on its way. It counts as pending until the writer is done
  // and a frame has picked up the result, hence the wait first and the frames after it.
  EXPECT_TRUE(saves._saves_pending());
  saves._wait_for_writer();
  run_frames();
  EXPECT_FALSE(saves._saves_pending());
  EXPECT_EQ(calls, std::vector<std::string>{"saves_finished"});
  EXPECT_TRUE(saves.save_panel_message().empty());

  const SaveSlotData d = saves._get_slot_data(2);
  EXPECT_TRUE(d.filled);
  EXPECT_FALSE(d.damaged);
  EXPECT_EQ(d.name, "Castle");
  EXPECT_EQ(d.date, "2/11/2026 18:4");
  ASSERT_TRUE(d.thumbnail.has_value());
  EXPECT_EQ(d.thumbnail->width, 2);

  // Drops the entry left by the save, so the list below holds the load alone.
  calls.clear();
  ASSERT_TRUE(saves._load_from_slot(2));
  // The order is the point: the old world is cleared before the new one is mapped, and the game
  // hears that the world is loaded only when everything else is back. The menu entry comes from
  // the true that the fake gave when saving.
  EXPECT_EQ(calls, (std::vector<std::string>{"clear_all", "map_world", "restore_lab_data", "menu_unlocked",
                                             "world_loaded"}));
  // The null pointers are never followed, since world_snapshot uses none of them.
  EXPECT_EQ(*mapped.find("grid"), *FakeGame(nullptr, nullptr, nullptr).world_snapshot().find("grid"));
  // The snapshot handed over had no name, so this one was added by the saves.
  EXPECT_EQ(mapped.find("name")->as_string(), "Castle");
}

// A damaged world keeps the name and date its picture recorded when the picture still names
// the world's checksum (the damage lies before it), and shows neither when the file was cut.
TEST_F(SavesAlone, ADamagedSlotIsSummedUpFromItsPictureAndNeverLoads) {
  struct Case {
    const char* name;
    int slot;
    std::function<void(std::string&)> damage;
    bool picture_kept;
  };
  // Exclusive or with a value other than zero is sure to change the byte, and the length stays the
  // same. Cutting the file in half loses its end, where the picture is, so nothing is left to take
  // a name or date from.
  const Case cases[] = {
      {"a byte flipped inside", 5, [](std::string& b) { b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x5A); },
       true},
      {"cut short", 6, [](std::string& b) { b.resize(b.size() / 2); }, false},
  };
  for (const Case& c : cases) {
    // Each case has its own slot, so damage done by one cannot show up in the other.
    ASSERT_TRUE(saves._save_to_slot(c.slot, "Keep")) << c.name;
    saves._wait_for_writer();
    run_frames();
    ASSERT_TRUE(saves._get_slot_data(c.slot).filled) << c.name;  // summed up once while sound
    const std::string file = slot_snapshot_file(c.slot);
    std::string bytes = engine::io::read_data_file(file).value();
    c.damage(bytes);
    // Written past the saves, after they have already summed the slot up as sound. The next
    // question must notice the changed file and not repeat the earlier answer.
    ASSERT_TRUE(engine::io::write_data_file(file, bytes));

    const SaveSlotData d = saves._get_slot_data(c.slot);
    EXPECT_FALSE(d.filled) << c.name;
    EXPECT_TRUE(d.damaged) << c.name;
    EXPECT_EQ(d.thumbnail.has_value(), c.picture_kept) << c.name;
    EXPECT_EQ(d.name, c.picture_kept ? "Keep" : "") << c.name;
    EXPECT_EQ(d.date, c.picture_kept ? "2/11/2026 18:4" : "") << c.name;
    calls.clear();
    EXPECT_FALSE(saves._load_from_slot(c.slot)) << c.name;
    EXPECT_TRUE(calls.empty()) << c.name;  // the world was never cleared
  }
}

TEST_F(SavesAlone, TheAutosaveKeepsTheCounterAndSwitchedOffRemovesTheKeptWorld) {
  ASSERT_TRUE(saves._write_autosave());
  ASSERT_TRUE(saves._restore_autosave());
  // The counter is checked because a restored world that began counting afresh could give a new
  // person an id already in use.
  EXPECT_EQ(mapped.find("npc_id_counter")->as_int(), 12);
  // One call does three things checked below: it removes the kept world, refuses later autosaves
  // and writes the choice to the settings file.
  saves._set_autosave_enabled(false);
  EXPECT_FALSE(engine::io::data_file_exists(AUTOSAVE_FILE));
  EXPECT_FALSE(saves._write_autosave());
  // The fallback is true, so a missing entry fails the check as surely as a wrong one.
  EXPECT_EQ(engine::io::read_json("tools_settings.json").value().value("autosave", true), false);
}
