#pragma once
// What the paint panel and the colour pop-up ask of the rest of the game: the interface's
// measures, look and words, where its controls live, and what a press tells the others. The game
// fills every one in GranulGrid::_wire_paint (game/paint_wiring.cpp) before the interface is
// built. Without them (a bare world) the paint's state works and no control is ever made.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/gfx/canvas.h"

namespace engine {
class Font;
namespace ui {
class Control;
}
}  // namespace engine

struct PaintHooks {
  std::function<double()> ui_scale;
  std::function<std::shared_ptr<engine::Font>()> font;
  std::function<std::string(std::string_view key)> tr;
  std::function<engine::StyleBox(engine::Rgba bg, engine::Rgba border, float border_width, float radius)> flat_style;
  std::function<engine::Vec2()> viewport;
  // The layer "UI" the colour pop-up goes on; null before the interface is built.
  std::function<engine::ui::Control*()> ui_root;
  // The interface's names for controls (the recent colours' row, the brush slider).
  std::function<void(const std::string& key, engine::ui::Control* c)> register_ui;
  std::function<engine::ui::Control*(const std::string& key)> find_ui;
  // A button of the panel or the pop-up was pressed: its click.
  std::function<void()> click;
  // The brush size changed: the tool settings are written.
  std::function<void()> settings_changed;
};
