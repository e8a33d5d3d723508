#pragma once
// The lab's flag sections, row for row: which flags each offers, when it shows, and whether
// its flags exclude each other.
#include <array>
#include <string_view>
#include <vector>

struct LabSection {
  std::string_view id;
  std::string_view title_key;
  std::string_view shown_with;  // the flag the slot must have; empty: always shown
  bool one_at_a_time;
  std::vector<std::string_view> flags;
};

inline const std::array<LabSection, 6>& lab_sections() {
  static const std::array<LabSection, 6> sections = {{
      {"interaction",
       "interaction_tags",
       "",
       false,
       {"FLAMMABLE", "INCENDIARY", "EXPLOSIVE", "ANTI_EXPLOSIVE", "VIRUS", "INVINCIBLE", "VORTEX", "REPEL"}},
      {"exp_special",
       "exp_special",
       "EXPLOSIVE",
       false,
       {"EXP_ELECTRIC", "EXP_ACID", "EXP_WATER", "EXP_LAVA", "EXP_NPC", "EXP_LIFE", "EXP_GAS", "EXP_QUAKE",
        "EXP_PINATA"}},
      {"exp_npc_team",
       "exp_npc_team",
       "EXP_NPC",
       true,
       {"EXP_TEAM_RED", "EXP_TEAM_BLUE", "EXP_TEAM_GREEN", "EXP_TEAM_YELLOW", "EXP_TEAM_MIXED"}},
      {"combustion", "combustion", "FLAMMABLE", true, {"BURN_SMOKE", "BURN_COAL"}},
      {"electricity", "electricity", "", false, {"ELECTRICITY", "CONDUCTOR", "ELECTRIC_ACTIVATED", "RADIOACTIVE"}},
      {"corrosion", "corrosion", "", false, {"ACID", "ANTI_ACID"}},
  }};
  return sections;
}

inline const LabSection* lab_section_of(std::string_view flag) {
  for (const LabSection& s : lab_sections())
    for (std::string_view f : s.flags)
      if (f == flag) return &s;
  return nullptr;
}
