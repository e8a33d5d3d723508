// World files and links: what goes out comes back cell for cell, and nothing from outside that
// is damaged, foreign or too large touches the world.
#include "granul/game/game_snapshot.h"
#include "granul/share/world_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "engine/io/files.h"
#include "granul/game/demo_scene.h"
#include "granul/history/history.h"
#include "granul/hud/hud.h"
#include "granul/npc/npc_record_io.h"
#include "granul/persistence/save_slots.h"
#include "granul/share/share.h"
#include "persistence/persistence_fixture.h"
#include "test_temp_dirs.h"

using engine::io::Variant;

namespace {

// What the tests compare of a world. The defaulted equality takes in every field, so it suits a
// world that must not have changed at all. After a round trip the background and the NPC records
// are compared by looser rules instead.
struct WorldState {
  CellArray<std::int32_t> cells, charge, paint;
  CellArray<std::int64_t> tags;
  std::vector<std::uint8_t> background;
  std::vector<Variant> npcs;
  bool operator==(const WorldState&) const = default;
};

// Everything is copied out by value, so a state taken before an import stays as it was while the
// grid changes. NPCs become their saved records, since comparing the references would not compare
// what they hold.
WorldState state_of(const GranulGrid& g) {
  WorldState s{g.cells, g.charge_array, g.cell_paint_colors, g.tags_array, g.paint.background_img().pixels, {}};
  for (const NpcRef& n : g.people._npcs()) s.npcs.push_back(npc_to_variant(*n));
  return s;
}

// Two worlds of equal size but different seeds. Order of declaration matters: the folder is made
// before the worlds and removed after them, and each reference can only bind once its world
// exists.
struct WorldFiles : ::testing::Test {
  TempDataDir dir;
  std::unique_ptr<HeadlessWorld> from_w = make_world(48, 36, -1, 3, 1);
  std::unique_ptr<HeadlessWorld> to_w = make_world(48, 36, -1, 4, 1);
  GranulGrid& from = from_w->grid();
  GranulGrid& to = to_w->grid();
};

}  // namespace

TEST_F(WorldFiles, ExportThenImportGivesTheSameWorldCellForCellWithItsNpcs) {
  fill_busy_world(from, 11);
  const std::string bytes = from._export_world_bytes();
  // Fourteen characters and the line end make 15 bytes, with the version digit at offset 13. The
  // damage test below builds its offsets on this.
  ASSERT_EQ(bytes.substr(0, 15), "GRANUL WORLD 1\n");
  ASSERT_TRUE(to.share._import_world_bytes(bytes));  // an empty world opens it without asking
  const WorldState a = state_of(from), b = state_of(to);
  EXPECT_TRUE(a.cells == b.cells && a.charge == b.charge && a.tags == b.tags && a.paint == b.paint);
  // Background pixels with no alpha are nothing: only what shows is carried.
  for (std::size_t i = 0; i < a.background.size(); i += 4) {
    // A pixel is four bytes with alpha last, so pixel 2 starts at 8 and its alpha is at 11. Alpha
    // must match everywhere, while the colour bytes count only where alpha is not zero.
    const bool shows = a.background[i + 3] != 0;
    EXPECT_EQ(b.background[i + 3], a.background[i + 3]);
    if (shows) {
      EXPECT_TRUE(std::equal(&a.background[i], &a.background[i + 4], &b.background[i])) << i;
    }
  }
  // Stops the test here on a wrong count, because the loop below indexes the records.
  ASSERT_EQ(b.npcs.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(b.npcs[i].find("type")->as_string(), a.npcs[i].find("type")->as_string());
    EXPECT_EQ(b.npcs[i].find("pos")->as_point(), a.npcs[i].find("pos")->as_point());
    EXPECT_EQ(b.npcs[i].find("hp")->as_real(), a.npcs[i].find("hp")->as_real());
    EXPECT_EQ(b.npcs[i].find("current_emoji")->as_string(), a.npcs[i].find("current_emoji")->as_string());
  }
  // The file carries its picture: the save slots' half-size one.
  ShareError e;
  // Decoding the same bytes directly gives access to the picture, which the import does not hand
  // back. The 48 by 36 world halves to 24 by 18.
  auto file = decode_world_file(bytes, &e, nullptr);
  ASSERT_TRUE(file);
  engine::Image pic;
  ASSERT_TRUE(engine::decode_png(file->picture_png, pic));
  EXPECT_EQ(pic.width, 24);
  EXPECT_EQ(pic.height, 18);
}

