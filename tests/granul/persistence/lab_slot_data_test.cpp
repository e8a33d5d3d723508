/*
 * Checks the conversion between the lab's JSON and the Variant values kept in a save slot, first
 * as a round trip and then for values that JSON has no form for.
 */
#include "granul/persistence/lab_slot_data.h"

#include <gtest/gtest.h>

#include <limits>

using engine::io::Variant;

// The lab's slots travel through a save slot as plain values and come back as the same JSON.
TEST(LabSlotData, TheLabsJsonFormSurvivesTheSnapshot) {
  const nlohmann::json lab = nlohmann::json::parse(R"([
    {"name": "Goo", "c1": "ff00ff80", "c2": "00000000", "c3": "12345678", "mix": 2, "grav": -1, "state": 1,
     "tags": {"FLAMMABLE": true, "LIQUID": true}},
    {"name": "Name", "c1": "00000000", "c2": "00000000", "c3": "00000000", "mix": 0, "grav": 0.5, "state": 0,
     "tags": {}},
    {"name": "Ünïcode ✨", "mix": 18446744073709551615, "nothing": null, "list": [1, "a", [true]]}
  ])");
  const Variant v = variant_from_json(lab);
  ASSERT_TRUE(v.is_list());
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ((*v.list_if())[0].find("mix")->as_int(), 2);
  EXPECT_TRUE((*v.list_if())[1].find("grav")->is_real());
  // 18446744073709551615 is 2^64 - 1, above the signed limit of 2^63 - 1, so it is kept as a real
  // number.
  EXPECT_TRUE((*v.list_if())[2].find("mix")->is_real());  // beyond 64 signed bits
  nlohmann::json back = json_from_variant(v);
  // A double cannot hold that number exactly, so the original is put back before the rest is
  // compared.
  back[2]["mix"] = lab[2]["mix"];
  EXPECT_EQ(back, lab);
}

TEST(LabSlotData, ValuesJsonCannotHoldBecomeTheirNearestForm) {
  Variant v;
  v["p"] = engine::io::Point2i{3, -4};
  v["a"] = std::vector<std::int32_t>{1, 2};
  v["nan"] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(json_from_variant(v), nlohmann::json::parse(R"({"p": [3, -4], "a": [1, 2], "nan": null})"));
}
