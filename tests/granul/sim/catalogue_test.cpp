/*
 * Checks the material tables a grid keeps, where one material id indexes three colour arrays and
 * an array of tag words. Registration fills a row, built-in rows are compared with expected
 * values, and tags then decide how often each texture variant is rolled. The last test needs no
 * world: it checks how a cell packs an id and a variant into one integer.
 */
#include <gtest/gtest.h>

#include "world_fixture.h"

using M = GranulMaterial;

TEST(Catalogue, RegistrationFillsMissingColoursFromTheGivenOnes) {
  auto w = make_world(16, 16);
  GranulGrid& g = w->grid();
  const Color a = Color::hex(0x112233), b = Color::hex(0x445566), c = Color::hex(0x778899);
  g._register_material(100, a, M::SOLID);
  EXPECT_EQ(g.mat_colors_1[100], a);
  EXPECT_EQ(g.mat_colors_2[100], a);
  EXPECT_EQ(g.mat_colors_3[100], a);
  // A missing colour takes the last one given, so the third becomes b here and not a.
  g._register_material(101, a, M::SOLID, b);
  EXPECT_EQ(g.mat_colors_2[101], b);
  EXPECT_EQ(g.mat_colors_3[101], b);
  g._register_material(102, a, M::LIQUID, b, c);
  EXPECT_EQ(g.mat_colors_3[102], c);
  EXPECT_EQ(g.material_tags_raw[102], M::LIQUID);
  // Out of range ids are refused without touching anything.
  g._register_material(2048, a, M::SOLID);
  g._register_material(-1, a, M::SOLID);
}

TEST(Catalogue, BuiltinRowsMatchTheTable) {
  auto w = make_world(16, 16);
  const GranulGrid& g = w->grid();
  EXPECT_EQ(g.material_tags_raw[1],
            M::POWDER | M::SOLID | M::GRAV_NORMAL | M::TEXTURE_DOUBLE | M::MIX_LOW | M::FERTILE);
  EXPECT_EQ(g.material_tags_raw[6], M::SOLID | M::POWDER | M::GRAV_SLOW | M::TEXTURE_DOUBLE | M::MIX_LOW | M::FERTILE);
  EXPECT_EQ(g.mat_colors_1[0], (Color{0, 0, 0, 0}));
  EXPECT_EQ(g.mat_colors_3[11], Color::hex(0x2A0000));
  EXPECT_EQ(g.mat_colors_1[22], Color::hex(0xC2B280).darkened(0.2f));
  // Darkening by 0.2 multiplies the channel by 0.8: 194 / 255 * 0.8 is about 0.609.
  EXPECT_FLOAT_EQ(g.mat_colors_1[22].r, 0xC2 / 255.0f * 0.8f);
  EXPECT_EQ(g.mat_colors_2[25], Color::hex(0x757570));
  // Unregistered ids between the rows: opaque black, no tags.
  EXPECT_EQ(g.material_tags_raw[31], 0);
  EXPECT_EQ(g.mat_colors_1[31], (Color{0, 0, 0, 1}));
  // Musical ids, the metronome, NPC sprite pixels and the arrow cell.
  const std::int64_t music = M::SOLID | M::GRAV_STATIC | M::MUSIC | M::ELECTRIC_ACTIVATED | M::CONDUCTOR;
  // Ids 500 to 579 are 80 notes, five rows of 16, so 580 is the first id past them and must have
  // no tags.
  EXPECT_EQ(g.material_tags_raw[500], music);
  EXPECT_EQ(g.material_tags_raw[579], music);
  EXPECT_EQ(g.material_tags_raw[600], music);
  EXPECT_EQ(g.mat_colors_1[600], Color::hex(0x00F2FF));
  EXPECT_EQ(g.material_tags_raw[580], 0);
  EXPECT_EQ(g.material_tags_raw[1000], M::NPC | M::GRAV_STATIC);
  EXPECT_EQ(g.material_tags_raw[1035], M::NPC | M::GRAV_STATIC);
  EXPECT_EQ(g.mat_colors_1[1031], Color::hex(0xFF4500));
  EXPECT_EQ(g.material_tags_raw[1012], M::SOLID | M::GRAV_STATIC);
  EXPECT_EQ(g.material_tags_raw[1009], 0);
}

