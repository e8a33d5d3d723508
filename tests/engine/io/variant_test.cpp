/*
 * Checks the Variant value type and its binary form: encoding and decoding, the compressed form
 * around it, typed access and the refusal of damaged bytes. The value built by busy_value is the
 * shared input of the round trip, the accessor checks and the damage tests. Decoding returns an
 * empty optional on bad input and can put the reason in an error string, while VariantLimits
 * bounds the nesting depth and the decompressed size.
 */
#include "engine/io/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using engine::io::Point2i;
using engine::io::Variant;
namespace io = engine::io;

namespace {

// Collects edge values: integer extremes, negative zero, NaN, empty containers, an empty key and
// nested lists and maps. A type added to Variant needs an entry here to be covered by the round
// trip.
Variant busy_value() {
  Variant v;
  v["null"] = nullptr;
  v["yes"] = true;
  v["no"] = false;
  v["min"] = std::numeric_limits<int64_t>::min();
  v["max"] = std::numeric_limits<int64_t>::max();
  v["real"] = -0.0;
  v["tiny"] = std::numeric_limits<double>::denorm_min();
  v["inf"] = std::numeric_limits<double>::infinity();
  v["nan"] = std::nan("7");
  // The length 8 is given because the text holds a zero byte, where a plain literal would end: V,
  // a, c, two bytes for the accented i, o, zero, x.
  v["text"] = std::string("Vac\xC3\xADo\0x", 8);
  v[""] = "empty key";
  v["pos"] = Point2i{-3, 2147483647};
  v["grid"] = std::vector<int32_t>{0, -1, std::numeric_limits<int32_t>::min(), 600};
  v["tags"] = std::vector<int64_t>{std::numeric_limits<int64_t>::min(), 1LL << 40};
  v["empty_arr"] = std::vector<int32_t>{};
  Variant npc;
  npc["kind"] = 2;
  npc["social_target"] = nullptr;
  v["npcs"] = Variant::List{npc, Variant::List{}, Variant::Map{}};
  return v;
}

}  // namespace

TEST(Variant, EveryTypeRoundTripsExactly) {
  Variant v = busy_value();
  std::string error;
  auto back = io::decode_variant(io::encode_variant(v), &error);
  ASSERT_TRUE(back.has_value()) << error;
  EXPECT_EQ(*back, v);
  EXPECT_TRUE(std::isnan(back->find("nan")->as_real()));
  // Checked apart from the equality above, as -0.0 == 0.0 holds for doubles and could hide a lost
  // sign.
  EXPECT_TRUE(std::signbit(back->find("real")->as_real()));
  EXPECT_EQ(back->find("text")->as_string().size(), 8u);
  auto unzipped = io::decompress_variant(io::compress_variant(v), &error);
  ASSERT_TRUE(unzipped.has_value()) << error;
  EXPECT_EQ(*unzipped, v);
}

TEST(Variant, AccessorsFallBackOnOtherTypes) {
  Variant v = busy_value();
  EXPECT_EQ(v.find("text")->as_int(42), 42);
  EXPECT_EQ(v.find("min")->as_real(), static_cast<double>(std::numeric_limits<int64_t>::min()));
  EXPECT_EQ(v.find("real")->as_int(5), 5);  // a real is not read as an int
  EXPECT_EQ(v.find("pos")->as_point(), (Point2i{-3, 2147483647}));
  EXPECT_EQ(v.find("missing"), nullptr);
  EXPECT_EQ(v.find("grid")->find("x"), nullptr);  // find on a non-map
  EXPECT_EQ(v.find("grid")->size(), 4u);
  EXPECT_FALSE(Variant(1) == Variant(1.0));
  // Unlike plain doubles, NaN equals NaN here; without that, busy_value would not equal its own
  // decoded copy.
  EXPECT_TRUE(Variant(std::nan("")) == Variant(std::nan("")));
}

