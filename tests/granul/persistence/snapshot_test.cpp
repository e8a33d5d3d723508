/*
 * Checks the snapshot that slots and the rotation cache share: a world is turned into a Variant,
 * optionally encoded and decoded, and mapped onto another grid. Mapping onto a grid of another
 * size keeps the bottom rows and centres the columns, and it must also rebuild state derived from
 * the cells, such as active chunks and the charge queue. Later tests cover the cache that one
 * start-up leaves for the next, and stored files that must stay readable. Test worlds are mostly
 * filled by direct writes to the arrays, so that what arrives can be computed or compared exactly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "granul/persistence/saves.h"
#include "granul/game/game_snapshot.h"
#include "engine/io/files.h"
#include "granul/game/granul_main.h"
#include "granul/npc/people_rig.h"
#include "persistence_fixture.h"

using engine::io::Point2i;
using engine::io::Variant;

namespace {

// A portrait world whose every cell says where it came from.
Variant numbered_snapshot(int w, int h) {
  auto world = make_world(w, h);
  GranulGrid& g = world->grid();
  // The id is never 0, so a numbered cell cannot be mistaken for an empty one. Cell (1, 1), for
  // instance, gets id 1 + 20 = 21 and variant 2.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) g.cells[cell_index(g, x, y)] = make_cell(1 + (x * 7 + y * 13) % 1500, (x + y) % 3);
  return build_world_snapshot(g);
}

// Must stay the same formula as in numbered_snapshot(): the tests use it to work out which source
// cell a mapped cell came from.
std::int32_t numbered_word(int x, int y) { return make_cell(1 + (x * 7 + y * 13) % 1500, (x + y) % 3); }

}  // namespace

TEST(WorldSnapshot, PortraitIntoLandscapeKeepsTheBottomRowsCentredAndBack) {
  auto landscape = make_world(270, 135);
  GranulGrid& l = landscape->grid();
  l._map_grid_data(numbered_snapshot(135, 270));
  for (int y = 0; y < 135; ++y)
    for (int x = 0; x < 270; ++x) {
      // 135 columns centred in 270 start at (270 - 135) / 2 = 67 and end at 201. Vertically the
      // worlds are aligned at the bottom, so row 0 here is row 135 of the portrait world.
      const bool from_old = x >= 67 && x <= 201;
      ASSERT_EQ(l.cells[cell_index(l, x, y)], from_old ? numbered_word(x - 67, y + 135) : 0) << x << "," << y;
    }

  auto portrait = make_world(135, 270);
  GranulGrid& p = portrait->grid();
  // On the way back the shift must again be 67 columns. Rounding the half the other way would move
  // the picture by one column on each turn. The upper 135 rows were cut off by the first mapping
  // and stay empty.
  p._map_grid_data(build_world_snapshot(l));
  for (int y = 0; y < 270; ++y)
    for (int x = 0; x < 135; ++x)
      ASSERT_EQ(p.cells[cell_index(p, x, y)], y >= 135 ? numbered_word(x, y) : 0) << x << "," << y;
}

TEST(WorldSnapshot, MappingRebuildsChargeQueueGlowMetronomesAndChunks) {
  auto src = make_world(64, 64);
  GranulGrid& s = src->grid();
  const int charged = cell_index(s, 10, 50), metronome = cell_index(s, 40, 60);
  s.cells[charged] = make_cell(1, 0);
  s.charge_array[charged] = 300;
  s.cells[metronome] = make_cell(METRONOME_ID, 0);
  const Variant snap = build_world_snapshot(s);

  auto dst = make_world(64, 64);
  GranulGrid& d = dst->grid();
  // Marks left from creating the world are wiped, so whatever is set afterwards was set by the
  // mapping.
  std::fill(d.next_chunks_active.begin(), d.next_chunks_active.end(), 0);
  d.charge_dirty = false;
  d.presence_invalidated = false;
  d._map_grid_data(snap);
  EXPECT_TRUE(d.presence_invalidated);  // the step looks again at what each chunk holds
  EXPECT_EQ(d.charge_array[charged], 300);
  // The charge itself keeps its 300, while the buffer for display stops at 255.
  EXPECT_EQ(d.charge_visual_buffer[charged], 255);
  EXPECT_TRUE(d.charge_dirty.load());
  EXPECT_NE(std::find(d.next_charge_indices.begin(), d.next_charge_indices.end(), charged),
            d.next_charge_indices.end());
  EXPECT_EQ(d.active_metronome_indices.count(metronome), 1u);
  // Chunks are stored row by row. Cell (40, 60) belongs to chunk column 40 / CHUNK_SIZE and row 60
  // / CHUNK_SIZE, both rounded down.
  EXPECT_NE(d.next_chunks_active[(60 / CHUNK_SIZE) * d.chunks_x + 40 / CHUNK_SIZE], 0);
  EXPECT_EQ(d.next_chunks_active[0], 0);  // nothing near the top-left chunk
}

TEST(WorldSnapshot, NpcsOutsideTheNewGridAreDroppedButTheirCellsStillCopied) {
  auto src = make_world(200, 100);
  GranulGrid& s = src->grid();
  // Each NPC is a record plus a body of 2 by 5 cells whose top-left corner is the record's
  // position. The two are written separately because the mapping treats them separately.
  for (int x : {2, 100}) {
    auto npc = std::make_shared<NpcRecord>();
    npc->pos_x = static_cast<float>(x);
    npc->pos_y = 90;
    PeopleRig::npcs(s.people).push_back(npc);
    for (int dy = 0; dy < 5; ++dy)
      for (int dx = 0; dx < 2; ++dx) s.cells[cell_index(s, x + dx, 90 + dy)] = make_cell(1000, 0);
  }
  // Into 100 wide: dx = 50, so the NPC at column 2 lands at -48 and is dropped; the one at 100 lands at 50.
  auto dst = make_world(100, 100);
  GranulGrid& d = dst->grid();
  d._map_grid_data(build_world_snapshot(s));
  ASSERT_EQ(d.people._npcs().size(), 1u);
  EXPECT_EQ(d.people._npcs()[0]->pos_x, 50.0f);
  EXPECT_EQ(d.people._npcs()[0]->pos_y, 90.0f);
  EXPECT_EQ(cell_id(d.cells[cell_index(d, 50, 92)]), 1000);
  // Half a body across the edge: its cells inside come along without their NPC.
  auto narrow = make_world(103, 100);  // dx = 48: the NPC at 2 would stand at -46
  GranulGrid& n = narrow->grid();
  PeopleRig::npcs(s.people).resize(1);
  // Source column 48 lands on column 0 of the narrow grid, since 48 - 48 = 0. Body cells there
  // have to arrive even though the only NPC record left is dropped.
  for (int y = 90; y < 95; ++y) s.cells[cell_index(s, 48, y)] = make_cell(1000, 0);
  n._map_grid_data(build_world_snapshot(s));
  EXPECT_TRUE(n.people._npcs().empty());
  EXPECT_EQ(cell_id(n.cells[cell_index(n, 0, 92)]), 1000);
}

TEST(WorldSnapshot, StoredNpcRecordsComeBackAndASizelessSnapshotOnlySetsTheCounter) {
  auto dst = make_world(40, 40);
  GranulGrid& d = dst->grid();
  // Holds only a few of the possible fields, so the mapping has to cope with a record whose other
  // fields are missing.
  Variant npc;
  npc["type"] = "medic";
  npc["pos"] = Point2i{5, 6};
  npc["hp"] = 12.5;
  npc["social_target"] = 3;  // a stale reference from some writer
  Variant snap = build_world_snapshot(d);
  snap["npcs"] = Variant::List{npc};
  d._map_grid_data(snap);
  ASSERT_EQ(d.people._npcs().size(), 1u);
  EXPECT_EQ(d.people._npcs()[0]->type, "medic");
  EXPECT_EQ(d.people._npcs()[0]->hp, 12.5f);
  EXPECT_EQ(d.people._npcs()[0]->pos_y, 6.0f);

  // Without a width and height there is no grid to map. The empty NPC list is ignored too, which
  // is why the medic is still there, and only the id counter is taken over.
  Variant sizeless;
  sizeless["npcs"] = Variant::List{};
  sizeless["npc_id_counter"] = 99;
  d._map_grid_data(sizeless);
  EXPECT_EQ(d.people._npcs().size(), 1u);
  EXPECT_EQ(d.people._npc_id_counter(), 99);
}

TEST(WorldSnapshot, ABusyWorldRoundTripsExactly) {
  auto a = make_world(96, 80);
  fill_busy_world(a->grid(), 5);
  const Variant snap = build_world_snapshot(a->grid());
  std::string why;
  // The first half compares snapshots across encoding and decoding, the second compares the grids
  // after mapping, so a failure tells which of the two steps lost something.
  auto back = decode_snapshot(encode_snapshot(snap), &why);
  ASSERT_TRUE(back.has_value()) << why;
  EXPECT_EQ(*back, snap);

  auto b = make_world(96, 80);
  GranulGrid& g = b->grid();
  g._map_grid_data(*back);
  EXPECT_EQ(g.cells, a->grid().cells);
  EXPECT_EQ(g.charge_array, a->grid().charge_array);
  EXPECT_EQ(g.tags_array, a->grid().tags_array);
  EXPECT_EQ(g.cell_paint_colors, a->grid().cell_paint_colors);
  // Transparent stored pixels leave the (empty) new ones as they were; the rest come back.
  const engine::Image &got = g.paint.background_img(), &stored_bg = a->grid().paint.background_img();
  for (std::size_t i = 0; i < got.pixels.size(); i += 4) {
    const bool shown = stored_bg.pixels[i + 3] != 0;
    for (int c = 0; c < 4; ++c) ASSERT_EQ(got.pixels[i + c], shown ? stored_bg.pixels[i + c] : 0);
  }
  ASSERT_EQ(g.people._npcs().size(), 3u);
  // The worlds own separate NPC records, so they are compared in the form in which they would be
  // stored.
  for (std::size_t k = 0; k < 3; ++k)
    EXPECT_EQ(stored_npc_form(*g.people._npcs()[k]), stored_npc_form(*a->grid().people._npcs()[k]));
}

TEST(WorldSnapshot, TheDecompressedSizeIsBoundedBeforeDecoding) {
  auto a = make_world(64, 64);
  std::string why;
  // The grid of 64 by 64 cells alone takes 4096 * 4 = 16384 bytes, far above the limit of 1000
  // passed here. The reason is checked too, so that a refusal for some other fault does not pass.
  EXPECT_FALSE(decode_snapshot(encode_snapshot(build_world_snapshot(a->grid())), &why, 1000).has_value());
  EXPECT_NE(why.find("above the limit"), std::string::npos) << why;
}

// ---- the rotation cache across a start-up ------------------------------------------------------

namespace {
// The rotation cache is taken up during the full start-up, so these tests need that instead of the
// small worlds used above.
WorldOptions full_startup_options() {
  WorldOptions o;
  o.full_startup = true;
  o.screen_width = 1080;
  o.screen_height = 1528;
  return o;
}
}  // namespace

TEST(RotationCache, RestoresTheWorldOnceAndIsDeleted) {
  TempDataDir dir;
  {
    // The inner scope ends the first world before the second starts, as with a game that is closed
    // and opened again.
    HeadlessWorld first(full_startup_options());
    GranulGrid& g = first.grid();
    g._set_cell(10, g.dynamic_grid_height - 1, 2);
    g.people._continue_npc_ids_from(17);
    g.saves._save_rotation_cache();
  }
  ASSERT_TRUE(std::filesystem::exists(dir.file(ROTATION_CACHE_FILE)));
  // Constructing the world is what reads the cache and deletes the file.
  HeadlessWorld second(full_startup_options());
  GranulGrid& g = second.grid();
  EXPECT_FALSE(std::filesystem::exists(dir.file(ROTATION_CACHE_FILE)));
  EXPECT_EQ(cell_id(g._get_cell(10, g.dynamic_grid_height - 1)), 2);
  // Unlike a save slot, the cache carries the NPC id counter across.
  EXPECT_EQ(g.people._npc_id_counter(), 17);
  // With the file gone, a third start must not bring the old world back.
  HeadlessWorld third(full_startup_options());
  EXPECT_EQ(cell_id(third.grid()._get_cell(10, g.dynamic_grid_height - 1)), 0);
}

TEST(RotationCache, AnUndecodableCacheIsDeletedAndTheWorldStartsEmpty) {
  TempDataDir dir;
  // Has to exist before the world is constructed, since the cache is looked for only at start-up.
  // Deleting the bad file keeps later starts from tripping over it again.
  ASSERT_TRUE(engine::io::write_data_file(ROTATION_CACHE_FILE, "not a snapshot"));
  HeadlessWorld world(full_startup_options());
  EXPECT_FALSE(std::filesystem::exists(dir.file(ROTATION_CACHE_FILE)));
  EXPECT_EQ(count_id(world.grid(), 0), world.grid().grid_width * world.grid().grid_height);
}

// The fuzzer's seeds follow the stored format; they must keep decoding as it evolves.
TEST(WorldSnapshot, TheFuzzSeedsStillDecode) {
  const std::string seeds = std::string(GRANUL_ASSET_DIR) + "/../fuzz/corpus/snapshot/";
  struct Seed {
    const char* name;
    bool valid;
  };
  for (const Seed& s : {Seed{"slot_file", true}, Seed{"slot_raw", true}, Seed{"cache_raw", true},
                        Seed{"sizeless_raw", true}, Seed{"bad_id_raw", false}, Seed{"slot_checked_flip", true}}) {
    auto bytes = engine::io::read_file_path(seeds + s.name);
    ASSERT_TRUE(bytes && !bytes->empty()) << s.name;
    // First byte 0: a file as stored; otherwise the value's bytes still to be compressed (after
    // the bit position, for 2).
    std::string body = bytes->substr((*bytes)[0] == 2 ? 3 : 1);
    std::string file = body;
    if ((*bytes)[0] != 0) {
      // A seed that is not a stored file must at least parse as a value, including one that
      // decode_snapshot() is meant to refuse. The verdict on its content comes only in the last
      // check.
      auto v = engine::io::decode_variant(body);
      ASSERT_TRUE(v.has_value()) << s.name;
      file = encode_snapshot(*v);
    }
    std::string why;
    EXPECT_EQ(decode_snapshot(file, &why).has_value(), s.valid) << s.name << ": " << why;
  }
}

// A busy world (every array, both paint layers, NPCs, the id counter) as this game wrote it: it
// still loads to the world that was written, and the same world is still written as those bytes.
TEST(WorldSnapshot, AStoredBusyWorldLoadsAndIsWrittenAsBefore) {
  const auto path = std::filesystem::path(GRANUL_ASSET_DIR) / ".." / "tests" / "granul" / "persistence" / "fixtures" /
                    "busy_world.dat";
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  std::string why;
  auto stored = decode_snapshot(bytes, &why);
  ASSERT_TRUE(stored.has_value()) << why;

  auto a = make_world(40, 16);
  GranulGrid& written = a->grid();
  // Size and seed have to be those the fixture was made with. A change in what fill_busy_world()
  // draws breaks the comparison even if the format is unchanged.
  fill_busy_world(written, 11);
  Variant again = build_world_snapshot(written);
  // The stored value includes the id counter, so it is added here before the two can be equal.
  // They are compared as decoded values, so a different compression of the same content would
  // still pass.
  again["npc_id_counter"] = written.people._npc_id_counter();
  EXPECT_EQ(again, *stored);

  // A fresh world of the same size, so nothing is shifted or cut and the arrays can be compared
  // whole.
  auto b = make_world(40, 16);
  GranulGrid& g = b->grid();
  g._map_grid_data(*stored);
  EXPECT_EQ(g.cells, written.cells);
  EXPECT_EQ(g.charge_array, written.charge_array);
  EXPECT_EQ(g.tags_array, written.tags_array);
  EXPECT_EQ(g.cell_paint_colors, written.cell_paint_colors);
  const engine::Image &got = g.paint.background_img(), &written_bg = written.paint.background_img();
  for (std::size_t i = 0; i < got.pixels.size(); i += 4) {
    // A stored pixel with alpha 0 is not copied, so the new background is expected to keep its
    // zeros there.
    const bool shown = written_bg.pixels[i + 3] != 0;
    for (int c = 0; c < 4; ++c) ASSERT_EQ(got.pixels[i + c], shown ? written_bg.pixels[i + c] : 0);
  }
  ASSERT_EQ(g.people._npcs().size(), 3u);
  for (std::size_t k = 0; k < 3; ++k)
    EXPECT_EQ(stored_npc_form(*g.people._npcs()[k]), stored_npc_form(*written.people._npcs()[k]));
  EXPECT_EQ(g.people._npc_id_counter(), 42);
}
