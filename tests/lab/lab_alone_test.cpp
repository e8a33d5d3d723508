// The lab alone: this binary links the lab's library, the world's and the engine, nothing else of
// the game, so a slot's binding, file or save-slot form that reached past the World's operations
// into the interface would not link.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/frame_clock.h"
#include "engine/core/log.h"
#include "engine/io/temp_data_dir.h"
#include "engine/jobs/worker_pool.h"
#include "granul/lab/lab.h"
#include "granul/sim/world.h"

namespace {
using M = GranulMaterial;
constexpr Color RED{1, 0, 0, 1}, GREEN{0, 1, 0, 1};

// The list is a function-local static, so it outlives each test and has to be emptied in SetUp.
// Within a test it only grows, so a check for silence must come before any step that is meant to
// log.
std::vector<std::string>& logged() {
  static std::vector<std::string> lines;
  return lines;
}
void capture(std::string_view line) { logged().emplace_back(line); }
bool logged_line(const std::string& words) {
  for (const auto& l : logged())
    if (l.find(words) != std::string::npos) return true;
  return false;
}

// A bare world with its catalogue, and the lab on it.
struct BareLab {
  // Declaration order matters: the world is built from the clock and the pool, and the lab from
  // the world, so each must exist before its user and be destroyed after it.
  engine::FrameClock clock;
  engine::WorkerPool pool{1};
  World world{clock, pool};
  Lab lab{world};
  int palettes = 0;  // how often the lab said the palette changed
  BareLab() {
    world._allocate_grid(16, 16);
    world._register_builtin_materials();
    lab._connect(LabHooks{[this] { ++palettes; }});
  }
};

struct LabAlone : ::testing::Test {
  // One folder serves the whole test, which is how a second BareLab can read the file a first one
  // saved.
  TempDataDir data;
  void SetUp() override {
    logged().clear();
    engine::set_log_sink(capture);
  }
  void TearDown() override { engine::set_log_sink(nullptr); }
};
}  // namespace

TEST_F(LabAlone, ASlotBindsIntoTheWorldsCatalogueAndRetagsItsPlacedCells) {
  BareLab b;
  b.lab._bind_custom_materials();
  // Slot n is bound to material id 900 + n, so the first slot is 900 and the one edited below is
  // 901.
  EXPECT_EQ(b.world.material_tags_raw[900], M::SOLID | M::GRAV_NORMAL | M::MIX_MEDIUM) << "a fresh slot";
  EXPECT_EQ(b.palettes, 1);
  b.world._set_cell(4, 4, 901);
  // This is a reference into the lab's own slots. The edits reach the world's tables only with the
  // next _bind_custom_materials.
  LabSlot& d = b.lab.lab_custom_data()[1];
  d.c1 = RED;
  d.c2 = GREEN;
  d.mix = 2;
  d.grav = 2;
  d.state = 0;
  d.tags = {"ACID", "NOT_A_FLAG"};
  b.lab._bind_custom_materials();
  // State 0 gives GAS, grav 2 GRAV_UP and mix 2 MIX_HIGH. TEXTURE_DOUBLE, absent from the fresh
  // slot, comes with the two colours, and the unknown tag name adds no bit.
  const std::int64_t expected = M::GAS | M::GRAV_UP | M::ACID | M::TEXTURE_DOUBLE | M::MIX_HIGH;
  EXPECT_EQ(b.lab._lab_slot_tags(1), expected);
  EXPECT_EQ(b.world.material_tags_raw[901], expected);
  EXPECT_EQ(b.world.mat_colors_1[901], RED);
  EXPECT_EQ(b.world.tags_array[4 * 16 + 4], expected) << "the cell already placed takes the new flags";
  EXPECT_EQ(b.palettes, 2);
}

