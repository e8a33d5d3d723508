// lab_state.json between runs and the lab's part of a save slot: what is written, what comes
// back, and what a damaged file leaves.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/temp_data_dir.h"
#include "granul/lab/lab.h"
#include "world_fixture.h"

namespace {
using M = GranulMaterial;
// The log sink is a plain function and cannot reach the fixture, so the lines live in a static
// that the tests share; SetUp empties it.
std::vector<std::string>& logged() {
  static std::vector<std::string> lines;
  return lines;
}
// Copies the text, because the view need not outlast the call.
void capture(std::string_view line) { logged().emplace_back(line); }

// The order of the members matters: the data directory exists before the world is made and goes
// after it, and g refers into the world that w owns.
struct LabFile : ::testing::Test {
  TempDataDir data;
  std::unique_ptr<HeadlessWorld> w = make_world(16, 16);
  GranulGrid& g = w->grid();
  void SetUp() override {
    logged().clear();
    engine::set_log_sink(capture);
  }
  // Takes the sink out again, so that later tests in the same program do not log into this list.
  void TearDown() override { engine::set_log_sink(nullptr); }
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before a
  // load reads it.
  void write(const std::string& text) { std::ofstream(data.file("lab_state.json")) << text; }
  bool logged_about(const std::string& word) {
    for (const auto& l : logged())
      if (l.find(word) != std::string::npos) return true;
    return false;
  }
};

// The values a slot has before anything is loaded: no main colour, medium mix, normal gravity,
// solid, no flags and no name. The second and third colours are not compared.
void expect_initial(const LabSlot& d, const std::string& what) {
  EXPECT_EQ(d.c1, (Color{0, 0, 0, 0})) << what;
  EXPECT_EQ(d.mix, 1) << what;
  EXPECT_EQ(d.grav, 1) << what;
  EXPECT_EQ(d.state, 3) << what;
  EXPECT_TRUE(d.tags.empty()) << what;
  EXPECT_EQ(d.name, "") << what;
}
}  // namespace

TEST(LabColors, HexTextIsEightLowerCaseDigitsWithAlpha) {
  EXPECT_EQ(lab_color_to_hex({1, 0, 0, 1}), "ff0000ff");
  EXPECT_EQ(lab_color_to_hex({0, 0, 0, 0}), "00000000");
  // Capitals are accepted when reading. 80 in hex is 128, so green is 128/255 and not exactly one
  // half.
  EXPECT_EQ(lab_color_from_hex("FF8000FF"), (Color{1, 128 / 255.0f, 0, 1}));
  // Too short, with a hash sign, with a letter that is no hex digit, and one digit too long. The
  // last has the right length of eight, so the leading space alone must make it fail.
  for (const char* bad : {"", "ff0000", "#ff0000ff", "ff0000fg", "ff0000ff0", " ff0000f"})
    EXPECT_FALSE(lab_color_from_hex(bad)) << bad;
}

TEST_F(LabFile, WrittenByOneRunAndReadByTheNextGivesTheSameSlots) {
  LabSlot& a = g.lab.lab_custom_data()[0];
  a.c1 = *lab_color_from_hex("12ab34ff");
  a.c2 = *lab_color_from_hex("00ff0080");
  a.mix = 2;
  // -1 stands for no gravity and has to survive the trip like the other values.
  a.grav = -1;
  a.state = 1;
  a.tags = {"EXPLOSIVE", "EXP_GAS"};
  a.name = "Goo";
  g.lab.lab_custom_data()[2].name = "Third";
  g.lab._set_lab_tutorial_done(true);
  g.lab._save_lab_state();

  // The stored form: colours as eight digits, flags as an object of trues, keys in order.
  auto text = engine::io::read_data_file("lab_state.json");
  ASSERT_TRUE(text);
  // Compared in the raw text, since parsing sorts the keys and would hide the order in the file.
  EXPECT_LT(text->find("\"c1\""), text->find("\"name\""));
  auto j = nlohmann::json::parse(*text);
  EXPECT_EQ(j["data"][0]["c1"], "12ab34ff");
  EXPECT_EQ(j["data"][0]["c3"], "00000000");
  EXPECT_EQ(j["data"][0]["tags"], (nlohmann::json{{"EXPLOSIVE", true}, {"EXP_GAS", true}}));
  EXPECT_EQ(j["tutorial_done"], true);

  // A second world has slots of its own, so what it shows can only have come from the file.
  auto w2 = make_world(16, 16);
  GranulGrid& h = w2->grid();
  h._load_lab_state();
  const LabSlot& b = h.lab.lab_custom_data()[0];
  EXPECT_EQ(lab_color_to_hex(b.c1), "12ab34ff");
  EXPECT_EQ(lab_color_to_hex(b.c2), "00ff0080");
  EXPECT_EQ(b.mix, 2);
  EXPECT_EQ(b.grav, -1);
  EXPECT_EQ(b.state, 1);
  EXPECT_EQ(b.tags, (std::set<std::string>{"EXPLOSIVE", "EXP_GAS"}));
  EXPECT_EQ(b.name, "Goo");
  EXPECT_EQ(h.lab.lab_custom_data()[2].name, "Third");
  EXPECT_TRUE(h.lab.is_lab_tutorial_done());
  // Loading also registers the materials. State 1 gives LIQUID, gravity -1 gives no flag, and the
  // half-transparent second colour still counts as present, while the all-zero third does not:
  // hence TEXTURE_DOUBLE.
  EXPECT_EQ(h.material_tags_raw[900], M::LIQUID | M::EXPLOSIVE | M::EXP_GAS | M::TEXTURE_DOUBLE | M::MIX_HIGH);
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(logged().empty()) << logged().front();
}

