// A lab slot becomes an ordinary catalogue entry (ids 900-902), so the rules, the renderer and
// the brush treat it like any built-in material.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "granul/lab/lab.h"
#include "granul/sim/cell_access.h"
#include "granul/sim/chunk_wake.h"
#include "granul/sim/world.h"

namespace {
using M = GranulMaterial;

// Turns a lab slot into a catalogue entry and converts colours to and from their stored hex form.
// _bind_custom_materials applies each slot in turn; _apply_custom_material_to_engine gets the
// flags from _lab_slot_tags, registers the material and, if the flags changed, rewrites the cells
// already in the world. The colour functions serve the code that saves and loads the slots.
std::uint8_t channel_byte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

int hex_digit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// Indexed by LabSlot's state number, 0 gas to 3 solid; this table and the two below must keep the
// order of those numbers.
constexpr std::int64_t STATE_FLAGS[] = {M::GAS, M::LIQUID, M::POWDER, M::SOLID};
constexpr std::int64_t GRAVITY_FLAGS[] = {M::GRAV_SLOW, M::GRAV_NORMAL, M::GRAV_UP, M::GRAV_STATIC};
constexpr std::int64_t MIX_FLAGS[] = {M::MIX_LOW, M::MIX_MEDIUM, M::MIX_HIGH};
constexpr Color MAGENTA{1, 0, 1, 1};
}  // namespace

std::string lab_color_to_hex(const Color& c) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x", channel_byte(c.r), channel_byte(c.g), channel_byte(c.b),
                channel_byte(c.a));
  return buf;
}

std::optional<Color> lab_color_from_hex(std::string_view text) {
  if (text.size() != 8) return std::nullopt;
  int v[8];
  for (int i = 0; i < 8; ++i)
    if ((v[i] = hex_digit(text[static_cast<std::size_t>(i)])) < 0) return std::nullopt;
  // Two digits make one channel: "ff8000ff" gives 255, 128, 0 and 255, so about 1, 0.502, 0 and 1.
  auto ch = [&](int k) { return static_cast<float>(v[2 * k] * 16 + v[2 * k + 1]) / 255.0f; };
  return Color{ch(0), ch(1), ch(2), ch(3)};
}

std::int64_t Lab::_lab_slot_tags(int i) const {
  if (i < 0 || i >= LAB_SLOT_COUNT) return 0;
  const LabSlot& d = state_.lab_custom_data[static_cast<std::size_t>(i)];
  std::int64_t mask = 0;
  // A value of -1, none chosen, adds no flag.
  if (d.state >= 0 && d.state <= 3) mask |= STATE_FLAGS[d.state];
  if (d.grav >= 0 && d.grav <= 3) mask |= GRAVITY_FLAGS[d.grav];
  for (const std::string& name : d.tags)
    if (auto flag = M::tag_from_name(name)) mask |= *flag;
  // A third colour without a second gives no texture flag.
  if (LabSlot::present(d.c2) && LabSlot::present(d.c3))
    mask |= M::TEXTURE_TRIPLE;
  else if (LabSlot::present(d.c2))
    mask |= M::TEXTURE_DOUBLE;
  if (d.mix >= 0 && d.mix <= 2) mask |= MIX_FLAGS[d.mix];
  return mask;
}

void Lab::_apply_custom_material_to_engine(int i) {
  if (i < 0 || i >= LAB_SLOT_COUNT) return;
  const LabSlot& d = state_.lab_custom_data[static_cast<std::size_t>(i)];
  const int id = LAB_ID_START + i;
  const std::int64_t tags = _lab_slot_tags(i);
  // Compared before registering, while the catalogue still has the old flags.
  const bool changed = world_.material_tags_raw[static_cast<std::size_t>(id)] != tags;
  world_._register_material(id, LabSlot::present(d.c1) ? d.c1 : MAGENTA, tags, d.c2, d.c3);
  // A new shade leaves the flags as they were and needs no pass over the grid.
  if (!changed || world_.cells.empty()) return;
  // Cells already placed carry their tags with them; they take the new behaviour at once.
  bool retagged = false;
  for (int y = 0; y < world_.grid_height; ++y)
    for (int x = 0; x < world_.grid_width; ++x) {
      const std::size_t idx = static_cast<std::size_t>(y) * world_.grid_width + x;
      if (cell_id(cell_load(world_.cells, idx)) != id) continue;
      cell_store(world_.tags_array, idx, tags);
      // A resting chunk has to wake, or its cells would not act on the new flags.
      wake_chunk_of(world_, x, y);
      retagged = true;
    }
  // What the chunks may hold (something rising, say) changed with them.
  if (retagged) world_._invalidate_chunk_presence();
}

void Lab::_bind_custom_materials() {
  for (int i = 0; i < LAB_SLOT_COUNT; ++i) _apply_custom_material_to_engine(i);
  // Told once, after all the slots are in; the hook may be unwired.
  if (hooks_.palette_changed) hooks_.palette_changed();
}

Lab::Lab(World& world) : world_(world) {}

void Lab::_set_lab_tutorial_step(int step) { state_.lab_tutorial_step = std::clamp(step, 0, 6); }