TEST_F(LabAlone, TheFileCarriesTheSlotsToTheNextRunAndADamagedValueIsLoggedAndDefaulted) {
  {
    BareLab first;
    LabSlot& d = first.lab.lab_custom_data()[0];
    d.c1 = *lab_color_from_hex("12ab34ff");
    d.grav = -1;
    d.tags = {"EXPLOSIVE", "EXP_GAS"};
    d.name = "Goo";
    first.lab._set_lab_tutorial_done(true);
    first.lab._save_lab_state();
  }
  BareLab next;
  ASSERT_TRUE(next.lab._read_lab_state_file());
  const LabSlot& d = next.lab.lab_custom_data()[0];
  EXPECT_EQ(lab_color_to_hex(d.c1), "12ab34ff");
  EXPECT_EQ(d.grav, -1);
  EXPECT_EQ(d.tags, (std::set<std::string>{"EXPLOSIVE", "EXP_GAS"}));
  EXPECT_EQ(d.name, "Goo");
  EXPECT_TRUE(next.lab.is_lab_tutorial_done());
  EXPECT_TRUE(logged().empty());

  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // next lab reads it.
  std::ofstream(data.file("lab_state.json"))
      << R"({"data": [{"c1": "red", "mix": 7, "name": "Ok"}], "tutorial_done": "yes"})";
  BareLab damaged;
  ASSERT_TRUE(damaged.lab._read_lab_state_file());
  const LabSlot& e = damaged.lab.lab_custom_data()[0];
  EXPECT_EQ(e.c1, (Color{0, 0, 0, 0}));
  EXPECT_EQ(e.mix, 1);
  EXPECT_EQ(e.name, "Ok") << "the rest still loads";
  EXPECT_FALSE(damaged.lab.is_lab_tutorial_done());
  // The log counts slots from one: index 0 is reported as slot 1.
  EXPECT_TRUE(logged_line("lab: lab_state.json slot 1 \"c1\" is not an RRGGBBAA colour; using 00000000"));
  EXPECT_TRUE(logged_line("lab: lab_state.json slot 1 \"mix\" is not a whole number from 0 to 2; using 1"));
  EXPECT_TRUE(logged_line("\"tutorial_done\" is not true or false"));
}

TEST_F(LabAlone, ASaveSlotsEntriesAreCheckedAndBoundAndAnythingButAListChangesNothing) {
  BareLab b;
  b.lab.lab_custom_data()[1].name = "Kept";
  EXPECT_FALSE(b.lab._restore_lab_data(nlohmann::json::object()));
  EXPECT_EQ(b.lab.lab_custom_data()[1].name, "Kept");
  EXPECT_TRUE(logged_line("the save slot's lab data is not a list; the lab keeps its slots"));

  const auto restored =
      b.lab._restore_lab_data(nlohmann::json::parse(R"([{"c1": "00ff00ff", "state": 2, "tags": {"ACID": true}}])"));
  ASSERT_TRUE(restored);
  EXPECT_EQ(*restored, 1u);
  const LabSlot& d = b.lab.lab_custom_data()[0];
  EXPECT_EQ(d.name, "Name") << "a missing key takes the save slot's default";
  EXPECT_EQ(d.grav, 0);
  // State 2 gives POWDER. The missing grav and mix end as GRAV_SLOW and MIX_LOW, not the
  // GRAV_NORMAL and MIX_MEDIUM of a fresh slot.
  EXPECT_EQ(b.world.material_tags_raw[900], M::POWDER | M::GRAV_SLOW | M::ACID | M::MIX_LOW) << "bound at once";
  EXPECT_EQ(b.lab.lab_custom_data()[1].name, "Kept") << "only the entries given";
  // What the save slot stores is what comes back.
  BareLab other;
  // The comparison is between two cleaned forms, so defaults filled in by the first restore must
  // also survive the second unchanged.
  other.lab._restore_lab_data(b.lab._get_cleaned_lab_data());
  EXPECT_EQ(other.lab._get_cleaned_lab_data(), b.lab._get_cleaned_lab_data());
}
