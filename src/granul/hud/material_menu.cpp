// The material menu: the scrolling grid of swatches the brush's material is picked from.
#include <algorithm>
#include <array>
#include <cmath>

#include "granul/hud/hud.h"
#include "granul/hud/menu_entry.h"
#include "granul/sim/world.h"

using namespace engine::ui;
using engine::Rgba;

namespace {
// Fills the material grid with swatches and keeps the chosen one marked. The set-up walks two
// tables and hands each row to _add_button, which builds on the shared skeleton, connects the
// press and registers the label and overlay. A press sends the material's id out through hooks_,
// and the highlighting reads the selection back through view_, so the menu keeps no selection of
// its own. The "mat_id" meta ties an entry to its material, and entries without it are passed
// over.
struct MenuEntry {
  const char* key;
  int id;
};
// Rows appear in the grid in this order. The id picks the swatch's colour and is what the brush is
// given; the key names the entry ("Mat_sand") and is translated for its caption. The count must
// match the rows, since a spare element would hold a null key.
constexpr std::array<MenuEntry, 22> BUILTIN_MENU = {{
    {"sand", 1},       {"water", 2},   {"fire", 3},       {"tnt", 5},   {"earth", 6},   {"stone", 30},
    {"metal", 8},      {"elec", 9},    {"gravel", 10},    {"lava", 11}, {"obisid", 12}, {"acid", 13},
    {"wood", 16},      {"petro", 4},   {"fireworks", 18}, {"powd", 20}, {"grass", 21},  {"vine", 24},
    {"cem_fresh", 25}, {"cement", 26}, {"volcan", 27},    {"ice", 70},
}};
// These have no id: they are shown greyed and cannot be picked.
constexpr std::array<const char*, 11> UPCOMING_MENU = {"toxic_gas", "void",      "battery",   "npc_act",
                                                       "door",      "flam_gas",  "coal_item", "bacteria",
                                                       "cure",      "lightning", "and_more"};
const Rgba SELECTED_LABEL{1.0f, 1.0f, 0.0f, 1.0f};
const Rgba SWATCH_OUTLINE{0.86f, 0.86f, 0.92f, 0.55f};
engine::StyleBox swatch_outline_style(float s, float radius) {
  engine::StyleBox look;
  look.bg = {0, 0, 0, 0};
  look.border_color = SWATCH_OUTLINE;
  // At scale 1.25 the width is 1.5, rounded to 2; at 0.3 it is 0.36, which rounds to 0 and is
  // raised to 1, so the rim never vanishes.
  look.border_left = look.border_top = look.border_right = look.border_bottom = std::max(1.0f, std::round(1.2f * s));
  look.radius_tl = look.radius_tr = look.radius_br = look.radius_bl = radius;
  return look;
}
// The skeleton every menu entry shares: the entry, its centred column and the rounded colour box
// of its icon area. The caller adds the label and whatever the icon shows.
}  // namespace

MenuEntryParts add_menu_entry_skeleton(Control* grid, const std::string& name, float s, Color c) {
  MenuEntryParts p{};
  p.entry = grid->add<Panel>(name);
  p.entry->draw_style = false;
  p.entry->custom_minimum_size = {110 * s, 85 * s};
  p.entry->size_flags_horizontal = SIZE_EXPAND_FILL;
  p.entry->mouse_filter = MouseFilter::PASS;
  p.column = p.entry->add<VBox>("Column");
  p.column->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  p.column->alignment = BoxAlign::CENTER;
  p.column->separation = 2 * s;
  p.column->mouse_filter = MouseFilter::PASS;
  p.icon_area = p.column->add<Control>("IconArea");
  p.icon_area->custom_minimum_size = {90 * s, 46 * s};
  p.icon_area->size_flags_horizontal = SIZE_SHRINK_CENTER;
  p.icon_area->mouse_filter = MouseFilter::IGNORE;
  p.icon = p.icon_area->add<Panel>("IconBox");
  p.icon->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  p.icon->mouse_filter = MouseFilter::IGNORE;
  // Cut to whole pixels (at scale 1.7, 13.6 becomes 13) and used for both the box and its rim, so
  // their corners match.
  const float radius = static_cast<float>(static_cast<int>(8 * s));
  p.icon->style = Hud::_flat_style(Rgba{c.r, c.g, c.b, c.a}, {0, 0, 0, 0}, 0, radius);
  // A light rim over whatever the swatch shows (a lab preview too), so oil and obsidian stand
  // out from the dark menu; the swatch keeps the world's own colour.
  auto* outline = p.icon_area->add<Panel>("SwatchOutline");
  outline->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  outline->mouse_filter = MouseFilter::IGNORE;
  outline->style = swatch_outline_style(s, radius);
  return p;
}

