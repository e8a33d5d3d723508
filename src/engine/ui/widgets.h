#pragma once
// The ordinary controls: panels, labels, buttons, slider, text field, colour picker, image.
#include <memory>
#include <optional>
#include <string>

#include "engine/text/font.h"
#include "engine/ui/containers.h"

namespace engine::ui {

// Looks every control falls back to when it was given none of its own.
struct Theme {
  static std::shared_ptr<Font>& default_font();
  static Rgba font_color() { return {0.875f, 0.875f, 0.875f, 1.0f}; }
  static StyleBox button_normal();
  static StyleBox button_hover();
  static StyleBox button_pressed();
  static StyleBox button_disabled();
  static StyleBox panel();
};

enum class HAlign { LEFT, CENTER, RIGHT };
enum class VAlign { TOP, CENTER, BOTTOM };

// A style box behind its children, which it places by their anchors.
class Panel : public Control {
 public:
  explicit Panel(std::string n = {}) : Control(std::move(n)), style(Theme::panel()) {}
  StyleBox style;
  bool draw_style = true;
  void draw_self(DrawContext& ctx) override;
};

// A style box that fits its children inside its borders plus the content margin.
class PanelContainer : public Container {
 public:
  explicit PanelContainer(std::string n = {}) : Container(std::move(n)), style(Theme::panel()) {
    mouse_filter = MouseFilter::STOP;
  }
  StyleBox style;
  float content_margin = 0;
  Vec2 minimum_content_size() const override;
  void add_layout_inputs(LayoutKey& k) const override;
  void draw_self(DrawContext& ctx) override;

 protected:
  void layout_children() override;
};

// The lines and sizes of a block of text, worked out again only when the font, text, size or
// wrapping width change (layout asks for them many times a frame).
struct TextLayout {
  const Font* font = nullptr;
  std::string text;
  float size = -1, wrap_width = -1;
  std::vector<std::string> lines;
  std::vector<float> widths;
  float line_height = 0;
  Vec2 extent{};
  const TextLayout& update(const Font* f, const std::string& t, float font_size, float wrap);
};

// The font size at which one line of text fits `room` (font_size when it already does); `full`
// holds the layout at font_size, `fitted` receives the one at the returned size.
float fit_font_size(const Font* f, const std::string& text, float font_size, float room, TextLayout& full,
                    TextLayout& fitted);

// Draws a text block aligned inside a rect; shared by labels, buttons and text fields.
void draw_text_block(DrawContext& ctx, const TextLayout& layout, Rgba color, Rect box, HAlign ha, VAlign va,
                     float outline, Rgba outline_color);

class Label : public Control {
 public:
  explicit Label(std::string n = {}, std::string text_ = {}) : Control(std::move(n)), text(std::move(text_)) {
    mouse_filter = MouseFilter::IGNORE;
  }
  std::string text;
  float font_size = 16;
  std::shared_ptr<Font> font;  // null: the theme's
  Rgba font_color = Theme::font_color();
  HAlign horizontal_alignment = HAlign::LEFT;
  VAlign vertical_alignment = VAlign::TOP;
  bool autowrap = false;
  // One line drawn smaller when it would run past the width the control is given; the control
  // then asks for no width of its own.
  bool shrink_to_fit = false;
  float outline_size = 0;
  Rgba outline_color{0, 0, 0, 1};

  const Font* used_font() const;
  Vec2 minimum_content_size() const override;
  void add_layout_inputs(LayoutKey& k) const override;
  void draw_self(DrawContext& ctx) override;
  // The size the text is drawn at in the current width, and the widest line at that size.
  float drawn_font_size() const;
  float drawn_text_width() const;

