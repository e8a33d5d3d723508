// The disaster panel: one row per disaster with a button per level, and the greyed rows of the
// disasters still to come.
#include <array>
#include <string>
#include <vector>

#include "granul/disasters/disasters.h"
#include "granul/hud/hud.h"

using namespace engine::ui;
using engine::Rgba;

namespace {
bool panel_shown(const Control* c) { return control_alive(c) && c->visible; }

// The key serves as translation key, as prefix of the control and registry names, and as the name
// a level is applied by.
struct PanelRow {
  const char* key;
  std::array<const char*, 4> options;  // option i sets level i
};

// Each key here needs a branch of the same spelling in _apply_disaster_level; a key without one is
// ignored there without any error.
constexpr std::array<PanelRow, 6> ACTIVE_ROWS = {{
    {"weather", {"off", "light", "med", "storm"}},
    {"acid_rain", {"off", "light", "med", "heavy"}},
    {"quake", {"off", "light", "med", "brutal"}},
    {"tornado", {"off", "light", "med", "heavy"}},
    {"tsunami", {"off", "light", "med", "storm"}},
    {"bomber", {"off", "light", "med", "heavy"}},
}};

constexpr std::array<PanelRow, 5> COMING_SOON_ROWS = {{
    {"lava_rain", {"off", "light", "med", "heavy"}},
    {"met_storm", {"off", "light", "med", "storm"}},
    {"black_hole", {"off", "light", "med", "heavy"}},
    {"sinkhole", {"off", "light", "med", "heavy"}},
    {"sand_storm", {"off", "light", "med", "storm"}},
}};
}  // namespace

// Builds the category button, then the panel with its scroll, then the rows inside it. Controls
// are registered under string keys as they are made, so other HUD code can find them by key.
void Hud::_setup_disaster_ui() {
  const float s = static_cast<float>(_get_ui_scale());
  auto font = _get_safe_font();
  hooks_.set_panning_mode(false);

  auto* btn = _create_vertical_category_btn("\xF0\x9F\x8C\xAA\xEF\xB8\x8F", "disasters");  // 🌪️
  btn->name = "DisasterBtn";
  _style_category_btn(btn, {0.25f, 0.2f, 0.2f, 1}, {0.5f, 0.4f, 0.4f, 1});
  // The box takes ownership here; btn stays usable as a plain pointer for the registering and
  // connecting below.
  action_hbox()->add_child(std::unique_ptr<Control>(btn));
  _register_ui("disaster_btn", btn);

  // The panel name and "disaster_v" repeat this panel's row in CATEGORY_PANELS and must stay equal
  // to it, since the rebuild finds the controls and the kept visibility by them.
  disaster_panel() = _create_category_panel("DisasterPanel", "disasters", 370, 490, {0.15f, 0.1f, 0.1f, 0.95f},
                                            {0.5f, 0.4f, 0.4f, 1}, 2, "disaster_v");
  auto* scroll = _add_panel_scroll(disaster_panel(), "DisasterScroll", "DisasterVBox", 15);
  if (Control* title = disaster_panel()->find("DisasterPanelTitle")) _register_ui("disaster_panel_title", title);
  Control* rows = scroll ? scroll->find("DisasterVBox") : nullptr;

  // Connected before the check on rows, so the button still toggles the panel when the row box is
  // not found. The panel is looked up at each press and not captured, so a remade one is used.
  btn->pressed.connect([this] {
    _toggle_category_panel(disaster_panel());
    // The toggle may just have closed the panel; the reminder belongs only to opening it.
    if (panel_shown(disaster_panel()))
      hooks_.show_menu_reminder("disaster", disaster_panel()->find("DisasterPanelColumn"), "TUTORIAL_STEP_4");
  });
  if (!rows) return;

  const engine::StyleBox option_look = _flat_style({0.12f, 0.12f, 0.15f, 0.8f}, {0.3f, 0.3f, 0.4f, 1}, 1, 10 * s);
  auto add_row = [&](const PanelRow& row, bool coming_soon) {
    auto* label = rows->add<Label>(std::string(row.key) + "_lbl", _tr(row.key) + ": ");
    label->font = font;
    label->font_size = 22 * s;
    _register_ui(std::string(row.key) + "_lbl", label);
    auto* flow = rows->add<FlowContainer>(std::string(row.key) + "_flow");
    flow->h_separation = flow->v_separation = 6 * s;
    flow->mouse_filter = MouseFilter::PASS;
    if (coming_soon) label->modulate = flow->modulate = {0.5f, 0.5f, 0.5f, 0.7f};
    for (int level = 0; level < static_cast<int>(row.options.size()); ++level) {
      // The number is the level itself: "quake_btn_2" is the "med" button of the quake row and
      // applies level 2.
      const std::string key = std::string(row.key) + "_btn_" + std::to_string(level);
      auto* b = flow->add<Button>(key, _tr(row.options[static_cast<std::size_t>(level)]));
      b->font = font;
      b->font_size = 20 * s;
      // Sizes grow with the UI scale: at 1.5 a button is at least 120 by 67.5.
      b->custom_minimum_size = {80 * s, 45 * s};
      b->size_flags_horizontal = SIZE_EXPAND_FILL;
      b->set_all_styles(option_look);
      b->base_style = option_look;
      // Keeps the untranslated option beside the translated caption.
      b->set_meta("option_key", std::string(row.options[static_cast<std::size_t>(level)]));
      _register_ui(key, b);
      if (coming_soon) {
        // Shown, never pressed: their levels exist only to be reset.
        b->self_modulate = {0.6f, 0.6f, 0.6f, 1.0f};
        b->mouse_filter = MouseFilter::IGNORE;
        continue;
      }
      // The key is copied into a string and the level held by value, because the press comes long
      // after this loop has ended.
      b->pressed.connect([this, row_key = std::string(row.key), level] {
        _play_action_sound("ui_click");
        // The hook is called on both sides of the change: with false before the level is applied,
        // with true once it is and the highlights are updated.
        hooks_.on_arcade_selection_made(false);
        _apply_disaster_level(row_key, level);
        _update_menu_highlights();
        hooks_.on_arcade_selection_made(true);
      });
    }
  };
  for (const PanelRow& row : ACTIVE_ROWS) add_row(row, false);
  _add_ui_header(rows, "coming_soon");
  for (const PanelRow& row : COMING_SOON_ROWS) add_row(row, true);
}

// Levels outside 0 to 3 are pulled to the nearest end, so 5 acts as 3 and -1 as 0, which is off.
void Hud::_apply_disaster_level(const std::string& row_key, int level) {
  level = std::clamp(level, 0, 3);
  // Stays false for weather and acid rain, so the panel remains open while their levels are tried;
  // it also stays false when any disaster is set to 0.
  bool started = false;
  if (row_key == "weather") {
    disasters_._set_weather(level);
  } else if (row_key == "acid_rain") {
    disasters_._set_acid_rain(level);
  } else if (row_key == "quake") {
    disasters_._start_earthquake(level);
    started = level > 0;
  } else if (row_key == "tornado") {
    disasters_._start_tornado(level);
    started = level > 0;
  } else if (row_key == "tsunami") {
    disasters_._start_tsunami(level);
    started = level > 0;
  } else if (row_key == "bomber") {
    // The bomber has its own stop call for level 0, whereas quake, tornado and tsunami hand the 0
    // to their start call.
    if (level > 0)
      disasters_._start_bombardero(level);
    else
      disasters_._stop_bombardero();
    started = level > 0;
  }
  // A disaster that has just begun is watched, not the panel.
  if (started && panel_shown(disaster_panel())) _toggle_category_panel(disaster_panel());
}
