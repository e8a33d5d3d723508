// The lab is put together here, and its slots meet the interface: the previews, the material
// menu's entries and the inspector follow what the lab reads from its file or a save slot.
#include "granul/granul_grid.h"
#include "granul/hud/hud.h"
#include "granul/lab/lab.h"
#include "granul/render/render.h"

void GranulGrid::_connect_lab() {
  LabHooks hooks;
  hooks.palette_changed = [this] { render._sync_palette_to_shader(); };
  lab._connect(std::move(hooks));
}

void GranulGrid::_load_lab_state() {
  lab._read_lab_state_file();
  lab._bind_custom_materials();
  for (int i = 0; i < LAB_SLOT_COUNT; ++i) _update_lab_preview(i);
  _update_custom_mats_in_material_grid();
  _sync_lab_inspector_controls();
}

void GranulGrid::_restore_lab_data(const nlohmann::json& lab_data) {
  const std::optional<std::size_t> restored = lab._restore_lab_data(lab_data);
  if (!restored) return;
  for (std::size_t i = 0; i < *restored; ++i)
    if (auto* field = dynamic_cast<engine::ui::TextField*>(_ui_list_item("lab_name_edits", static_cast<int>(i))))
      field->text = lab.lab_custom_data()[i].name;
  if (engine::ui::control_alive(hud.lab_panel())) {
    _update_lab_inspector();
    for (int i = 0; i < LAB_SLOT_COUNT; ++i) _update_lab_preview(i);
  } else {
    render._sync_palette_to_shader();
  }
  _update_custom_mats_in_material_grid();
}
