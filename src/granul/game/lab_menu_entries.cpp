// The lab's materials at the front of the material menu: one swatch per filled slot, its preview
// over the swatch, picked as the menu's own entries are.
#include <vector>

#include "granul/granul_grid.h"
#include "granul/hud/hud.h"
#include "granul/hud/menu_entry.h"
#include "granul/lab/lab.h"

using namespace engine::ui;

// Rebuilds the lab swatches from nothing: the tagged entries go, then each slot with a colour gets
// a new entry at the head of the grid. It runs on name edits and inspector updates alike, so a
// pointer to an entry must not be kept from one call to the next.
void GranulGrid::_update_custom_mats_in_material_grid() {
  if (!control_alive(hud.main_controls()) || !control_alive(hud.material_grid())) return;
  const float s = static_cast<float>(hud._get_hud_scale());
  // The doomed entries are gathered into a list first, so the grid's children are not being walked
  // while entries are freed.
  for (Control* c : [&] {
         std::vector<Control*> v;
         for (const auto& ch : hud.material_grid()->children())
           if (ch->get_meta<bool>("is_custom", false)) v.push_back(ch.get());
         return v;
       }())
    c->queue_free();

  // Indexed by slot, with null where a slot has no colour, while `position` counts just the
  // entries made. With slots 0 and 2 filled, the list is entry, null, entry, and the entries sit
  // at places 0 and 1.
  std::vector<Control*> hud_slots(LAB_SLOT_COUNT, nullptr);
  int position = 0;
  for (int i = 0; i < LAB_SLOT_COUNT; ++i) {
    const LabSlot& d = lab.lab_custom_data()[static_cast<std::size_t>(i)];
    if (!d.has_color()) continue;
    // The id follows the slot and not the place in the grid, so emptying an earlier slot leaves it
    // unchanged.
    const int mat_id = LAB_ID_START + i;
    const Color c = LabSlot::present(d.c1) ? d.c1 : Color{0.1f, 0.1f, 0.1f, 1};
    const auto [entry, column, icon_area, icon] =
        add_menu_entry_skeleton(hud.material_grid(), "Mat_custom_" + std::to_string(i), s, c);
    if (d.preview_texture && !d.preview.empty()) {
      auto* picture = icon->add<ImageRect>("Preview");
      picture->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
      picture->stretch = StretchMode::SCALE;
      picture->owned_texture = d.preview_texture;
    }
    auto* overlay = icon_area->add<Panel>("Overlay");
    overlay->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
    overlay->mouse_filter = MouseFilter::IGNORE;
    overlay->visible = false;

    auto* label = column->add<Label>("MatLabel", d.name.empty() ? "Mat " + std::to_string(i + 1) : d.name);
    label->font = hud._get_safe_font();
    label->font_size = 18 * s;
    label->horizontal_alignment = HAlign::CENTER;
    label->shrink_to_fit = true;

    entry->set_meta("is_custom", true);
    entry->set_meta("mat_id", static_cast<std::int64_t>(mat_id));
    entry->gui_input.connect([this, mat_id](const engine::ui::PointerEvent& e) {
      if (e.kind != engine::ui::PointerKind::DOWN) return;
      hud._play_action_sound("ui_click");
      _choose_brush_material(mat_id);
      hud._update_material_highlights();
      hud._update_menu_highlights();
      // The open panels stay open; the lab tutorial ends with this pick.
      if (lab.lab_tutorial_step() == 6) _complete_lab_tutorial();
    });
    column->pointer_exited.connect([this] { _pointer_left_ui(); });
    hud.material_grid()->move_child(entry, position++);
    hud_slots[static_cast<std::size_t>(i)] = entry;
  }
  _register_ui_list("lab_custom_slots_hud", hud_slots);
  Control* first = nullptr;
  for (Control* c : hud_slots)
    if (!first && c) first = c;
  // Null when no slot has a colour.
  hud._register_ui("lab_first_custom_slot", first);
  hud._update_material_highlights();
}