TEST_F(LabFile, ADamagedValueTakesItsDefaultIsLoggedAndTheRestStillLoads) {
  // Each entry breaks one value: a wrong type, a colour of the wrong length, a number outside its
  // range (mix 0 to 2, gravity -1 to 2 or 3, state -1 to 3), a fraction, an unknown flag or a flag
  // whose value is not a boolean. Null does not mean "none"; that is -1.
  struct Case {
    const char* entry;  // slot 1's entry; a good "name" always follows
    const char* word;   // what the log names
  } cases[] = {
      {R"("c1": "red")", "c1"},
      {R"("c2": 12)", "c2"},
      {R"("c3": "ff00ff")", "c3"},
      {R"("mix": 7)", "mix"},
      {R"("mix": 1.5)", "mix"},
      {R"("grav": -2)", "grav"},
      {R"("grav": "1")", "grav"},
      {R"("state": 4)", "state"},
      {R"("state": null)", "state"},
      {R"("tags": ["ACID"])", "tags"},
      {R"("tags": {"LASER": true})", "LASER"},
      {R"("tags": {"ACID": "yes"})", "ACID"},
  };
  for (const Case& c : cases) {
    logged().clear();
    auto fresh = make_world(16, 16);
    GranulGrid& h = fresh->grid();
    // The broken value sits before a good name, a good second slot and the tutorial flag, so the
    // checks show that reading goes on after it at all three levels.
    write(std::string(R"({"data": [{)") + c.entry + R"(, "name": "Kept"}, {"c1": "00ff00ff", "mix": 0}],
           "tutorial_done": true})");
    h._load_lab_state();
    const LabSlot& d = h.lab.lab_custom_data()[0];
    EXPECT_EQ(d.name, "Kept") << c.entry;
    EXPECT_EQ(d.c1, (Color{0, 0, 0, 0})) << c.entry;
    EXPECT_EQ(d.mix, 1) << c.entry;
    EXPECT_EQ(d.grav, 1) << c.entry;
    EXPECT_EQ(d.state, 3) << c.entry;
    EXPECT_TRUE(d.tags.empty()) << c.entry;
    EXPECT_EQ(lab_color_to_hex(h.lab.lab_custom_data()[1].c1), "00ff00ff") << c.entry;
    // 0 differs from the default of 1, so this value must have been read.
    EXPECT_EQ(h.lab.lab_custom_data()[1].mix, 0) << c.entry;
    EXPECT_TRUE(h.lab.is_lab_tutorial_done()) << c.entry;
    EXPECT_TRUE(logged_about(c.word)) << c.entry;
  }
}

TEST_F(LabFile, AWholeNumberWrittenAsARealCounts) {
  // 2.0 has no fraction and passes as 2, whereas 1.5 in the test above is refused; -1.0 still
  // means no state.
  write(R"({"data": [{"mix": 2.0, "grav": 0.0, "state": -1.0}]})");
  g._load_lab_state();
  EXPECT_EQ(g.lab.lab_custom_data()[0].mix, 2);
  EXPECT_EQ(g.lab.lab_custom_data()[0].grav, 0);
  EXPECT_EQ(g.lab.lab_custom_data()[0].state, -1);
  EXPECT_TRUE(logged().empty());
}

TEST_F(LabFile, ADamagedFileKeepsTheDefaults) {
  // Spaces after a JSON value are allowed, so the text padded with these is well formed and can be
  // refused for its size alone.
  const std::string huge(70 * 1024, ' ');
  struct Case {
    std::string text;
    bool logs;
  } cases[] = {
      {"{\"data\": [{\"name\": \"x\"", true},  // cut short
      {"[1, 2, 3]", true},
      {"\"text\"", true},
      {R"({"data": "slots"})", true},
      {R"({"data": [7, "two", null]})", true},
      {R"({"tutorial_done": "yes"})", true},
      {"{\"data\": [{\"name\": \"far too big\"}]}" + huge, true},
      {"", true},
  };
  for (const Case& c : cases) {
    logged().clear();
    auto fresh = make_world(16, 16);
    GranulGrid& h = fresh->grid();
    write(c.text);
    h._load_lab_state();
    for (int i = 0; i < LAB_SLOT_COUNT; ++i) expect_initial(h.lab.lab_custom_data()[i], c.text.substr(0, 40));
    // Also holds for the case where tutorial_done is the text "yes": it is not taken as true.
    EXPECT_FALSE(h.lab.is_lab_tutorial_done());
    EXPECT_EQ(!logged().empty(), c.logs) << c.text.substr(0, 40);
    // A failed load must still register the slots; without a main colour the material shows in
    // magenta.
    EXPECT_EQ(h.mat_colors_1[900], (Color{1, 0, 1, 1})) << "still registered, in magenta";
  }
}