TEST_F(WorldFiles, ASlotExportsAsTheWorldItHolds) {
  fill_busy_world(from, 5);
  ASSERT_TRUE(from._save_to_slot(2, "Tower"));
  EXPECT_TRUE(from._export_slot_bytes(3).empty());  // an empty slot has nothing to export
  const std::string bytes = from._export_slot_bytes(2);
  ASSERT_TRUE(to.share._import_world_bytes(bytes));
  EXPECT_EQ(to.cells, from.cells);
  EXPECT_EQ(to.people._npcs().size(), 3u);
}

TEST_F(WorldFiles, AWorldOverThePlayersOwnWaitsForYesAndUndoBringsTheirCellsBack) {
  fill_busy_world(from, 7);
  const std::string bytes = from._export_world_bytes();
  // One cell is enough for the world to count as the player's, which makes the import wait. The
  // history state saved next is what the undo at the end returns to.
  to._set_cell(10, 10, 1);
  to.history.save_history_state();
  const auto mine = to.cells;

  ASSERT_TRUE(to.share._import_world_bytes(bytes));
  EXPECT_TRUE(to.share._import_waiting());
  EXPECT_EQ(to.cells, mine);  // nothing replaced before the answer
  to.share._answer_import(false);
  EXPECT_EQ(to.cells, mine);
  EXPECT_FALSE(to.share._import_waiting());

  // The refusal ended the wait, so the file has to be handed in again before a yes can open it.
  ASSERT_TRUE(to.share._import_world_bytes(bytes));
  to.share._answer_import(true);
  EXPECT_EQ(to.cells, from.cells);
  // A single undo takes back the whole import and a single redo brings it back, however many cells
  // it replaced.
  to.history.undo_history();
  EXPECT_EQ(to.cells, mine);
  to.history.redo_history();
  EXPECT_EQ(to.cells, from.cells);
}

