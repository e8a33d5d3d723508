// What the first-run guidance and the prompts share: marker files and the modal layer.
#include "engine/core/log.h"
#include "engine/io/files.h"
#include "granul/granul_grid.h"
#include "granul/hud/hud.h"

using namespace engine::ui;

bool GranulGrid::_marker_present(std::string_view file_name) const {
  if (!engine::io::data_file_exists(file_name)) {
    // Something else of that name (a folder, say) is no marker: the reader logs what it found.
    (void)engine::io::read_data_file(file_name, engine::io::MARKER_FILE_LIMIT);
    return false;
  }
  return engine::io::read_data_file(file_name, engine::io::MARKER_FILE_LIMIT).has_value();
}

void GranulGrid::_write_marker(std::string_view file_name, std::string_view word) {
  if (!engine::io::write_data_file(file_name, word))
    engine::log_line("onboarding: could not write " + std::string(file_name) + "; it may show again next time");
}

Control* GranulGrid::_add_modal_overlay(const std::string& name, float dim_alpha) {
  if (!control_alive(hud.ui_root())) return nullptr;
  auto* overlay = hud.ui_root()->add<Panel>(name);
  overlay->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  overlay->style = _flat_style({0, 0, 0, dim_alpha}, {0, 0, 0, 0}, 0, 0);
  overlay->mouse_filter = MouseFilter::STOP;
  return overlay;
}
