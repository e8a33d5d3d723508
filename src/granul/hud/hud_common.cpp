// Shared interface helpers: translations, the interface font, the registry, panel placement
// and the category button.
#include <filesystem>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "granul/hud/hud.h"
#include "granul/progress/progress.h"

using namespace engine::ui;
using engine::Rgba;

// Supplies text, the font and ready-made controls to the menus and panels. The translator and the
// font are made on first use and then kept, so builders need no set-up step beyond _connect, which
// must have run because the language is read from view_. Controls are sized by a scale read once
// while they are built, so a later change of scale does not reach them from here. A category panel
// is made in two steps: _create_category_panel names its column after the panel, and
// _add_panel_scroll finds the column by that name.
engine::Translator& Hud::_translations() {
  if (!_translator()) {
    _translator() = std::make_unique<engine::Translator>();
    _translator()->set_locale(engine::is_supported_language(view_->language()) ? view_->language() : "en");
  }
  return *_translator();
}

std::string Hud::_tr(std::string_view key) { return _translations().tr(key); }

// Only later _tr calls see the new language: _tr returns a plain string, so labels already built
// are not touched here.
void Hud::_refresh_ui_text() { _translations().set_locale(view_->language()); }

// Looks first at this Hud's own pointer, then at the process-wide cache. Once the pointer is set,
// a change of custom_emoji_font has no effect here until the pointer is cleared.
std::shared_ptr<engine::Font> Hud::_get_safe_font() {
  if (_safe_font()) return _safe_font();
  // Faces are shared by every world in the process (tests make many), keyed by the emoji file.
  static std::map<std::string, std::shared_ptr<engine::Font>> cache;
  std::string emoji_path;
  // The player's file is taken without a look at the disk; if it cannot be used, the fallback
  // below replaces it.
  if (!custom_emoji_font().empty()) {
    emoji_path = custom_emoji_font();
  } else {
    // The list is in order of preference and the first file present wins. If none is there the
    // path stays empty, which stands for the system font and is also its cache key.
    for (const char* name : {"fonts/Twemoji.ttf", "fonts/NotoColorEmoji.ttf", "fonts/FluentEmoji.ttf"}) {
      std::string p = engine::platform::asset_path(name);
      // With an error code, a path that cannot be examined counts as absent instead of throwing.
      std::error_code ec;
      if (std::filesystem::is_regular_file(p, ec)) {
        emoji_path = p;
        break;
      }
    }
  }
  // A path not seen before gets a null slot, and the reference lets the font be stored straight
  // into the cache.
  auto& slot = cache[emoji_path];
  if (!slot) {
    slot = engine::Font::from_families({"sans-serif", "arial"});
    std::shared_ptr<engine::Font> emoji =
        emoji_path.empty() ? engine::Font::system_emoji() : engine::Font::from_file(emoji_path);
    // A second attempt makes sense only after a file was tried; with an empty path the system font
    // has already been asked for.
    if ((!emoji || !emoji->valid()) && !emoji_path.empty()) {
      engine::log_line("hud: emoji font " + emoji_path + " unusable; using the system one");
      emoji = engine::Font::system_emoji();
    }
    if (emoji && emoji->valid())
      slot->add_fallback(*emoji);
    else
      engine::log_line("hud: no colour-emoji font found; emoji show as plain glyphs");
  }
  _safe_font() = slot;
  // The first font resolved becomes the theme's default, and later Huds leave it in place.
  if (!Theme::default_font()) Theme::default_font() = _safe_font();
  return _safe_font();
}

// Replaces whatever the key held before, a list included.
void Hud::_register_ui(const std::string& key, Control* c) { ui_elements()[key] = UiElement{c, {}}; }

// Gives null for an unknown key and also for a control that is no longer alive, so callers must
// check the result.
Control* Hud::_ui(const std::string& key) const {
  auto it = ui_elements().find(key);
  return it == ui_elements().end() ? nullptr : it->second.first();
}

void Hud::_align_panel_to_hud(Control* panel, double p_width, double p_height) {
  if (!control_alive(panel)) return;
  // A panel never grows past the window: in a short landscape window it keeps to the room above
  // the HUD (its content scrolls), and it is never wider than the window.
  engine::Vec2 v = view_->viewport_size();
  // With a HUD of 362 in a window 720 high, the room is 720 - 362 - 8 = 350, so a panel asking for
  // 500 gets 350. In a window 400 high only 30 would be left, and the floor of 60 applies.
  double room = std::max(60.0, v.y - cached_hud_height() - 8.0);
  double h = std::min(p_height, room);
  double w = std::min(p_width, static_cast<double>(v.x));
  // The offsets are measured from the bottom centre, so going up is negative: in the 720 example
  // the panel spans -712 to -362.
  panel->set_anchors_preset(AnchorPreset::CENTER_BOTTOM);
  panel->offset_left = static_cast<float>(-w / 2);
  panel->offset_right = static_cast<float>(w / 2);
  panel->offset_bottom = static_cast<float>(-cached_hud_height());
  panel->offset_top = static_cast<float>(-cached_hud_height() - h);
}

engine::StyleBox Hud::_flat_style(engine::Rgba bg, engine::Rgba border, float border_width, float radius) {
  return engine::flat_style(bg, border, border_width, radius);
}