TEST(Catalogue, MusicalNoteColoursDarkenLowNotesAndDrumsRepeat) {
  auto w = make_world(16, 16);
  const GranulGrid& g = w->grid();
  const Color piano1 = Color::hex(0xD652FF);
  // The lowest note of the row keeps 0.4 of the base colour and the sixteenth keeps all of it.
  EXPECT_FLOAT_EQ(g.mat_colors_1[500].r, piano1.r * 0.4f);
  EXPECT_FLOAT_EQ(g.mat_colors_1[515].r, piano1.r * 1.0f);
  // Drum notes 9-15 repeat the colours of 0-6.
  for (int n = 9; n < 16; ++n) EXPECT_EQ(g.mat_colors_1[564 + n], g.mat_colors_1[564 + n - 9]);
}

TEST(Catalogue, TagNamesRoundTrip) {
  for (int bit = 0; bit < M::TAG_COUNT; ++bit) {
    auto v = M::tag_from_name(M::tag_name(bit));
    ASSERT_TRUE(v.has_value());
    // The one is 64 bits wide before the shift, since tag words are 64-bit and an int could not
    // hold the higher bits.
    EXPECT_EQ(*v, std::int64_t{1} << bit);
  }
  EXPECT_EQ(M::tag_from_name("REPEL"), M::REPEL);
  EXPECT_EQ(M::tag_from_name("NONE"), 0);
  EXPECT_FALSE(M::tag_from_name("SOLIDS").has_value());
  EXPECT_TRUE(M::has_tag(TAGS_INTERACTIVE, M::MUSIC));
  EXPECT_FALSE(M::has_tag(TAGS_INTERACTIVE, M::SOLID | M::GRAV_UP));
}

TEST(Catalogue, TextureVariantFrequencies) {
  auto w = make_world(16, 16, -1, 7);
  GranulGrid& g = w->grid();
  struct Case {
    std::int64_t tags;
    // Expected shares of variants 1 and 2; the rest is variant 0. With the triple tag and no mix
    // tag, 0.35 of rolls leave variant 0 and split 65 to 35, giving 0.2275 and 0.1225. When both
    // mix tags are set the low one wins, and without a texture tag the variant stays 0.
    double v1, v2;
  } cases[] = {
      {M::TEXTURE_TRIPLE, 0.35 * 0.65, 0.35 * 0.35},
      {M::TEXTURE_TRIPLE | M::MIX_LOW | M::MIX_HIGH, 0.15 * 0.65, 0.15 * 0.35},
      {M::TEXTURE_DOUBLE | M::MIX_HIGH, 0.55, 0.0},
      {M::MIX_HIGH, 0.0, 0.0},
  };
  const int trials = 40000;
  for (const Case& c : cases) {
    int n1 = 0, n2 = 0;
    // A fresh generator per case, so the check does not depend on the table's cursor phase.
    for (int t = 0; t < trials; ++t) {
      // The tables are also drawn anew each time a full table length of rolls is used up, so later
      // rolls do not merely repeat the first ones.
      if (t % LUT_SIZE == 0) g._init_random_tables();
      int v = g._roll_texture_variant(c.tags);
      n1 += v == 1;
      n2 += v == 2;
    }
    // For independent rolls the spread at 40000 trials is at most 0.0025, so 0.015 leaves about
    // six times that.
    EXPECT_NEAR(n1 / double(trials), c.v1, 0.015) << c.tags;
    EXPECT_NEAR(n2 / double(trials), c.v2, 0.015) << c.tags;
  }
}

TEST(CellWord, FieldsAndInPlaceChange) {
  const std::int32_t w = make_cell(13, 2);
  EXPECT_EQ(cell_id(w), 13);
  EXPECT_EQ(cell_variant(w), 2);
  EXPECT_EQ((w >> 16) & 0xFF, 0);
  // Only the id may change; the variant is carried over, so the cell keeps its texture.
  const std::int32_t changed = with_cell_id(w, 77);
  EXPECT_EQ(cell_id(changed), 77);
  EXPECT_EQ(cell_variant(changed), 2);
}