 private:
  mutable TextLayout layout_, fitted_;
};

class Button : public Control {
 public:
  explicit Button(std::string n = {}, std::string text_ = {});
  std::string text;
  float font_size = 16;
  std::shared_ptr<Font> font;
  HAlign alignment = HAlign::CENTER;
  StyleBox style_normal, style_hover, style_pressed, style_disabled;
  Rgba font_color = Theme::font_color();
  Rgba font_hover_color = {0.95f, 0.95f, 0.95f, 1};
  Rgba font_pressed_color = {1, 1, 1, 1};
  Rgba font_disabled_color = {0.875f, 0.875f, 0.875f, 0.5f};
  bool disabled = false;
  bool toggle_mode = false;
  bool button_pressed = false;  // the toggle's state
  float content_margin = 4;     // padding inside the borders
  // The caption is drawn smaller when it would run past the button's inner width; the button
  // then asks for no width for its caption.
  bool shrink_to_fit = false;
  // The look the owner gave the button, to return to after a temporary highlight; hover and
  // pressed looks of their own, when the owner gave the button different ones.
  std::optional<StyleBox> base_style, base_hover_style, base_pressed_style;

  Signal<> pressed;
  Signal<bool> toggled;

  // Every look at once, as the owning code styles a button.
  void set_all_styles(const StyleBox& s) { style_normal = style_hover = style_pressed = s; }
  bool is_held() const { return held_; }
  // A press as the pointer would give it (headless tests and keyboard paths).
  void press();

  Vec2 minimum_content_size() const override;
  void add_layout_inputs(LayoutKey& k) const override;
  void draw_self(DrawContext& ctx) override;
  void on_pointer(PointerEvent& e) override;
  void on_pointer_cancel() override { held_ = false; }
  bool grows_hit_area() const override { return true; }
  // The caption's size as drawn in the current width, its widest line, and the room it has.
  float drawn_font_size() const;
  float drawn_text_width() const;
  float text_room() const;
  void on_hover_changed(bool) override {}

 private:
  const StyleBox& current_style() const;
  bool held_ = false;
  mutable TextLayout layout_, fitted_;
};

class Slider : public Control {
 public:
  explicit Slider(std::string n = {});
  double min_value = 0, max_value = 100, step = 1;
  double value() const { return value_; }
  // Clamps and snaps to the step; value_changed fires when the value moves.
  void set_value(double v);
  void set_value_no_signal(double v);
  bool editable = true;
  Rgba track_color{0.25f, 0.25f, 0.3f, 1}, fill_color{0.4f, 0.6f, 1.0f, 1}, grabber_color{1, 1, 1, 1};
  Signal<double> value_changed;

  Vec2 minimum_content_size() const override { return {60, 24}; }
  void draw_self(DrawContext& ctx) override;
  void on_pointer(PointerEvent& e) override;
  void on_pointer_cancel() override { dragging_ = false; }
  bool keeps_drags() const override { return true; }
  bool grows_hit_area() const override { return true; }

 private:
  double snap(double v) const;
  void set_from_x(float x);
  double value_ = 0;
  bool dragging_ = false;
};

// Key codes a text field understands (the input layer maps its keys to these).
enum TextKey : int { KEY_BACKSPACE = 8, KEY_ENTER = 13, KEY_ESCAPE = 27 };

class TextField : public Control {
 public:
  explicit TextField(std::string n = {});
  std::string text;
  std::string placeholder;
  int max_length = 0;  // in characters; 0 is unlimited
  bool editable = true;
  float font_size = 16;
  std::shared_ptr<Font> font;
  Rgba font_color = Theme::font_color();
  StyleBox style;
  Signal<const std::string&> text_changed;
  Signal<const std::string&> text_submitted;
  bool has_focus() const { return focused_; }

  void set_text(const std::string& t);
  Vec2 minimum_content_size() const override;
  void add_layout_inputs(LayoutKey& k) const override;
  void draw_self(DrawContext& ctx) override;
  void on_pointer(PointerEvent& e) override;
  void on_text(std::string_view t) override;
  void on_key(int key) override;
  bool wants_focus() const override { return editable; }
  void on_focus_changed(bool f) override { focused_ = f; }
  bool grows_hit_area() const override { return true; }

