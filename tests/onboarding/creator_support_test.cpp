// The photo and message cycle kept in creator_support.cfg.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/io/files.h"
#include "engine/io/temp_data_dir.h"
#include "granul/onboarding/creator_support.h"
#include "services/fake_plugins.h"

// Exercises the two index lists behind the photo and message cycle, first as text and then through
// the file that holds them. The parsing tests feed strings to parse_creator_support, which answers
// with the lists or with nothing plus a log line. The cycle tests call next_creator_support_pick,
// which takes one index from each list, refills a list found empty and stores what is left. Its
// progress lives in creator_support.cfg, so these tests create a TempDataDir before the first
// pick.
TEST(CreatorSupportFile, ReadsBothListsFromItsSection) {
  // The same key under [other] must not leak in, and blanks around the equals sign or the numbers
  // are ignored.
  auto c = parse_creator_support(
      "; kept by the game\n[other]\nremaining_images=[9]\n\n[creator_support]\n"
      "remaining_images=[3, 1]\nremaining_messages = [ 0,5 ,2 ]\n");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->remaining_images, (std::vector<int>{3, 1}));
  EXPECT_EQ(c->remaining_messages, (std::vector<int>{0, 5, 2}));
  auto again = parse_creator_support(format_creator_support(*c));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->remaining_images, c->remaining_images);
  EXPECT_EQ(again->remaining_messages, c->remaining_messages);
  auto one = parse_creator_support("[creator_support]\nremaining_images=[]\n");
  ASSERT_TRUE(one);
  EXPECT_TRUE(one->remaining_images.empty());
  EXPECT_TRUE(one->remaining_messages.empty()) << "a missing key is an empty list";
}

// Mend: indices outside 0-5 and repeats would show a photo that does not exist or break the cycle.
TEST(CreatorSupportFile, IndicesOutsideTheSixAndRepeatsAreDropped) {
  fakes::LogCapture log;
  // The first sighting of an index stays, in file order: 7, -1 and 6 are out of range and the
  // second 2 and 5 are repeats, leaving 2, 5.
  auto c = parse_creator_support(
      "[creator_support]\nremaining_images=[7, 2, -1, 2, 5, 6, 5]\n"
      "remaining_messages=[1, 1, 1, 99999999]\n");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->remaining_images, (std::vector<int>{2, 5}));
  EXPECT_EQ(c->remaining_messages, (std::vector<int>{1}));
  EXPECT_TRUE(log.has("outside 0-5"));
  EXPECT_TRUE(log.has("twice"));
}

TEST(CreatorSupportFile, ADamagedFileIsLoggedAndReadsAsAbsent) {
  // Damaged differs from empty: [] is a valid list, while a lost bracket, a missing value, a
  // non-integer or a key outside its section rejects the whole text.
  for (const char* text : {"", "garbage", "[creator_support\nremaining_images=[1]",
                           "[creator_support]\nremaining_images", "[creator_support]\nremaining_images=1, 2",
                           "[creator_support]\nremaining_images=[1, x]", "[creator_support]\nremaining_images=[1,,2]",
                           "remaining_images=[1]", "[creator_support]\nremaining_messages=[3.5]"}) {
    SCOPED_TRACE(text);
    // A new capture for each text, so a message logged for an earlier one cannot satisfy the
    // check.
    fakes::LogCapture log;
    EXPECT_FALSE(parse_creator_support(text));
    EXPECT_TRUE(log.has("creator_support.cfg: "));
  }
}

TEST(CreatorSupportCycle, AFileHoldingThreeShowsPhotoThreeThenReshuffles) {
  TempDataDir dir;
  std::mt19937_64 rng(3);
  engine::io::write_data_file("creator_support.cfg", "[creator_support]\nremaining_images=[3]\n");
  const SupportPick first = next_creator_support_pick(rng);
  EXPECT_EQ(first.image, 3);
  auto after = parse_creator_support(engine::io::read_data_file("creator_support.cfg").value_or(""));
  ASSERT_TRUE(after);
  EXPECT_TRUE(after->remaining_images.empty());
  EXPECT_EQ(after->remaining_messages.size(), 5u) << "the empty message list was refilled, then one taken";
  std::set<int> images;
  // The image list is empty here, so six picks span exactly one refill.
  for (int i = 0; i < 6; ++i) images.insert(next_creator_support_pick(rng).image);
  EXPECT_EQ(images.size(), 6u) << "a fresh cycle shows every photo once";
}

TEST(CreatorSupportCycle, EveryCycleShowsEachPhotoAndMessageOnceInVaryingOrders) {
  TempDataDir dir;
  std::mt19937_64 rng(11);
  std::set<std::vector<int>> orders;
  for (int cycle = 0; cycle < 20; ++cycle) {
    std::vector<int> images, messages;
    for (int i = 0; i < 6; ++i) {
      const SupportPick p = next_creator_support_pick(rng);
      images.push_back(p.image);
      messages.push_back(p.message);
    }
    orders.insert(images);
    std::vector<int> sorted_images = images, sorted_messages = messages;
    std::sort(sorted_images.begin(), sorted_images.end());
    std::sort(sorted_messages.begin(), sorted_messages.end());
    // Equality with 0 to 5 rules out a repeat and a gap at once.
    ASSERT_EQ(sorted_images, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    ASSERT_EQ(sorted_messages, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  }
  // Six photos have 720 orders, so 20 shuffles should seldom coincide; a fixed order would leave
  // just one in the set.
  EXPECT_GT(orders.size(), 15u);
}

TEST(CreatorSupportCycle, ADeletedOrDamagedFileStartsANewCycle) {
  TempDataDir dir;
  std::mt19937_64 rng(5);
  // Two picks leave four of six, so the 5 expected after the removal can only come from a new
  // cycle; carrying on would leave 3.
  next_creator_support_pick(rng);
  next_creator_support_pick(rng);
  engine::io::remove_data_file("creator_support.cfg");
  next_creator_support_pick(rng);
  auto c = parse_creator_support(engine::io::read_data_file("creator_support.cfg").value_or(""));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->remaining_images.size(), 5u);
  engine::io::write_data_file("creator_support.cfg", "not a config at all");
  next_creator_support_pick(rng);
  c = parse_creator_support(engine::io::read_data_file("creator_support.cfg").value_or(""));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->remaining_images.size(), 5u);
  // Written whole through a temporary file: nothing is left beside it.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}
