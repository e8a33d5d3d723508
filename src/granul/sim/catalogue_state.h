#pragma once
#include <array>
#include <cstdint>

#include "granul/material.h"
#include "granul/sim/material_routes.h"

// The material catalogue: colours and tags by material id.
struct CatalogueState {
  static constexpr Color UNREGISTERED_COLOR{0.0f, 0.0f, 0.0f, 1.0f};

  std::array<Color, MATERIAL_COUNT> mat_colors_1 = filled(UNREGISTERED_COLOR);
  std::array<Color, MATERIAL_COUNT> mat_colors_2 = filled(UNREGISTERED_COLOR);
  std::array<Color, MATERIAL_COUNT> mat_colors_3 = filled(UNREGISTERED_COLOR);
  std::array<std::int64_t, MATERIAL_COUNT> material_tags_raw{};
  // presence_bits() and falling_route() of each id with its catalogue tags, kept with them.
  MaterialRoutes material_routes = MaterialRoutes::untagged();

  // World settings: the NPC status colours.
  Color npc_color_acid = Color::hex(0x7AE267);
  Color npc_color_fire = Color::hex(0xFF4500);
  Color npc_color_exp = Color::hex(0xFFFFFF);
  Color npc_color_hit = Color::hex(0xDB2525);
  Color npc_color_death = Color::hex(0x5C0000);

 private:
  static constexpr std::array<Color, MATERIAL_COUNT> filled(Color c) {
    std::array<Color, MATERIAL_COUNT> a{};
    a.fill(c);
    return a;
  }
};