 private:
  bool focused_ = false;
  TextLayout layout_;
};

// Saturation and value in a square, hue in a strip under it, and the colour beside.
class ColorPicker : public Control {
 public:
  explicit ColorPicker(std::string n = {});
  Rgba color() const { return color_; }
  void set_color(Rgba c);
  Signal<Rgba> color_changed;

  Vec2 minimum_content_size() const override { return {160, 150}; }
  void draw_self(DrawContext& ctx) override;
  void on_pointer(PointerEvent& e) override;
  void on_pointer_cancel() override { drag_ = DRAG_NONE; }
  bool keeps_drags() const override { return true; }

  // Hue in [0, 1), saturation and value in [0, 1].
  float hue() const { return h_; }
  float saturation() const { return s_; }
  float brightness() const { return v_; }

 private:
  enum Drag { DRAG_NONE, DRAG_SV, DRAG_HUE };
  Rect sv_rect() const;
  Rect hue_rect() const;
  void pick(Vec2 local);
  void update_color();
  float h_ = 0, s_ = 0, v_ = 1;
  Rgba color_{1, 1, 1, 1};
  Drag drag_ = DRAG_NONE;
};

Rgba hsv_to_rgb(float h, float s, float v, float a = 1.0f);
void rgb_to_hsv(Rgba c, float& h, float& s, float& v);

enum class StretchMode { SCALE, KEEP_ASPECT_CENTERED, KEEP };

class ImageRect : public Control {
 public:
  explicit ImageRect(std::string n = {}) : Control(std::move(n)) { mouse_filter = MouseFilter::IGNORE; }
  // Not owned: the texture must outlive the control (or be cleared first).
  const Texture* texture = nullptr;
  std::shared_ptr<Texture> owned_texture;  // set when the control should keep it alive
  StretchMode stretch = StretchMode::KEEP_ASPECT_CENTERED;
  Vec2 minimum_content_size() const override;
  void add_layout_inputs(LayoutKey& k) const override;
  void draw_self(DrawContext& ctx) override;
  // Where the picture lands inside the control (local coordinates).
  Rect image_rect() const;

 private:
  const Texture* tex() const { return owned_texture ? owned_texture.get() : texture; }
};

enum class ScrollMode { DISABLED, AUTO, ALWAYS, SHOW_NEVER };

// Shows part of its one child and scrolls it by wheel or by dragging; a press below it turns
// into a scroll only once it has moved further than the dead zone, so taps stay taps.
class ScrollArea : public Container {
 public:
  explicit ScrollArea(std::string n = {}) : Container(std::move(n)) {}
  ScrollMode horizontal_scroll_mode = ScrollMode::AUTO;
  ScrollMode vertical_scroll_mode = ScrollMode::AUTO;
  float scroll_deadzone = 0;
  Vec2 scroll{};
  Vec2 max_scroll() const { return max_scroll_; }
  void set_scroll(Vec2 s);

  Vec2 minimum_content_size() const override;
  void add_layout_inputs(LayoutKey& k) const override;
  bool clips_children() const override { return true; }
  bool is_scroll_area() const override { return true; }
  void draw_self(DrawContext& ctx) override;
  void on_pointer(PointerEvent& e) override;
  void on_pointer_cancel() override { dragging_ = watching_ = false; }

  // Drag watching for presses below it, driven by the root.
  void watch_press(Vec2 screen);
  // True once the press has become a drag (the root then hands the pointer over).
  bool watch_move(Vec2 screen);
  void end_watch() { watching_ = dragging_ = false; }
  bool is_dragging() const { return dragging_; }
  void wheel(float dy);

 protected:
  void layout_children() override;

 private:
  Vec2 max_scroll_{};
  Vec2 press_at_{}, last_{};
  bool watching_ = false, dragging_ = false;
};

}  // namespace engine::ui