void Hud::_setup_materials_within_grid() {
  if (!control_alive(material_grid())) return;
  // Custom entries may be in the grid before the standard ones, so only a child without the mark
  // shows that this has already run.
  for (const auto& c : material_grid()->children())
    if (!c->get_meta<bool>("is_custom", false)) return;  // the standard entries are there already
  for (const auto& e : BUILTIN_MENU) _add_button(e.key, e.id);
  _add_ui_header(material_grid(), "coming_soon");
  for (const char* key : UPCOMING_MENU) _add_button(key, 0, true);
  // The spacer belongs to the grid's parent and can outlast the entries, so it is looked for
  // before another is added.
  if (Control* column = material_grid()->parent();
      column && column->name == "ScrollVBox" && !column->find("FinalSpacer")) {
    auto* spacer = column->add<Control>("FinalSpacer");
    spacer->custom_minimum_size = {0, 10 * static_cast<float>(_get_hud_scale())};
    spacer->mouse_filter = MouseFilter::IGNORE;
  }
}

void Hud::_add_button(const std::string& key, int mat_id, bool is_upcoming) {
  if (!control_alive(material_grid())) return;
  const float s = static_cast<float>(_get_hud_scale());
  // Upcoming entries all pass id 0, so recording them would overwrite one another under a single
  // id.
  if (!is_upcoming) mat_id_to_key()[mat_id] = key;

  // An id outside the material table gets a black swatch instead of reading past the colours.
  const Color c =
      is_upcoming || mat_id < 0 || mat_id >= MATERIAL_COUNT ? Color{0, 0, 0, 1} : world_.mat_colors_1[mat_id];
  const auto [entry, column, icon_area, icon] = add_menu_entry_skeleton(material_grid(), "Mat_" + key, s, c);
  if (is_upcoming) {
    entry->modulate = {0.4f, 0.4f, 0.4f, 0.8f};
    // The skeleton lets both the entry and its column take the pointer, so both have to be
    // switched off.
    entry->mouse_filter = MouseFilter::IGNORE;
    column->mouse_filter = MouseFilter::IGNORE;
  }

  // Added after the rim and hidden until _update_material_highlights gives it a frame.
  auto* overlay = icon_area->add<Panel>("Overlay");
  overlay->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  overlay->mouse_filter = MouseFilter::IGNORE;
  overlay->visible = false;

  auto* label = column->add<Label>("MatLabel", _tr(key));
  label->font = _get_safe_font();
  label->font_size = 18 * s;
  label->horizontal_alignment = HAlign::CENTER;
  // Entries share the row evenly: a long name is drawn smaller, never into the next entry.
  label->shrink_to_fit = true;

  if (!is_upcoming) {
    entry->gui_input.connect([this, mat_id](const engine::ui::PointerEvent& e) {
      if (e.kind != engine::ui::PointerKind::DOWN) return;
      _play_action_sound("ui_click");
      // The choice goes out before the highlights are refreshed, because they read the selected
      // material back from the game.
      hooks_.choose_brush_material(mat_id);
      _update_material_highlights();
      _update_menu_highlights();
      _close_all_popups();
    });
    // Stored as a 64-bit integer, the type the highlighting reads it back as.
    entry->set_meta("mat_id", static_cast<std::int64_t>(mat_id));
  }
  column->pointer_exited.connect([this] { hooks_.pointer_left_ui(); });
  _register_ui(key + "_mat_lbl", label);
  _register_ui(key + "_icon_pnl", overlay);
}

// Marks the entry whose id matches the brush's material and unmarks the rest, touching only
// entries whose state changed.
void Hud::_update_material_highlights() {
  // Choosing or refreshing a material always returns the pointer to drawing.
  hooks_.set_panning_mode(false);
  if (!control_alive(material_grid())) return;
  engine::StyleBox frame = _flat_style({0, 0, 0, 0}, {1, 1, 1, 1}, 6, 10);
  for (const auto& entry : material_grid()->children()) {
    if (!entry->has_meta("mat_id")) continue;
    auto* overlay = entry->find_as<Panel>("Overlay");
    auto* label = entry->find_as<Label>("MatLabel");
    if (!overlay || !label) continue;
    bool selected = entry->get_meta<std::int64_t>("mat_id", -1) == view_->selected_material();
    // The has_meta test makes the first pass style every material entry: without it, a missing
    // mark would read as false and an unselected entry would be skipped before its label got the
    // theme's colour.
    if (entry->has_meta("_highlighted") && entry->get_meta<bool>("_highlighted", false) == selected) continue;
    entry->set_meta("_highlighted", selected);
    overlay->visible = selected;
    if (selected) overlay->style = frame;
    label->font_color = selected ? SELECTED_LABEL : Theme::font_color();
  }
}