TEST_F(LabFile, AMissingFileIsAFirstRunAndSaysNothing) {
  g._load_lab_state();
  for (int i = 0; i < LAB_SLOT_COUNT; ++i) expect_initial(g.lab.lab_custom_data()[i], "missing");
  // Unlike an empty file, which the test above expects to be logged.
  EXPECT_TRUE(logged().empty());
}

TEST_F(LabFile, ExtraSlotsAreIgnoredAndALongNameIsShortened) {
  write(R"({"data": [{}, {}, {}, {"name": "fourth"}], "tutorial_done": false}
  )");
  g._load_lab_state();
  // The message about the fourth entry names the number of slots there are.
  EXPECT_TRUE(logged_about("3"));
  // Emptied so that the check for "name" cannot be met by a line from the first load.
  logged().clear();
  // The escape puts a control character after the hundred letters. It is valid JSON, and the name
  // that comes back consists of the letter a alone, cut at the limit.
  write(std::string(R"({"data": [{"name": ")") + std::string(100, 'a') + "\\u0007b\"}]}");
  g._load_lab_state();
  EXPECT_EQ(g.lab.lab_custom_data()[0].name, std::string(LAB_NAME_MAX_CHARS, 'a'));
  EXPECT_TRUE(logged_about("name"));
}

TEST_F(LabFile, TheSaveSlotFormAndItsRestore) {
  g.lab.lab_custom_data()[1].c1 = {1, 0, 0, 1};
  g.lab.lab_custom_data()[1].tags = {"VIRUS"};
  g.lab.lab_custom_data()[1].name = "Plague";
  const nlohmann::json cleaned = g.lab._get_cleaned_lab_data();
  ASSERT_EQ(cleaned.size(), 3u);
  EXPECT_EQ(cleaned[1]["name"], "Plague");
  EXPECT_EQ(cleaned[1]["c1"], "ff0000ff");
  EXPECT_EQ(cleaned[1]["tags"], (nlohmann::json{{"VIRUS", true}}));
  // Slot 0 was never touched, so an unused slot is written with all its keys too.
  for (const char* key : {"name", "c1", "c2", "c3", "mix", "grav", "state", "tags"})
    EXPECT_TRUE(cleaned[0].contains(key)) << key;

  // Another world restores it exactly.
  auto w2 = make_world(16, 16);
  GranulGrid& h = w2->grid();
  h._restore_lab_data(cleaned);
  // Comparing the cleaned form of both worlds covers all slots and fields at once.
  EXPECT_EQ(h.lab._get_cleaned_lab_data(), cleaned);
  EXPECT_TRUE(M::has_tag(h.material_tags_raw[901], M::VIRUS));
  EXPECT_EQ(h.mat_colors_1[901], (Color{1, 0, 0, 1}));
}

// A restore fills gaps differently from loading the file: a missing or unusable value becomes
// "Name" or 0, not the slot's usual default. So this entry ends as slow, low-mix gas where a load
// would give a normal, medium-mix solid. Slots beyond the end of the list keep what they had.
TEST_F(LabFile, ARestoreOfOneEntryTouchesSlotZeroOnlyAndFillsItsGaps) {
  g.lab.lab_custom_data()[1].name = "Keep me";
  g.lab.lab_custom_data()[2].mix = 2;
  g._restore_lab_data(nlohmann::json::parse(R"([{"c1": "0000ffff", "mix": "lots"}])"));
  const LabSlot& d = g.lab.lab_custom_data()[0];
  EXPECT_EQ(d.name, "Name");
  EXPECT_EQ(d.mix, 0);
  EXPECT_EQ(d.grav, 0);
  EXPECT_EQ(d.state, 0);
  EXPECT_EQ(lab_color_to_hex(d.c1), "0000ffff");
  EXPECT_EQ(g.material_tags_raw[900], M::GAS | M::GRAV_SLOW | M::MIX_LOW);
  EXPECT_EQ(g.lab.lab_custom_data()[1].name, "Keep me");
  EXPECT_EQ(g.lab.lab_custom_data()[2].mix, 2);
  EXPECT_TRUE(logged_about("mix"));
  // Not a list at all: nothing changes.
  g._restore_lab_data(nlohmann::json{{"c1", "ff0000ff"}});
  EXPECT_EQ(lab_color_to_hex(g.lab.lab_custom_data()[0].c1), "0000ffff");
}

TEST_F(LabFile, AStrangeFlagNameIsLoggedOnOneLine) {
  // In the raw string the \n is JSON's own escape, so the parsed name contains a real line break.
  // Logged as it is, its second half would look like a separate message of the lab.
  write(R"({"data": [{"tags": {"BAD\nlab: forged line": true}}]})");
  g._load_lab_state();
  ASSERT_EQ(logged().size(), 1u);
  EXPECT_EQ(logged()[0].find('\n'), std::string::npos);
  EXPECT_TRUE(g.lab.lab_custom_data()[0].tags.empty());
}