// The button is returned without a parent, so the caller has to add it to the tree.
Button* Hud::_create_vertical_category_btn(const std::string& emoji, const std::string& text_key) {
  const float s = static_cast<float>(_get_hud_scale());
  auto* btn = new Button();
  // Once the achievements' menu is unlocked the buttons keep a fixed minimum width instead of
  // dividing the row among themselves.
  if (progress_._is_achievement_menu_unlocked()) {
    btn->size_flags_horizontal = SIZE_FILL;
    btn->custom_minimum_size = {80 * s, 0};
  } else {
    btn->size_flags_horizontal = SIZE_EXPAND_FILL;
  }
  btn->size_flags_vertical = SIZE_EXPAND_FILL;
  btn->mouse_filter = MouseFilter::PASS;
  btn->content_margin = 0;

  auto* col = btn->add<VBox>("Content");
  col->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  // A little room each side, so a long caption never runs to the tab's edges.
  col->set_offsets(3 * s, 0, -3 * s, 0);
  col->mouse_filter = MouseFilter::IGNORE;
  col->alignment = BoxAlign::CENTER;
  col->separation = 1 * s;
  auto font = _get_safe_font();
  auto* icon = col->add<Label>("Emoji", emoji);
  icon->font = font;
  icon->font_size = 28 * s;
  icon->horizontal_alignment = HAlign::CENTER;
  auto* caption = col->add<Label>("Caption", _tr(text_key));
  caption->font = font;
  caption->font_size = 16 * s;
  caption->horizontal_alignment = HAlign::CENTER;
  // Six buttons share the row: a long word ("Herramientas") is drawn smaller, never past the edge.
  caption->shrink_to_fit = true;

  engine::StyleBox look = _flat_style({0.2f, 0.2f, 0.25f, 1.0f}, {0.4f, 0.4f, 0.5f, 1.0f}, 1, 0);
  btn->set_all_styles(look);
  btn->base_style = look;
  return btn;
}

void Hud::_style_category_btn(Button* btn, engine::Rgba bg, engine::Rgba border) {
  engine::StyleBox look = _flat_style(bg, border, 1, 0);
  btn->set_all_styles(look);
  // Kept equal to the drawn styles, so the button's base look changes together with them.
  btn->base_style = look;
}

// The width and height are given unscaled and multiplied here. The panel starts open only if the
// interface root carries a true value under the remembered key.
Panel* Hud::_create_category_panel(const std::string& name, const std::string& title_key, double w, double h, Rgba bg,
                                   Rgba border, float border_width, const std::string& remembered) {
  const float s = static_cast<float>(_get_ui_scale());
  auto* panel = ui_root()->add<Panel>(name);
  panel->style = _flat_style(bg, border, border_width, 0);
  panel->style.radius_tl = panel->style.radius_tr = 30;
  panel->mouse_filter = MouseFilter::STOP;
  _align_panel_to_hud(panel, w * s, h * s);
  // Kept so a resized window can place the panel again.
  panel->set_meta("panel_w", w * s);
  // These are the sizes asked for, not the ones cut to the window, so a window that grows again
  // can give the panel its full size back.
  panel->set_meta("panel_h", h * s);
  panel->visible = ui_root()->get_meta<bool>(remembered, false);
  hooks_.track_pointer_over_ui(panel);

  auto* margin = panel->add<MarginContainer>(name + "Margin");
  margin->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  margin->margin_left = margin->margin_right = 15 * s;
  margin->margin_top = 12 * s;
  margin->margin_bottom = 8 * s;
  auto* column = margin->add<VBox>(name + "Column");
  column->separation = 10 * s;
  auto* title = column->add<Label>(name + "Title", _tr(title_key));
  title->font = _get_safe_font();
  title->font_size = 34 * s;
  title->horizontal_alignment = HAlign::CENTER;
  return panel;
}

// Returns null if the panel has no column named after it. The separation is given unscaled, and
// the caller reaches the inner column through the returned scroll area.
ScrollArea* Hud::_add_panel_scroll(Control* panel, const std::string& scroll_name, const std::string& column_name,
                                   float separation) {
  const float s = static_cast<float>(_get_ui_scale());
  auto* column = panel->find(panel->name + "Column");
  if (!column) return nullptr;
  auto* scroll = column->add<ScrollArea>(scroll_name);
  // Takes the height the title leaves, so long content scrolls instead of stretching the panel.
  scroll->size_flags_vertical = SIZE_EXPAND_FILL;
  scroll->horizontal_scroll_mode = ScrollMode::DISABLED;
  scroll->scroll_deadzone = 25;
  auto* inner = scroll->add<VBox>(column_name);
  inner->separation = separation * s;
  return scroll;
}

void Hud::_add_ui_header(Control* container, const std::string& key) {
  if (!control_alive(container)) return;
  const float s = static_cast<float>(_get_ui_scale());
  auto* holder = container->add<Control>("Header_" + key);
  holder->custom_minimum_size = {250 * s, 80 * s};
  holder->size_flags_horizontal = SIZE_EXPAND_FILL;
  holder->mouse_filter = MouseFilter::IGNORE;
  auto* label = holder->add<Label>("HeaderLabel", _tr(key));
  label->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  label->font = _get_safe_font();
  label->font_size = 28 * s;
  label->font_color = {0.9f, 0.9f, 0.1f, 1.0f};
  label->horizontal_alignment = HAlign::CENTER;
  label->vertical_alignment = VAlign::CENTER;
  // The counter keeps keys apart when the same header is added twice: the first could be
  // "coming_soon_hdr_1" and the next "coming_soon_hdr_2".
  _register_ui(key + "_hdr_" + std::to_string(++_header_counter()), label);
}
