// A slot is one checked unit: a damaged world is caught and shown as damaged, a picture shows only
// beside the world it was saved with, and slots written before the checks existed still load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "granul/game/game_snapshot.h"
#include "engine/core/log.h"
#include "engine/io/files.h"
#include "granul/hud/hud.h"
#include "granul/persistence/save_slots.h"
#include "granul/persistence/slot_picture.h"
#include "persistence_fixture.h"
#include "granul/persistence/saves.h"

using engine::io::Variant;
namespace fs = std::filesystem;

namespace {

const fs::path FIXTURES = fs::path(GRANUL_ASSET_DIR) / ".." / "tests" / "granul" / "persistence" / "fixtures";

std::string file_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Written in place, without the atomic replace: the damage a disk or a hand could do.
void put_file(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

void quiet(std::string_view) {}

struct SlotIntegrity : ::testing::Test {
  TempDataDir dir;
  SlotIntegrity() { engine::set_log_sink(quiet); }  // every damaged file is logged; thousands here
  ~SlotIntegrity() override { engine::set_log_sink(nullptr); }
  std::unique_ptr<HeadlessWorld> w = make_world(16, 12);
  GranulGrid& g = w->grid();

  void paint_small_world(std::uint32_t seed) {
    std::mt19937 rng(seed);
    for (int y = 6; y < g.grid_height; ++y)
      for (int x = 0; x < g.grid_width; ++x)
        if (rng() % 3 != 0) g._set_cell(x, y, 1 + static_cast<int>(rng() % 6));
    g.charge_array[cell_index(g, 3, 9)] = 120;
  }
  std::string bytes(const std::string& name) { return file_text(dir.file(name)); }
};

}  // namespace

// Every bit of a small slot's world file, flipped one at a time: the slot either loads exactly the
// world that was saved or is shown as damaged and loads nothing.
TEST_F(SlotIntegrity, EveryFlippedBitOfASlotLoadsTheSavedWorldOrIsReportedDamaged) {
  paint_small_world(5);
  ASSERT_TRUE(g._save_to_slot(1, "beach"));
  const Variant saved = build_world_snapshot(g);
  const std::string good = bytes("save_slot_1.dat");
  ASSERT_LT(good.size(), 2000u);
  g._clear_all();
  g._set_cell(0, 0, 2);  // the world the player has meanwhile
  const Variant meanwhile = build_world_snapshot(g);
  int damaged = 0, same = 0;
  for (std::size_t bit = 0; bit < good.size() * 8; ++bit) {
    std::string flipped = good;
    flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
    put_file(dir.file("save_slot_1.dat"), flipped);
    const SaveSlotData d = g.saves._get_slot_data(1);
    if (g.saves._load_from_slot(1)) {
      ASSERT_TRUE(d.filled) << bit;
      ASSERT_EQ(build_world_snapshot(g), saved) << "bit " << bit << " loaded another world";
      g._clear_all();
      g._set_cell(0, 0, 2);
      ++same;
    } else {
      ASSERT_TRUE(d.damaged) << bit;
      ASSERT_FALSE(d.filled) << bit;
      ASSERT_EQ(build_world_snapshot(g), meanwhile) << bit;
      ++damaged;
    }
  }
  // Most flips are caught; the few that load are in header fields that do not change the content.
  EXPECT_GT(damaged, static_cast<int>(good.size() * 8 * 9 / 10));
  EXPECT_LT(same, static_cast<int>(good.size() * 8 / 10));
}

// The same for the picture: a flipped bit never shows another picture beside the world.
TEST_F(SlotIntegrity, EveryFlippedBitOfAPictureShowsItExactlyOrNotAtAll) {
  paint_small_world(6);
  ASSERT_TRUE(g._save_to_slot(1, "beach"));
  const auto shown = g.saves._get_slot_data(1).thumbnail;
  ASSERT_TRUE(shown.has_value());
  const std::string good = bytes("save_slot_1.png");
  // One bit of every byte (a different one from byte to byte): every chunk and field is reached.
  for (std::size_t at = 0; at < good.size(); ++at) {
    const std::size_t bit = at * 8 + at % 8;
    std::string flipped = good;
    flipped[at] = static_cast<char>(flipped[at] ^ (1 << (at % 8)));
    put_file(dir.file("save_slot_1.png"), flipped);
    const SaveSlotData d = g.saves._get_slot_data(1);
    ASSERT_TRUE(d.filled) << bit;
    if (d.thumbnail) {
      ASSERT_EQ(d.thumbnail->pixels, shown->pixels) << bit;
    }
  }
}

TEST_F(SlotIntegrity, ADamagedSlotKeepsTheNameItsPictureRecordedAndTheOtherSlots) {
  paint_small_world(7);
  ASSERT_TRUE(g._save_to_slot(1, "castle"));
  ASSERT_TRUE(g._save_to_slot(2, "other"));
  std::string world = bytes("save_slot_1.dat");
  // Eight bytes inverted mid-file, not the checksum at the end. (One flipped bit is not enough:
  // some bits of a compressed frame change nothing it decodes to, and the saved date moves the
  // bytes from day to day.)
  for (std::size_t at = world.size() / 2; at < world.size() / 2 + 8; ++at) world[at] = static_cast<char>(~world[at]);
  put_file(dir.file("save_slot_1.dat"), world);
  const SaveSlotData d = g.saves._get_slot_data(1);
  EXPECT_TRUE(d.damaged);
  EXPECT_FALSE(d.filled);
  EXPECT_EQ(d.name, "castle");
  EXPECT_TRUE(d.thumbnail.has_value());
  EXPECT_FALSE(g.saves._load_from_slot(1));
  EXPECT_TRUE(g.saves._get_slot_data(2).filled);
  // Damage in the checksum itself: the picture can no longer be told to belong, so it is not shown.
  world.back() = static_cast<char>(world.back() ^ 1);
  put_file(dir.file("save_slot_1.dat"), world);
  const SaveSlotData e = g.saves._get_slot_data(1);
  EXPECT_TRUE(e.damaged);
  EXPECT_FALSE(e.thumbnail.has_value());
  EXPECT_TRUE(e.name.empty());
}

// What a save cut between the two renames leaves (the new picture, the old world), and a picture
// put beside another world by hand: neither is shown; the world is.
TEST_F(SlotIntegrity, APictureOfAnotherWorldIsNotShown) {
  paint_small_world(8);
  ASSERT_TRUE(g._save_to_slot(1, "old"));
  const std::string old_world = bytes("save_slot_1.dat"), old_picture = bytes("save_slot_1.png");
  g._set_cell(1, 1, 3);
  ASSERT_TRUE(g._save_to_slot(1, "new"));
  const std::string new_picture = bytes("save_slot_1.png");
  put_file(dir.file("save_slot_1.dat"), old_world);
  SaveSlotData d = g.saves._get_slot_data(1);
  EXPECT_EQ(d.name, "old");
  EXPECT_FALSE(d.thumbnail.has_value());
  put_file(dir.file("save_slot_1.png"), old_picture);
  EXPECT_TRUE(g.saves._get_slot_data(1).thumbnail.has_value());
  // A picture whose world is gone, from a first save cut short: not shown either.
  ASSERT_TRUE(engine::io::remove_data_file("save_slot_1.dat"));
  put_file(dir.file("save_slot_1.png"), new_picture);
  d = g.saves._get_slot_data(1);
  EXPECT_FALSE(d.filled);
  EXPECT_FALSE(d.thumbnail.has_value());
}

TEST_F(SlotIntegrity, ASaveWhosePictureCannotBeWrittenFailsAndKeepsTheSlot) {
  paint_small_world(9);
  ASSERT_TRUE(g._save_to_slot(4, "kept"));
  const std::string world = bytes("save_slot_4.dat");
  // A folder (not empty) where the picture goes: it cannot be replaced.
  ASSERT_TRUE(engine::io::remove_data_file("save_slot_4.png"));
  fs::create_directories(dir.file("save_slot_4.png") / "inside");
  g._set_cell(2, 2, 3);
  EXPECT_FALSE(g._save_to_slot(4, "lost"));
  EXPECT_EQ(g.saves.save_panel_message(), g.hud._tr("save_failed"));
  EXPECT_EQ(bytes("save_slot_4.dat"), world);
  EXPECT_EQ(g.saves._get_slot_data(4).name, "kept");
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_FALSE(engine::io::is_temp_file_name(e.path().filename().string())) << e.path();
}

// Files written by the game before the checks existed: the slot loads as it did, its picture shows,
// and the next save gives both files their checks.
TEST_F(SlotIntegrity, ASlotOfTheGameBeforeTheChecksLoadsAndGainsThemOnItsNextSave) {
  const std::string legacy = file_text(FIXTURES / "legacy_save_slot.dat");
  ASSERT_FALSE(legacy.empty());
  ASSERT_FALSE(snapshot_checksum(legacy).has_value());
  put_file(dir.file("save_slot_1.dat"), legacy);
  put_file(dir.file("save_slot_1.png"), file_text(FIXTURES / "legacy_save_slot.png"));
  auto big = make_world(24, 16);
  GranulGrid& h = big->grid();
  const SaveSlotData d = h.saves._get_slot_data(1);
  ASSERT_TRUE(d.filled);
  EXPECT_EQ(d.name, "Legacy beach");
  EXPECT_EQ(d.date, "2/11/2026 18:4");
  EXPECT_TRUE(d.thumbnail.has_value());
  ASSERT_TRUE(h.saves._load_from_slot(1));
  for (int y = 0; y < h.grid_height; ++y)
    for (int x = 0; x < h.grid_width; ++x)
      ASSERT_EQ(cell_id(h._get_cell(x, y)), (x * 7 + y * 3) % 5 < 2 ? 1 + (x + y) % 4 : 0) << x << "," << y;
  ASSERT_TRUE(h._save_to_slot(1, "Legacy beach"));
  const std::string resaved = bytes("save_slot_1.dat");
  ASSERT_TRUE(snapshot_checksum(resaved).has_value());
  const auto record = picture_record(bytes("save_slot_1.png"));
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->world, *snapshot_checksum(resaved));
  EXPECT_EQ(record->name, "Legacy beach");
  EXPECT_TRUE(h.saves._get_slot_data(1).thumbnail.has_value());
}

TEST(SlotPicture, TheRecordRoundTripsAndDamageToItIsRefused) {
  engine::Image img(3, 2);
  std::string png;
  ASSERT_TRUE(engine::encode_png(img, png));
  EXPECT_FALSE(picture_record(png).has_value());
  const SlotPictureRecord r{0xDEADBEEFu, "Sand \xF0\x9F\x8F\x96 \"castle\"", "1/2/2026 3:4"};
  const std::string with = png_with_record(png, r);
  EXPECT_EQ(picture_record(with), r);
  engine::Image back;
  ASSERT_TRUE(engine::decode_png(with, back));
  EXPECT_EQ(back.pixels, img.pixels);
  std::string hurt = with;
  hurt[33 + 8 + 12 + 5 + 10] ^= 4;  // inside the record's text, after the header chunk
  EXPECT_FALSE(picture_record(hurt).has_value());
  EXPECT_TRUE(png_with_record("not a png", r).empty());
}