// Every way a stored value can be damaged is refused with a reason, never read past its end.
TEST(Variant, DamagedEncodingsAreRefusedWithAReason) {
  std::string good = io::encode_variant(busy_value());
  auto with = [](std::string head, std::string body) { return head + body; };
  const std::string H = std::string("GVAR") + '\x01';
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Literals with zero bytes need an explicit length, or the string would end at the first zero.
  // Some are split because a hex escape takes in all hex digits after it, and the letters "ab" or
  // the digits "1234567" would become part of it.
  std::vector<Case> cases = {
      {"empty", ""},
      {"header only", H},
      {"wrong magic", "XVAR\x01\x00"},
      {"future version", std::string("GVAR\x02\x00", 6)},
      {"unknown tag", with(H, "\x0A")},
      {"bool not 0/1", with(H, "\x01\x02")},
      {"int cut short", with(H, std::string("\x02\x01\x02", 3))},
      {"string longer than data", with(H, std::string("\x04\xFF\xFF\xFF\xFF"
                                                      "ab",
                                                      7))},
      {"huge int32 array", with(H, std::string("\x06\xFF\xFF\xFF\x7F", 5))},
      {"int64 array one byte short", with(H, std::string("\x07\x01\x00\x00\x00"
                                                         "1234567",
                                                         12))},
      {"huge list", with(H, std::string("\x08\xFF\xFF\xFF\xFF\x00", 6))},
      {"huge map", with(H, std::string("\x09\xFF\xFF\xFF\xFF\x00", 6))},
      {"repeated key", with(H, std::string("\x09\x02\x00\x00\x00"
                                           "\x01\x00\x00\x00k\x00"
                                           "\x01\x00\x00\x00k\x00",
                                           17))},
      {"trailing byte", good + '\x00'},
      {"truncated", good.substr(0, good.size() - 1)},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(io::decode_variant(c.bytes, &error).has_value()) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(Variant, NestingDeeperThanTheLimitIsRefused) {
  Variant v = 1;
  // Ends with 70 lists around the integer. Encoding takes that; the default depth limit refuses it
  // on decoding, and a limit of 100 lets the same bytes through.
  for (int i = 0; i < 70; ++i) v = Variant::List{v};
  std::string bytes = io::encode_variant(v);
  EXPECT_FALSE(io::decode_variant(bytes).has_value());
  io::VariantLimits deep;
  deep.max_depth = 100;
  EXPECT_TRUE(io::decode_variant(bytes, nullptr, deep).has_value());
}

TEST(Variant, CompressedSizeIsCheckedBeforeDecompressing) {
  Variant big = std::vector<int32_t>(1 << 20, 7);
  std::string z = io::compress_variant(big);
  EXPECT_LT(z.size(), 4096u);  // a flat array compresses to almost nothing
  io::VariantLimits small;
  // 1 MiB, against 1 << 20 elements of 4 bytes, 4 MiB once unpacked. The compressed input is under
  // 4096 bytes, so its own size does not give the excess away.
  small.max_decompressed_bytes = 1 << 20;
  std::string error;
  EXPECT_FALSE(io::decompress_variant(z, &error, small).has_value());
  EXPECT_NE(error.find("above the limit"), std::string::npos) << error;
  EXPECT_TRUE(io::decompress_variant(z).has_value());
  EXPECT_FALSE(io::decompress_variant("not zstd at all").has_value());
  // The compressed data must end exactly where the input does: one extra byte is refused, as is
  // half of it.
  EXPECT_FALSE(io::decompress_variant(z + "x").has_value());
  EXPECT_FALSE(io::decompress_variant(z.substr(0, z.size() / 2)).has_value());
  EXPECT_FALSE(io::decompress_variant("").has_value());
}

// Flipping any single byte of a valid file either still decodes or is refused; it never crashes.
TEST(Variant, SingleByteDamageNeverCrashes) {
  std::string good = io::encode_variant(busy_value());
  // The fixed seed gives the same damaged copies on each run, so a failure can be repeated.
  std::mt19937 rng(1234);
  int refused = 0;
  for (int trial = 0; trial < 2000; ++trial) {
    std::string bad = good;
    bad[rng() % bad.size()] = static_cast<char>(rng() & 0xFF);
    // A copy may still decode, for instance when the random byte equals the old one, so refusals
    // are counted and not demanded of each trial.
    refused += !io::decode_variant(bad).has_value();
  }
  EXPECT_GT(refused, 0);
}