TEST_F(WorldFiles, DamagedForeignAndOversizedFilesSayWhyAndKeepTheWorld) {
  fill_busy_world(from, 9);
  const std::string good = from._export_world_bytes();
  // The target holds content, so a file wrongly accepted would wait for an answer instead of
  // opening. That is why each case checks the waiting flag, and the cells are compared at the end.
  fill_busy_world(to, 21);
  const WorldState before = state_of(to);
  // A language is chosen and the texts refreshed first, so that the messages compared below are
  // translations and not bare keys.
  to.current_language = "en";
  to.hud._refresh_ui_text();

  // Overwrites bytes in place, so the length and everything after the chosen field stay as in the
  // good file and only that field can be the cause of the refusal.
  auto with = [&](std::size_t at, std::string_view put) {
    std::string s = good;
    s.replace(at, put.size(), put);
    return s;
  };
  // Low byte first: 4000 is 0x0FA0 and becomes A0 0F.
  auto u16 = [](int v) { return std::string{static_cast<char>(v & 255), static_cast<char>(v >> 8)}; };
  // Width is at 15, height at 17, the world's length at 19, and its bytes start at 23.
  const std::size_t world_at = 15 + 4 + 4;  // header line, size, world length
  std::string png;
  engine::encode_png(engine::Image(2, 2), png);
  struct Case {
    const char* what;
    std::string bytes;
    ShareError error;
  };
  // Each entry damages one thing and names the error expected for it. The size pair of 2000 by
  // 2000 asks for 4,000,000 cells. Strings with zero bytes are given their length explicitly, or
  // they would end at the first zero.
  std::vector<Case> cases = {
      {"empty", "", ShareError::NotAWorld},
      {"a picture", png, ShareError::NotAWorld},
      {"a save slot's bare snapshot", encode_snapshot(build_world_snapshot(from)), ShareError::NotAWorld},
      {"a newer version", with(13, "7"), ShareError::NewerVersion},
      {"version 0", with(13, "0"), ShareError::Damaged},
      {"a version that is not a number", with(13, "x"), ShareError::Damaged},
      {"no line end", good.substr(0, 14), ShareError::Damaged},
      {"a size over the side limit", with(15, u16(4000)), ShareError::TooLarge},
      {"a size over the cell limit", with(15, u16(2000) + u16(2000)), ShareError::TooLarge},
      {"a zero size", with(15, u16(0)), ShareError::Damaged},
      {"a size the world does not have", with(15, u16(47)), ShareError::Damaged},
      {"a world length past the end", with(19, std::string("\xff\xff\xff\x00", 4)), ShareError::Damaged},
      {"a flipped byte in the world", with(world_at + 40, "\x5a\xa5\x5a"), ShareError::Damaged},
      {"bytes after the picture", good + "x", ShareError::Damaged},
      {"too large a file", good + std::string(MAX_WORLD_FILE_BYTES, '\0'), ShareError::TooLarge},
  };
  // The picture's length field sits right after the world.
  {
    ShareError e;
    auto file = decode_world_file(good, &e, nullptr);
    ASSERT_TRUE(file);
    // The picture is the last thing in the file and its four length bytes come just before it, so
    // the place is counted back from the end. This needs the good file decoded first to learn the
    // picture's size.
    const std::size_t picture_len_at = good.size() - file->picture_png.size() - 4;
    cases.push_back({"a picture length over the limit", with(picture_len_at, std::string("\x00\x00\x00\x7f", 4)),
                     ShareError::TooLarge});
    cases.push_back({"a picture cut short", good.substr(0, good.size() - 3), ShareError::Damaged});
  }
  // Every cut of the header and the world's first bytes.
  for (std::size_t n : {5u, 14u, 15u, 17u, 19u, 21u, 30u, 200u})
    cases.push_back({"cut short", good.substr(0, n), n < 13 ? ShareError::NotAWorld : ShareError::Damaged});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts as no error, so a refusal that forgets to set one fails the comparison.
    ShareError e = ShareError::None;
    std::string reason;
    EXPECT_FALSE(decode_world_file(c.bytes, &e, &reason));
    EXPECT_EQ(e, c.error);
    EXPECT_FALSE(reason.empty());
    to.share._show_share_notice("");  // forget the last line said
    EXPECT_FALSE(to.share._import_world_bytes(c.bytes));
    EXPECT_EQ(to.share._share_message(), to.hud._tr(share_message_key(c.error)));
    EXPECT_NE(to.share._share_message(), share_message_key(c.error));  // a translated text, not the key
    EXPECT_FALSE(to.share._import_waiting());
  }
  EXPECT_TRUE(state_of(to) == before);
}

TEST_F(WorldFiles, AFileOnDiskIsReadWithinItsLimit) {
  fill_busy_world(from, 2);
  const auto folder = test_temp_dir("world_files");
  const std::string path = (folder / "castle.granul").string();
  std::ofstream(path, std::ios::binary) << from._export_world_bytes();
  EXPECT_TRUE(to.share._import_world_path(path));
  EXPECT_EQ(to.cells, from.cells);
  // Emptied so that the last check can show that none of the refused files left anything behind.
  to._clear_all();
  EXPECT_FALSE(to.share._import_world_path((folder / "missing.granul").string()));
  EXPECT_FALSE(to.share._import_world_path(folder.string()));  // a folder is not read
  EXPECT_EQ(to.share._share_message(), to.hud._tr("share_unreadable"));
  const std::string huge = (folder / "huge.granul").string();
  // The opening line is valid, so the size is what gets the file refused.
  std::ofstream(huge) << "GRANUL WORLD 1\n";
  std::filesystem::resize_file(huge, MAX_WORLD_FILE_BYTES + 1);  // sparse: costs no disk
  EXPECT_FALSE(to.share._import_world_path(huge));
  EXPECT_EQ(to.share._share_message(), to.hud._tr("share_too_large"));
  EXPECT_FALSE(to._world_has_content());
}

