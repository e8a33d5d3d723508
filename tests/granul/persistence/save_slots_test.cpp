/*
 * Exercises save slots below the panel: a world is saved, changed or replaced, loaded again and
 * compared cell by cell or as a whole snapshot. A slot consists of a .dat file with the world and
 * a .png with its picture, and several tests rewrite or remove one of the two to see what the slot
 * then reports. The rule behind the failure cases is that a refused load or an interrupted save
 * leaves both the running world and the stored slot as they were. The fixture's world saves
 * synchronously, so files can be inspected straight after the call.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <zstd.h>

#include "engine/io/files.h"
#include "granul/game/game_snapshot.h"
#include "granul/history/history.h"
#include "granul/lab/lab.h"
#include "granul/persistence/save_slots.h"
#include "granul/persistence/saves.h"
#include "granul/progress/progress.h"
#include "granul/render/cell_composition.h"
#include "granul/render/render_rig.h"
#include "persistence_fixture.h"

using engine::io::Point2i;
using engine::io::Variant;
namespace fs = std::filesystem;

namespace {

// Bytes in a Zstandard frame as the snapshot files hold them, whatever the bytes are.
std::string compress_raw(const std::string& plain) {
  // The buffer starts at the worst-case size and is cut to the length the compressor returns.
  // Going round encode_snapshot() lets a test store a payload that no real snapshot would produce.
  std::string out(ZSTD_compressBound(plain.size()), '\0');
  out.resize(ZSTD_compress(out.data(), out.size(), plain.data(), plain.size(), 1));
  return out;
}

// Member order matters: dir is built first and destroyed last, so the world lives entirely within
// the temporary folder's lifetime, and g refers into w and must follow it.
struct SaveSlots : ::testing::Test {
  TempDataDir dir;
  std::unique_ptr<HeadlessWorld> w = make_world(80, 60);
  GranulGrid& g = w->grid();

  // A missing file reads as "<missing>", so a comparison against earlier contents fails plainly
  // when the file has vanished.
  std::string file_bytes(const std::string& name) { return engine::io::read_data_file(name).value_or("<missing>"); }
  // Subfolders are walked too, so a file written in the wrong place inside the folder shows up.
  // Directory order is unspecified, hence the sort before comparing with a fixed list.
  std::vector<std::string> files_in_dir() {
    std::vector<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(dir.path())) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

}  // namespace

TEST_F(SaveSlots, AnEmptyNameStoresSaveAndTheSlotNumber) {
  ASSERT_TRUE(g._save_to_slot(3, ""));
  const SaveSlotData d = g.saves._get_slot_data(3);
  EXPECT_TRUE(d.filled);
  EXPECT_EQ(d.name, "Save 3");
  EXPECT_TRUE(d.thumbnail.has_value());
  EXPECT_FALSE(g.saves._get_slot_data(4).filled);
}

TEST_F(SaveSlots, TheDateHasNoLeadingZeros) {
  // A fixed clock makes the date predictable. The stored form is day/month/year hour:minute
  // without padding, so 5 March 2025, 09:07 reads "5/3/2025 9:7".
  g.saves._set_save_clock([] {
    engine::platform::LocalDateTime t;
    t.year = 2025, t.month = 3, t.day = 5, t.hour = 9, t.minute = 7;
    return t;
  });
  ASSERT_TRUE(g._save_to_slot(3, "Castle"));
  EXPECT_EQ(g.saves._get_slot_data(3).date, "5/3/2025 9:7");
  EXPECT_EQ(g.saves._get_slot_data(3).name, "Castle");
}

TEST_F(SaveSlots, ASlotSavedWithTheAchievementsMenuLockedLocksItAgain) {
  g.progress._set_achievement_menu_unlocked(false);
  ASSERT_TRUE(g._save_to_slot(1, "locked"));
  // Unlocked again between save and load, so the locked state seen at the end must come from the
  // slot.
  g.progress._set_achievement_menu_unlocked(true);
  ASSERT_TRUE(g.saves._load_from_slot(1));
  EXPECT_FALSE(g.progress._is_achievement_menu_unlocked());
}

TEST_F(SaveSlots, UndoAfterALoadReturnsToEarlierStates) {
  // Only A and B are recorded in the history; C exists in the slot alone. After the load, undo
  // lands on A and not on B, and redo then gives B, so the history still stands at B as if the
  // load had not touched it.
  g.history.save_history_state();  // A: empty
  g._set_cell(5, 5, 2);
  g.history.save_history_state();  // B
  const auto state_b = g.cells;
  g._set_cell(6, 6, 3);
  ASSERT_TRUE(g._save_to_slot(2, "C"));
  const auto state_c = g.cells;
  g._clear_all();
  ASSERT_TRUE(g.saves._load_from_slot(2));
  EXPECT_EQ(g.cells, state_c);
  g.history.undo_history();
  EXPECT_EQ(count_id(g, 0), g.grid_width * g.grid_height);  // A
  g.history.redo_history();
  EXPECT_EQ(g.cells, state_b);
}

TEST_F(SaveSlots, ABusyWorldComesBackExactlyThroughASlot) {
  fill_busy_world(g, 11);
  g.progress._set_achievement_menu_unlocked(true);
  const Variant before = build_world_snapshot(g);
  ASSERT_TRUE(g._save_to_slot(7, "busy"));
  auto other = make_world(80, 60);
  GranulGrid& o = other->grid();
  // The receiving world gets a cell and an id counter of its own: the load has to wipe the first
  // and leave the second alone.
  o._set_cell(1, 1, 2);
  o.people._continue_npc_ids_from(5);
  ASSERT_TRUE(o.saves._load_from_slot(7));
  Variant after = build_world_snapshot(o);
  // The background comes back where it was painted; transparent pixels stay as the cleared world had them.
  const std::vector<std::int32_t> bg_before = *before.find("bg_paint")->int32_array_if();
  const std::vector<std::int32_t> bg_after = *after.find("bg_paint")->int32_array_if();
  // The background follows its own rule and is checked pixel by pixel below. Putting the original
  // back here lets the final comparison cover the rest of the snapshot with one equality.
  after["bg_paint"] = *before.find("bg_paint");
  // The top byte of a stored pixel is its alpha. The cast to unsigned keeps the shift from
  // dragging the sign bit along. A pixel with alpha 0 is expected as 0, because the load clears
  // the world and then skips it.
  for (std::size_t i = 0; i < bg_before.size(); ++i)
    ASSERT_EQ(bg_after[i], (static_cast<std::uint32_t>(bg_before[i]) >> 24) ? bg_before[i] : 0) << i;
  EXPECT_EQ(after, before);
  EXPECT_TRUE(o.progress._is_achievement_menu_unlocked());
  EXPECT_EQ(o.people._npc_id_counter(), 5);  // slots do not carry the counter
}

TEST_F(SaveSlots, ThePictureIsTheHalfSizePlayfieldComposedAsTheScreen) {
  // An odd height shows the rounding: 80 by 51 cells give a picture of 80 / 2 = 40 by 51 / 2 = 25
  // pixels. The picture follows this height, not the full grid height of 60.
  g.dynamic_grid_height = 51;
  g.cells[cell_index(g, 4, 6)] = make_cell(2, 0);    // pixel (2, 3): the material colour
  g.cells[cell_index(g, 10, 10)] = make_cell(2, 1);  // pixel (5, 5): its second colour
  // With no paint colour set, a cell of variant 1 must fall back on the palette's second row.
  g.cell_paint_colors[cell_index(g, 10, 10)] = 0;
  g.cells[cell_index(g, 20, 20)] = make_cell(2, 2);
  g.cell_paint_colors[cell_index(g, 20, 20)] = static_cast<std::int32_t>(0xFF112233u);  // pixel (10, 10): paint
  g.paint._make_background();
  PaintRig::background(g.paint).at(0, 0)[0] = 200;  // pixel (0, 0): the background
  PaintRig::background(g.paint).at(0, 0)[3] = 255;
  std::vector<std::uint8_t>& frame = RenderRig::state(g.render).frame_bytes;
  frame.assign(g.cells.size() * 4, 0);
  // Cell (30, 30) would land on pixel (15, 15), which is expected to stay fully transparent below.
  frame[cell_index(g, 30, 30) * 4 + 2] = 1;  // a spark in the frame image is left out
  frame[cell_index(g, 30, 30) * 4 + 3] = 255;
  const engine::Image pic = g._compose_slot_picture();
  ASSERT_EQ(pic.width, 40);
  ASSERT_EQ(pic.height, 25);
  std::vector<std::uint8_t> palette;
  build_palette_bytes(g, palette);
  auto expect_px = [&](int tx, int ty, Rgba8 want) {
    const std::uint8_t* p = pic.at(tx, ty);
    EXPECT_EQ((Rgba8{p[0], p[1], p[2], p[3]}), want) << tx << "," << ty;
  };
  // The palette is laid out in rows of MATERIAL_COUNT entries of four bytes, with the cell's
  // variant choosing the row: variant 1 of material 2 starts at (MATERIAL_COUNT + 2) * 4.
  auto colour = [&](int row, int id) {
    const std::size_t at = (static_cast<std::size_t>(row) * MATERIAL_COUNT + id) * 4;
    return Rgba8{palette[at], palette[at + 1], palette[at + 2], palette[at + 3]};
  };
  expect_px(2, 3, colour(0, 2));
  expect_px(5, 5, colour(1, 2));
  // A paint word keeps red in its lowest byte, so 0xFF112233 comes out as red 0x33, green 0x22,
  // blue 0x11 and alpha 0xFF.
  expect_px(10, 10, (Rgba8{0x33, 0x22, 0x11, 0xFF}));
  expect_px(0, 0, (Rgba8{200, 0, 0, 255}));
  expect_px(15, 15, (Rgba8{0, 0, 0, 0}));
}

// Each way a slot file can be damaged: the slot shows as damaged (its picture, saved with another
// world, is not shown), loading it does nothing, the world and the other slots are untouched.
TEST_F(SaveSlots, DamagedSnapshotFilesLeaveTheWorldAndTheOtherSlotsIntact) {
  g._set_cell(3, 3, 2);
  ASSERT_TRUE(g._save_to_slot(1, "good"));
  ASSERT_TRUE(g._save_to_slot(2, "will be damaged"));
  // Slot 1 was saved before this, so it holds the small world without NPCs. The busy world
  // supplies NPCs and filled arrays for the cases below to spoil.
  fill_busy_world(g, 3);
  const Variant world_before = build_world_snapshot(g);
  const Variant good = build_world_snapshot(g);
  const std::string good_bytes = encode_snapshot(good);
  const std::size_t n = static_cast<std::size_t>(g.grid_width) * g.grid_height;

  // Each case changes a fresh copy of the good snapshot, so it carries exactly one fault and does
  // not depend on the cases before it. The result is a properly compressed file whose content
  // alone is wrong.
  auto with = [&](auto change) {
    Variant v = good;
    change(v);
    return encode_snapshot(v);
  };
  // A value whose binary form claims 2^31 array entries, compressed as a real file would be.
  std::string huge_array = std::string("GVAR\x01\x09\x01\x00\x00\x00\x04\x00\x00\x00grid\x06\xFF\xFF\xFF\x7F", 24);
  // The text in what is printed with each failed check, since the cases share one loop.
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::vector<Case> cases = {
      {"truncated", good_bytes.substr(0, good_bytes.size() / 2)},
      {"not compressed", "just some text"},
      {"empty file", ""},
      {"not a map", encode_snapshot(Variant(Variant::List{1, 2}))},
      {"width is text", with([](Variant& v) { v["width"] = "80"; })},
      {"width too large", with([](Variant& v) { v["width"] = 5000; })},
      {"height zero", with([](Variant& v) { v["height"] = 0; })},
      {"height without width", with([](Variant& v) { v.map_if()->erase("width"); })},
      {"huge array claim", compress_raw(huge_array)},
      {"short grid", with([&](Variant& v) { v.find("grid")->int32_array_if()->pop_back(); })},
      {"short bg_paint", with([&](Variant& v) { v["bg_paint"] = std::vector<std::int32_t>(n - 1, 0); })},
      {"charge of 64 bits", with([&](Variant& v) { v["charge"] = std::vector<std::int64_t>(n, 0); })},
      {"tags of 32 bits", with([&](Variant& v) { v["tags"] = std::vector<std::int32_t>(n, 0); })},
      {"material id 2048", with([](Variant& v) { (*v.find("grid")->int32_array_if())[5] = make_cell(2048, 0); })},
      {"variant 3", with([](Variant& v) { (*v.find("grid")->int32_array_if())[5] = make_cell(1, 3); })},
      {"bits 16-23 set", with([](Variant& v) { (*v.find("grid")->int32_array_if())[5] = 1 | (1 << 16); })},
      {"npcs not a list", with([](Variant& v) { v["npcs"] = 3; })},
      {"npc pos of reals", with([](Variant& v) { (*v.find("npcs")->list_if())[0]["pos"] = 4.5; })},
      {"npc unknown kind", with([](Variant& v) { (*v.find("npcs")->list_if())[0]["type"] = "dragon"; })},
      {"npc hp as text", with([](Variant& v) { (*v.find("npcs")->list_if())[0]["hp"] = "lots"; })},
      {"name not text", with([](Variant& v) { v["name"] = 12; })},
      {"lab data not a list", with([](Variant& v) { v["lab_data"] = Variant::Map{}; })},
      {"ach_unlocked not a bool", with([](Variant& v) { v["ach_unlocked"] = 1; })},
  };
  const std::string picture_before = file_bytes("save_slot_2.png");
  for (const Case& c : cases) {
    // Written straight to the data file, past the saving code, so the picture beside it remains
    // the one from the earlier save.
    ASSERT_TRUE(engine::io::write_data_file("save_slot_2.dat", c.bytes)) << c.what;
    EXPECT_FALSE(g.saves._load_from_slot(2)) << c.what;
    // Checked after every case, not once at the end: a load that rejects a file halfway through
    // must not already have changed cells, NPCs or settings.
    EXPECT_EQ(build_world_snapshot(g), world_before) << c.what;
    const SaveSlotData d = g.saves._get_slot_data(2);
    EXPECT_FALSE(d.filled) << c.what;
    EXPECT_TRUE(d.damaged) << c.what;
    EXPECT_FALSE(d.thumbnail.has_value()) << c.what;
    EXPECT_TRUE(g.saves._get_slot_data(1).filled) << c.what;
  }
  EXPECT_EQ(file_bytes("save_slot_2.png"), picture_before);
  // Slot 1 still loads after all the refusals, and loading it removes the NPCs of the busy world.
  ASSERT_TRUE(g.saves._load_from_slot(1));
  EXPECT_EQ(cell_id(g._get_cell(3, 3)), 2);
  EXPECT_TRUE(g.people._npcs().empty());
}

TEST_F(SaveSlots, ASaveInterruptedBeforeTheRenameLeavesTheOldSlotLoadableAndSaysSo) {
  g._set_cell(2, 2, 2);
  ASSERT_TRUE(g._save_to_slot(5, "old world"));
  const std::string old_picture = file_bytes("save_slot_5.png");
  g._clear_all();
  // The two worlds differ in both marked cells, so the checks after the load can tell the old
  // world from the new one and from a mixture.
  g._set_cell(7, 7, 3);
  engine::io::simulate_crash_before_rename(1);
  // Without the writer thread the failure is returned directly by the call, besides being left as
  // a panel message.
  EXPECT_FALSE(g._save_to_slot(5, "new world"));
  EXPECT_FALSE(g.saves.save_panel_message().empty());
  // The picture still shows the world the slot holds.
  EXPECT_EQ(file_bytes("save_slot_5.png"), old_picture);
  EXPECT_EQ(g.saves._get_slot_data(5).name, "old world");
  ASSERT_TRUE(g.saves._load_from_slot(5));
  EXPECT_EQ(cell_id(g._get_cell(2, 2)), 2);
  EXPECT_EQ(cell_id(g._get_cell(7, 7)), 0);
  // The next save goes through and clears the message.
  ASSERT_TRUE(g._save_to_slot(5, "again"));
  EXPECT_TRUE(g.saves.save_panel_message().empty());
  EXPECT_EQ(g.saves._get_slot_data(5).name, "again");
}

TEST_F(SaveSlots, TheTypedNameNeverBecomesPartOfAPath) {
  // All the names go to slot 4, so the last one is the name that remains. It must be kept exactly
  // as typed, backslash included.
  for (const char* name : {"../../escape", "a/b", "/etc/passwd", "save_slot_9", "con\\x"})
    ASSERT_TRUE(g._save_to_slot(4, name)) << name;
  EXPECT_EQ(g.saves._get_slot_data(4).name, "con\\x");
  // The exact list also proves that no temporary file and no save_slot_9 was left behind by the
  // five saves.
  EXPECT_EQ(files_in_dir(), (std::vector<std::string>{"save_slot_4.dat", "save_slot_4.png"}));
  EXPECT_FALSE(fs::exists(dir.path().parent_path() / "escape"));
  // Valid slots run from 1 to 10. Numbers just outside the range are refused for saving, and a
  // negative one for loading.
  EXPECT_FALSE(g._save_to_slot(0, "x"));
  EXPECT_FALSE(g._save_to_slot(11, "x"));
  EXPECT_FALSE(g.saves._load_from_slot(-1));
}

// A picture of the game before pictures named their world still shows on its own; one that names
// a world no longer there does not.
TEST_F(SaveSlots, APictureWithoutASnapshotLeavesTheSlotEmpty) {
  ASSERT_TRUE(g._save_to_slot(6, "x"));
  // The picture left behind still names the world that has just been removed, so it is not shown,
  // and a missing world counts as an empty slot, not a damaged one.
  ASSERT_TRUE(engine::io::remove_data_file("save_slot_6.dat"));
  SaveSlotData d = g.saves._get_slot_data(6);
  EXPECT_FALSE(d.filled);
  EXPECT_FALSE(d.damaged);
  EXPECT_FALSE(d.thumbnail.has_value());
  std::string plain_png;
  // Encoded without the record that ties a picture to its world, so nothing contradicts showing
  // it. The slot still does not count as filled and cannot be loaded.
  ASSERT_TRUE(engine::encode_png(g._compose_slot_picture(), plain_png));
  ASSERT_TRUE(engine::io::write_data_file("save_slot_6.png", plain_png));
  d = g.saves._get_slot_data(6);
  EXPECT_FALSE(d.filled);
  EXPECT_TRUE(d.thumbnail.has_value());
  EXPECT_FALSE(g.saves._load_from_slot(6));
  ASSERT_TRUE(engine::io::write_data_file("save_slot_6.png", "not a png"));
  EXPECT_FALSE(g.saves._get_slot_data(6).thumbnail.has_value());
}

// The lab's three slots travel with a save slot and come back when it is loaded.
TEST_F(SaveSlots, TheLabSlotsComeBackWithTheSlot) {
  // A reference into the live lab data: the edits before and after the save act on the same slot.
  LabSlot& lab = g.lab.lab_custom_data()[1];
  lab.name = "Goo";
  lab.c1 = Color{1.0f, 0.0f, 1.0f, 1.0f};
  lab.mix = 2;
  lab.grav = 3;
  lab.state = 1;
  lab.tags = {"FLAMMABLE"};
  ASSERT_TRUE(g._save_to_slot(8, "lab"));
  // Reads the file itself to show that all three lab slots are stored, although only the second
  // one was edited.
  const Variant stored = engine::io::decompress_variant(*engine::io::read_data_file("save_slot_8.dat")).value();
  ASSERT_EQ(stored.find("lab_data")->size(), 3u);
  lab.name = "Other";
  lab.mix = 0;
  lab.tags.clear();
  ASSERT_TRUE(g.saves._load_from_slot(8));
  // The slot is fetched anew for each check, so the test does not rely on the old reference
  // surviving a load that may replace the data.
  EXPECT_EQ(g.lab.lab_custom_data()[1].name, "Goo");
  EXPECT_EQ(g.lab.lab_custom_data()[1].mix, 2);
  EXPECT_EQ(g.lab.lab_custom_data()[1].grav, 3);
  EXPECT_EQ(g.lab.lab_custom_data()[1].state, 1);
  EXPECT_EQ(g.lab.lab_custom_data()[1].tags, std::set<std::string>{"FLAMMABLE"});
  EXPECT_FLOAT_EQ(g.lab.lab_custom_data()[1].c1.b, 1.0f);
}
