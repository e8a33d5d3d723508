// What the first-run guidance and the prompts share: the part's frame, marker files and the
// modal layer.
#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/ui/containers.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widgets.h"
#include "granul/onboarding/onboarding.h"

using namespace engine::ui;

Onboarding::Onboarding() = default;
Onboarding::~Onboarding() = default;

void Onboarding::_connect(std::unique_ptr<OnboardingView> view, OnboardingHooks hooks) {
  view_ = std::move(view);
  hooks_ = std::move(hooks);
}

void Onboarding::_process(double delta) {
  if (!rating_.rating_popup_shown) {
    rating_.play_time_for_rating += delta;
    if (rating_.play_time_for_rating >= RATING_PROMPT_SECONDS) {
      rating_.rating_popup_shown = true;
      hooks_.call_deferred([this] { _show_when_pointer_idle([this] { _show_rating_popup(); }); });
    }
  }
  _show_idle_popups();
}

void Onboarding::_load_rating_answer() {
  if (_marker_present("rating_popup_shown.save")) rating_.rating_popup_shown = true;
}

bool Onboarding::_marker_present(std::string_view file_name) const {
  if (!engine::io::data_file_exists(file_name)) {
    // Something else of that name (a folder, say) is no marker: the reader logs what it found.
    (void)engine::io::read_data_file(file_name, engine::io::MARKER_FILE_LIMIT);
    return false;
  }
  return engine::io::read_data_file(file_name, engine::io::MARKER_FILE_LIMIT).has_value();
}

void Onboarding::_write_marker(std::string_view file_name, std::string_view word) {
  if (!engine::io::write_data_file(file_name, word))
    engine::log_line("onboarding: could not write " + std::string(file_name) + "; it may show again next time");
}

Control* Onboarding::_add_modal_overlay(const std::string& name, float dim_alpha) {
  if (!control_alive(view_->ui_root())) return nullptr;
  auto* overlay = view_->ui_root()->add<Panel>(name);
  overlay->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  overlay->style = view_->flat_style({0, 0, 0, dim_alpha}, {0, 0, 0, 0}, 0, 0);
  overlay->mouse_filter = MouseFilter::STOP;
  return overlay;
}
