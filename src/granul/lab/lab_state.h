#pragma once
// The three custom material slots of the lab and the lab tutorial's progress.
#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/gfx/image.h"
#include "granul/material.h"

namespace engine {
class Texture;
}
namespace engine::ui {
class ImageRect;
}

constexpr int LAB_SLOT_COUNT = 3;
constexpr int LAB_PREVIEW_SIZE = 10;
constexpr std::size_t LAB_NAME_MAX_CHARS = 32;

// One player-designed material; slot i is catalogue id 900 + i.
struct LabSlot {
  Color c1{0, 0, 0, 0};
  Color c2{0, 0, 0, 0};
  Color c3{0, 0, 0, 0};
  int mix = 1;                 // 0 low, 1 medium, 2 high
  int grav = 1;                // 0 slow, 1 normal, 2 up, 3 static, -1 none chosen
  int state = 3;               // 0 gas, 1 liquid, 2 powder, 3 solid, -1 none chosen
  std::set<std::string> tags;  // names of Tags members
  std::string name;

  // Run time only: the slot's preview block in the lab panel and its picture.
  engine::ui::ImageRect* node = nullptr;
  engine::Image preview;
  std::shared_ptr<engine::Texture> preview_texture;

  static bool present(const Color& c) { return c.a > 0.0f; }
  bool has_color() const { return present(c1) || present(c2) || present(c3); }
};

// Colours as stored: eight lower-case hexadecimal digits RRGGBBAA.
std::string lab_color_to_hex(const Color& c);
// Exactly eight hexadecimal digits; anything else is refused.
std::optional<Color> lab_color_from_hex(std::string_view text);

struct LabState {
  std::array<LabSlot, LAB_SLOT_COUNT> lab_custom_data{};
  int lab_selected_slot = 0;
  bool is_lab_tutorial_done = false;
  int lab_tutorial_step = 0;  // 0 off, 1-6 the steps
};