TEST(WorldLinks, Base64urlRoundTripsAnyBytesAndRefusesOthers) {
  std::mt19937 rng(5);
  // Lengths 0 to 69 cover every remainder by three, and so every shape of the last group of
  // characters.
  for (std::size_t n = 0; n < 70; ++n) {
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    const std::string text = base64url_encode(bytes);
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    EXPECT_EQ(base64url_decode(text), bytes);
  }
  // Seven bytes give ten characters without padding. The six low bits of "?" are all ones, value
  // 63, which is "_" here and "/" in plain base64.
  EXPECT_EQ(base64url_encode("hello?>"), "aGVsbG8_Pg");
  // A lone character holds only six bits, less than a byte. The next three contain a sign outside
  // the alphabet. The last two leave spare bits that are not zero: "h" is 33, or 100001, and its
  // low four bits belong to no byte.
  for (const char* bad : {"a", "ab=c", "aGVsbG8/Pg", "aGVsbG8 Pg", "aGVsbG9", "Zh"})
    EXPECT_FALSE(base64url_decode(bad)) << bad;
}

TEST_F(WorldFiles, ALinkCarriesTheWorldAndTheDemoOnAPhoneFits) {
  auto phone = make_world(135, 191, 142, 8, 1);
  GranulGrid& p = phone->grid();
  paint_demo_scene(p);
  phone->step(120);  // the scene moving: water spread, fire burning, NPCs about
  const std::string link = p.share._share_link();
  ASSERT_FALSE(link.empty());
  std::printf("the demo's link on a phone: %zu characters\n", link.size());
  EXPECT_EQ(link.rfind(GRANUL_SHARE_PAGE_URL, 0), 0u);
  EXPECT_LT(link.size(), 16u * 1024u) << "the demo's link: " << link.size() << " characters";
  auto other = make_world(135, 191, 142, 9, 1);
  ASSERT_TRUE(other->grid().share._import_world_link(link));
  EXPECT_EQ(other->grid().cells, p.cells);

  // A link whose text is damaged says so; one holding a damaged world too.
  ShareError e;
  // The text after the marker is a single character, which no encoding yields; the next link has
  // no marker at all.
  EXPECT_FALSE(world_file_from_link("https://x/#w=a", &e));
  EXPECT_EQ(e, ShareError::Damaged);
  EXPECT_FALSE(world_file_from_link("https://x/#nothing", &e));
  EXPECT_EQ(e, ShareError::NotAWorld);
  EXPECT_FALSE(world_file_from_link("#w=" + std::string(MAX_LINK_CHARS + 4, 'A'), &e));
  EXPECT_EQ(e, ShareError::TooLarge);
  std::string broken = link;
  // The replacement always differs from what was there and stays in the alphabet, so the text
  // still decodes and the damage has to be noticed in the bytes it carries.
  broken[broken.size() / 2] = broken[broken.size() / 2] == 'A' ? 'B' : 'A';
  EXPECT_FALSE(other->grid().share._import_world_link(broken));
  EXPECT_EQ(other->grid().cells, p.cells);
  // A world too large for a link gives none.
  auto big = make_world(1024, 1024, -1, 1, 1);
  fill_busy_world(big->grid(), 1);
  EXPECT_TRUE(big->grid().share._share_link().empty());
}

TEST(WorldLinks, TheFuzzSeedsStillOpen) {
  const std::string seeds = std::string(GRANUL_ASSET_DIR) + "/../fuzz/corpus/share/";
  for (const char* name : {"world_file", "link", "after_header"}) {
    auto bytes = engine::io::read_file_path(seeds + name);
    ASSERT_TRUE(bytes && bytes->size() > 1) << name;
    // The first byte picks the door, as in the fuzz target.
    std::string body = bytes->substr(1);
    ShareError e;
    // A link that fails to open becomes an empty body, which the decode below then refuses, so the
    // test fails under the seed's name.
    if ((*bytes)[0] == 1) body = world_file_from_link(body, &e).value_or("");
    if ((*bytes)[0] == 2) body = std::string(WORLD_FILE_MAGIC) + "1\n" + body;
    auto file = decode_world_file(body, &e, nullptr);
    ASSERT_TRUE(file) << name;
    EXPECT_EQ(file->width, 8);
    EXPECT_EQ(file->snapshot.find("npcs")->size(), 1u);
  }
}
