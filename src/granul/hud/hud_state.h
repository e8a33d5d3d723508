#pragma once
// The interface shell: the control tree the world builds, the element registry other code looks
// controls up in, and the links to the HUD's controls and panels.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/i18n/translator.h"
#include "engine/text/font.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widgets.h"

struct UiAttachment;

constexpr float HUD_HEIGHT = 392.0f;  // logical pixels, not scaled
constexpr double UI_SCALE = 1.7;
constexpr double UI_SCALE_LANDSCAPE_FACTOR = 1.3;
// Landscape: the strip is 304 pixels (38 rows of 8; the world keeps 97 of 135 rows, 72 %) and
// drawn at this scale, so two rows of menu entries fit under the category row.
constexpr float HUD_HEIGHT_LANDSCAPE = 304.0f;
constexpr double HUD_SCALE_LANDSCAPE = 1.25;

// A registry value: one control, or a list of them (the first counts for the highlights).
struct UiElement {
  engine::ui::Control* control = nullptr;
  std::vector<engine::ui::Control*> list;
  engine::ui::Control* first() const {
    engine::ui::Control* c = control ? control : (list.empty() ? nullptr : list.front());
    return engine::ui::control_alive(c) ? c : nullptr;
  }
};

struct HudState {
  // The interface tree; its root holds the layer "UI" with the main controls "Controls".
  std::unique_ptr<engine::ui::UiRoot> ui_tree;

  std::map<std::string, UiElement> ui_elements;
  engine::ui::Control* ui_root = nullptr;        // "UI"
  engine::ui::Control* main_controls = nullptr;  // "Controls"
  engine::ui::FlowContainer* material_grid = nullptr;
  engine::ui::ScrollArea* material_scroll = nullptr;
  engine::ui::ScrollArea* action_scroll = nullptr;
  engine::ui::HBox* action_hbox = nullptr;
  engine::ui::VBox* action_vbox = nullptr;
  double cached_hud_height = 362.0;

  engine::ui::Control* tools_panel = nullptr;
  engine::ui::Control* lab_panel = nullptr;
  engine::ui::Control* disaster_panel = nullptr;
  engine::ui::Control* npc_panel = nullptr;
  engine::ui::Control* paint_panel = nullptr;
  engine::ui::Control* music_panel = nullptr;
  engine::ui::Control* save_panel = nullptr;
  engine::ui::Control* achievement_panel = nullptr;

  bool is_blocking = false;  // the music menu is open
  // The player's choice of emoji font file (a world setting); empty: the shipped or system one.
  std::string custom_emoji_font;

  // Menu entries: material id -> menu key of every real entry.
  std::map<int, std::string> mat_id_to_key;
  int _header_counter = 0;

  std::unique_ptr<engine::Translator> _translator;
  std::shared_ptr<engine::Font> _safe_font;
  // The drawing layer and input hooks the interface keeps on the app while it lives.
  std::unique_ptr<UiAttachment, void (*)(UiAttachment*)> ui_attachment{nullptr, nullptr};
  double _ui_last_time = -1.0;
  engine::Vec2 _ui_last_viewport{};
  // The game holds the category row while a toast flies from its end (hud/category_row_hold.cpp):
  // how many toasts hold it, the place the player had it and the tween taking it back there.
  int _row_holds = 0;
  float _row_home_scroll = 0.0f;
  std::shared_ptr<engine::ui::Tween> _row_return_tween;
};
