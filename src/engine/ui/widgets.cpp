/*
 * Implements the ordinary controls: each one measures itself for layout, draws itself through a
 * DrawContext and turns pointer, text or key events into state changes and signals. Layout reads
 * the minimum sizes first and then places children. What those steps read also goes into the
 * layout key, because UiRoot may skip a pass whose key has not changed. Text controls share
 * TextLayout caches between measuring and drawing, so a size asked for repeatedly is worked out
 * once. Input and drawing work from the same rectangles in local coordinates, and setters emit
 * their signal only after the new state is stored.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
bool has_style(const StyleBox& s) { return s.bg.a > 0 || (s.border_color.a > 0 && s.border_left + s.border_top > 0); }
}  // namespace

// Handed out by reference so that start-up code can assign it. The pointer is null until then,
// which is why the measuring and drawing code below checks for a missing font.
std::shared_ptr<Font>& Theme::default_font() {
  static std::shared_ptr<Font> font;
  return font;
}
StyleBox Theme::button_normal() { return flat_style({0.16f, 0.17f, 0.2f, 1}, {0.3f, 0.3f, 0.35f, 1}, 1, 3); }
StyleBox Theme::button_hover() { return flat_style({0.22f, 0.23f, 0.27f, 1}, {0.4f, 0.4f, 0.45f, 1}, 1, 3); }
StyleBox Theme::button_pressed() { return flat_style({0.1f, 0.11f, 0.13f, 1}, {0.4f, 0.4f, 0.45f, 1}, 1, 3); }
StyleBox Theme::button_disabled() { return flat_style({0.16f, 0.17f, 0.2f, 0.5f}, {0.3f, 0.3f, 0.35f, 0.5f}, 1, 3); }
StyleBox Theme::panel() { return flat_style({0.12f, 0.12f, 0.14f, 1}, {0, 0, 0, 0}, 0, 0); }

// ---- panels ----

void Panel::draw_self(DrawContext& ctx) {
  if (!draw_style) return;
  ctx.canvas.style_box(ctx.rect({0, 0, size.x, size.y}),
                       modulated_style(scaled_style(style, ctx.scale()), ctx.modulate));
}

// Children share one inner rectangle, so the largest extent on each axis counts, not the sum. With
// children of 40x10 and 20x30, borders of 1 and a margin of 4, the result is 50x40.
Vec2 PanelContainer::minimum_content_size() const {
  Vec2 m{};
  for (const auto& c : children())
    if (c->visible) {
      Vec2 cm = c->get_minimum_size();
      m.x = std::max(m.x, cm.x);
      m.y = std::max(m.y, cm.y);
    }
  return {m.x + style.border_left + style.border_right + 2 * content_margin,
          m.y + style.border_top + style.border_bottom + 2 * content_margin};
}

// The style fills words 0 to 3 and the margin word 4, matching the five reserved. A new field that
// changes the minimum size or the inner rectangle has to be added here too, or a layout pass could
// be skipped after it changes.
void PanelContainer::add_layout_inputs(LayoutKey& k) const {
  Control::add_layout_inputs(k);
  std::uint32_t* w = k.room(5);
  LayoutKey::put(w, style);
  LayoutKey::put(w + 4, content_margin);
  k.commit(5);
}

void PanelContainer::layout_children() {
  // The clamps to zero keep the children from getting a negative size when the panel is smaller
  // than its borders and margins.
  Rect inner{style.border_left + content_margin, style.border_top + content_margin,
             std::max(0.0f, size.x - style.border_left - style.border_right - 2 * content_margin),
             std::max(0.0f, size.y - style.border_top - style.border_bottom - 2 * content_margin)};
  for (const auto& c : children())
    if (c->visible) fit_child(*c, inner);
}

void PanelContainer::draw_self(DrawContext& ctx) {
  ctx.canvas.style_box(ctx.rect({0, 0, size.x, size.y}),
                       modulated_style(scaled_style(style, ctx.scale()), ctx.modulate));
}

// ---- text ----

const TextLayout& TextLayout::update(const Font* f, const std::string& t, float font_size, float wrap) {
  // The font is compared by address and the string last, after the cheaper tests. The result is a
  // reference to this object, so the next update with other arguments replaces what the caller
  // holds.
  if (f == font && font_size == size && wrap == wrap_width && t == text) return *this;
  font = f;
  text = t;
  size = font_size;
  wrap_width = wrap;
  lines.clear();
  widths.clear();
  extent = {};
  // Set before the early return, so empty text still has its font's line height while its extent
  // stays zero and its line list empty.
  line_height = f ? f->line_height(font_size) : 0;
  if (!f || t.empty()) return *this;
  lines = f->wrap(t, font_size, wrap);
  for (const auto& l : lines) {
    widths.push_back(f->measure(l, font_size).x);
    extent.x = std::max(extent.x, widths.back());
  }
  extent.y = line_height * static_cast<float>(lines.size());
  return *this;
}

void draw_text_block(DrawContext& ctx, const TextLayout& layout, Rgba color, Rect box, HAlign ha, VAlign va,
                     float outline, Rgba outline_color) {
  if (!layout.font || layout.lines.empty()) return;
  float lh = layout.line_height;
  float total = layout.extent.y;
  // Text taller than the box gives a negative offset when centred and spills equally at both ends:
  // a total of 30 in a box 20 high starts 5 above it.
  float y = va == VAlign::TOP ? box.y : va == VAlign::CENTER ? box.y + (box.h - total) / 2 : box.y + box.h - total;
  Rgba c = color * ctx.modulate;
  Rgba oc = outline_color * ctx.modulate;
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    float w = layout.widths[i];
    float x = ha == HAlign::LEFT ? box.x : ha == HAlign::CENTER ? box.x + (box.w - w) / 2 : box.x + box.w - w;
    // Rounding happens in local units, before the transform. y itself stays unrounded, so
    // fractional line heights do not add up to a drift over many lines.
    Vec2 p = ctx.xf.apply(Vec2{std::round(x), std::round(y)});
    layout.font->draw(ctx.canvas, layout.lines[i], p, layout.size, c, ctx.scale(), outline, oc);
    y += lh;
  }
}

float fit_font_size(const Font* f, const std::string& text, float font_size, float room, TextLayout& full,
                    TextLayout& fitted) {
  // Measured unwrapped at full size first. A missing font, empty text, text that already fits or a
  // room of zero or less keeps the requested size, and then `fitted` is left untouched. Otherwise
  // the size is scaled by room / w and floored to a quarter: size 16, width 120 and room 100 give
  // 13.33, so 13.25.
  const float w = full.update(f, text, font_size, 0).extent.x;
  if (!f || text.empty() || w <= room || room <= 0) return font_size;
  // Glyph widths do not scale exactly with the size (hinting, rounding): correct once more.
  float fs = std::floor(font_size * room / w * 4) / 4;
  // Each round measures the real width and, if it is still too wide, goes at least a quarter below
  // the scaled size. It stops after three corrections or at size 1, so very long text in a tiny
  // room can still come out wider than the room.
  for (int i = 0; i < 3 && fs > 1; ++i) {
    const float fw = fitted.update(f, text, fs, 0).extent.x;
    if (fw <= room) break;
    fs = std::max(1.0f, std::floor(fs * room / fw * 4) / 4 - 0.25f);
  }
  // The loop can end just after lowering fs, with the cache still at the previous size. This
  // brings `fitted` to the returned size, and costs nothing when the loop ended on a fit.
  fitted.update(f, text, fs, 0);
  return fs;
}

const Font* Label::used_font() const {
  if (font && font->valid()) return font.get();
  return Theme::default_font().get();
}

Vec2 Label::minimum_content_size() const {
  const Font* f = used_font();
  if (!f || text.empty()) return {0, f ? f->line_height(font_size) : 0};
  // A label not yet given a width is measured at a huge one, so its first height is not that of
  // text wrapped at nothing. The height settles once a width has been assigned.
  if (autowrap) {
    // Wrapped text asks for no width; its height follows the width it was given.
    return {0, layout_.update(f, text, font_size, size.x > 0 ? size.x : 1e9f).extent.y};
  }
  Vec2 m = layout_.update(f, text, font_size, 0).extent;
  if (shrink_to_fit) return {0, m.y};  // the full-size height keeps rows steady
  return {m.x + 2 * outline_size, m.y};
}

// The font pointer takes two words, the flags share one, and the text is appended separately
// because its length varies. Colours and alignment stay out: they change the drawing but not the
// minimum size.
void Label::add_layout_inputs(LayoutKey& k) const {
  Control::add_layout_inputs(k);
  std::uint32_t* w = k.room(5);
  LayoutKey::put(w, used_font());
  LayoutKey::put(w + 2, font_size);
  w[3] = (autowrap ? 1u : 0u) | (shrink_to_fit ? 2u : 0u);
  LayoutKey::put(w + 4, outline_size);
  k.commit(5);
  k.add_text(text);
}

// Autowrap wins over shrink_to_fit: a wrapped label keeps its full size. The outline is taken off
// both sides of the width before fitting.
float Label::drawn_font_size() const {
  if (!shrink_to_fit || autowrap) return font_size;
  return fit_font_size(used_font(), text, font_size, size.x - 2 * outline_size, layout_, fitted_);
}

// Has to pick the cache and wrap width the same way as draw_self, or the reported width would
// differ from the drawn one. After a shrink the fitted cache already holds this size. The floor of
// 1 keeps a label without width from passing 0, the value used here for unwrapped text.
float Label::drawn_text_width() const {
  const float fs = drawn_font_size();
  const TextLayout& l = fs == font_size
                            ? layout_.update(used_font(), text, font_size, autowrap ? std::max(1.0f, size.x) : 0)
                            : fitted_.update(used_font(), text, fs, 0);
  return l.extent.x + 2 * outline_size;
}

void Label::draw_self(DrawContext& ctx) {
  const float fs = drawn_font_size();
  const TextLayout& l = fs == font_size
                            ? layout_.update(used_font(), text, font_size, autowrap ? std::max(1.0f, size.x) : 0)
                            : fitted_.update(used_font(), text, fs, 0);
  draw_text_block(ctx, l, font_color, {0, 0, size.x, size.y}, horizontal_alignment, vertical_alignment, outline_size,
                  outline_color);
}

// ---- button ----

Button::Button(std::string n, std::string text_)
    : Control(std::move(n)),
      text(std::move(text_)),
      style_normal(Theme::button_normal()),
      style_hover(Theme::button_hover()),
      style_pressed(Theme::button_pressed()),
      style_disabled(Theme::button_disabled()) {}

// A button without a caption drops its padding and asks for its borders only. With a 50x20
// caption, borders of 1 and a margin of 4 it asks for 60x30; with shrink_to_fit the caption width
// is left out, giving 10x30.
Vec2 Button::minimum_content_size() const {
  const Font* f = font && font->valid() ? font.get() : Theme::default_font().get();
  Vec2 t = layout_.update(f, text, font_size, 0).extent;
  const StyleBox& s = style_normal;
  float padding = text.empty() ? 0 : content_margin;
  const float text_w = shrink_to_fit ? 0 : t.x;
  return {text_w + s.border_left + s.border_right + 2 * padding, t.y + s.border_top + s.border_bottom + 2 * padding};
}

// Only style_normal is recorded, because the minimum size reads no other style. Hovering or
// pressing therefore does not cause a new layout pass.
void Button::add_layout_inputs(LayoutKey& k) const {
  Control::add_layout_inputs(k);
  std::uint32_t* w = k.room(9);
  LayoutKey::put(w, font && font->valid() ? font.get() : Theme::default_font().get());
  LayoutKey::put(w + 2, font_size);
  LayoutKey::put(w + 3, style_normal);
  LayoutKey::put(w + 7, content_margin);
  w[8] = shrink_to_fit ? 1u : 0u;
  k.commit(9);
  k.add_text(text);
}

// Uses the borders of style_normal whatever look is showing, so a shrunk caption keeps its size
// while the button is hovered or pressed.
float Button::text_room() const {
  const StyleBox& s = style_normal;
  return size.x - s.border_left - s.border_right - 2 * content_margin;
}

float Button::drawn_font_size() const {
  if (!shrink_to_fit) return font_size;
  const Font* f = font && font->valid() ? font.get() : Theme::default_font().get();
  return fit_font_size(f, text, font_size, text_room(), layout_, fitted_);
}

float Button::drawn_text_width() const {
  const Font* f = font && font->valid() ? font.get() : Theme::default_font().get();
  const float fs = drawn_font_size();
  return (fs == font_size ? layout_.update(f, text, font_size, 0) : fitted_.update(f, text, fs, 0)).extent.x;
}

// The order sets the precedence: disabled first, then pressed, then hover. A held button loses the
// pressed look while the pointer is off it, but a toggle that is on keeps it without any hover.
const StyleBox& Button::current_style() const {
  if (disabled) return style_disabled;
  if ((held_ && is_hovered()) || (toggle_mode && button_pressed)) return style_pressed;
  if (is_hovered()) return style_hover;
  return style_normal;
}

void Button::draw_self(DrawContext& ctx) {
  const StyleBox& s = current_style();
  if (has_style(s))
    ctx.canvas.style_box(ctx.rect({0, 0, size.x, size.y}), modulated_style(scaled_style(s, ctx.scale()), ctx.modulate));
  // Follows the same precedence as current_style, so a change to one has to be made in the other
  // to keep caption and box in step.
  Rgba c = disabled                                                     ? font_disabled_color
           : (held_ && is_hovered()) || (toggle_mode && button_pressed) ? font_pressed_color
           : is_hovered()                                               ? font_hover_color
                                                                        : font_color;
  const Font* f = font && font->valid() ? font.get() : Theme::default_font().get();
  // The content margin is taken off the sides only; vertically the caption is centred between the
  // borders.
  Rect box{s.border_left + content_margin, s.border_top, size.x - s.border_left - s.border_right - 2 * content_margin,
           size.y - s.border_top - s.border_bottom};
  const float fs = drawn_font_size();
  draw_text_block(ctx, fs == font_size ? layout_.update(f, text, font_size, 0) : fitted_.update(f, text, fs, 0), c, box,
                  alignment, VAlign::CENTER, 0, {});
}

// The toggle state flips before toggled is emitted, so listeners read the new state, and pressed
// follows for toggles and plain buttons alike. The button has to outlive the toggled listeners,
// because pressed is emitted after them.
void Button::press() {
  if (disabled) return;
  if (toggle_mode) {
    button_pressed = !button_pressed;
    toggled.emit(button_pressed);
  }
  pressed.emit();
}

void Button::on_pointer(PointerEvent& e) {
  if (disabled) {
    // A disabled button still takes the event, so a press on it does not go on to what lies
    // behind, unless its filter is PASS.
    e.handled = mouse_filter != MouseFilter::PASS;
    return;
  }
  switch (e.kind) {
    case PointerKind::DOWN:
      held_ = true;
      e.handled = true;
      break;
    case PointerKind::MOVE: e.handled = held_; break;
    case PointerKind::UP: {
      // held_ is cleared and the event answered before press() runs, so listeners see a released
      // button. A release without a matching press, or after a cancel, is not handled and triggers
      // nothing.
      bool was = held_;
      held_ = false;
      e.handled = was;
      // A press counts when it is let go over the button.
      if (was && touch_rect().contains(e.local)) press();
      break;
    }
  }
}

// ---- slider ----

Slider::Slider(std::string n) : Control(std::move(n)) {}

// Steps are counted from min_value, not from zero. The second clamp is needed because rounding can
// pass the end: with a range of 0 to 10 and a step of 4, 10 rounds to 12 and is brought back to
// 10. min_value must not exceed max_value, as std::clamp requires.
double Slider::snap(double v) const {
  v = std::clamp(v, min_value, max_value);
  if (step > 0) v = min_value + std::round((v - min_value) / step) * step;
  return std::clamp(v, min_value, max_value);
}

// Compares after snapping, so small drags within one step emit nothing: at 5 with a step of 1,
// asking for 5.3 changes nothing.
void Slider::set_value(double v) {
  double s = snap(v);
  if (s == value_) return;
  value_ = s;
  value_changed.emit(value_);
}

void Slider::set_value_no_signal(double v) { value_ = snap(v); }

// Half the height is kept free at each end so that the grabber's centre can reach both limits
// inside the control. At 124x24 the track runs from 12 to 112, so x = 37 gives 0.25, or 25 in a
// range of 0 to 100.
void Slider::set_from_x(float x) {
  float grab = size.y * 0.5f;
  float track = std::max(1.0f, size.x - 2 * grab);
  double t = std::clamp((x - grab) / track, 0.0f, 1.0f);
  set_value(min_value + t * (max_value - min_value));
}

void Slider::draw_self(DrawContext& ctx) {
  // grab and track must match set_from_x, or the grabber would be drawn away from the pointer that
  // drags it.
  float grab = size.y * 0.5f;
  float track = std::max(1.0f, size.x - 2 * grab);
  double range = max_value - min_value;
  // An empty range would divide by zero, so the grabber rests at the left end.
  float t = range > 0 ? static_cast<float>((value_ - min_value) / range) : 0.0f;
  float th = std::max(4.0f, size.y * 0.25f);
  Rect full{grab, (size.y - th) / 2, track, th};
  StyleBox bar;
  bar.bg = track_color * ctx.modulate;
  bar.radius_tl = bar.radius_tr = bar.radius_br = bar.radius_bl = th / 2 * ctx.scale();
  ctx.canvas.style_box(ctx.rect(full), bar);
  bar.bg = fill_color * ctx.modulate;
  ctx.canvas.style_box(ctx.rect({full.x, full.y, track * t, th}), bar);
  Vec2 c = ctx.xf.apply(Vec2{grab + track * t, size.y / 2});
  ctx.canvas.disc(c, grab * 0.8f * ctx.scale(), grabber_color * ctx.modulate);
}

// A press jumps the value to the pointer at once, and later moves count only after such a press.
// The release only ends the drag; the value stays where the last press or move put it.
void Slider::on_pointer(PointerEvent& e) {
  if (!editable) return;
  if (e.kind == PointerKind::DOWN) {
    dragging_ = true;
    set_from_x(e.local.x);
    e.handled = true;
  } else if (e.kind == PointerKind::MOVE && dragging_) {
    set_from_x(e.local.x);
    e.handled = true;
  } else if (e.kind == PointerKind::UP && dragging_) {
    dragging_ = false;
    e.handled = true;
  }
}

// ---- text field ----

TextField::TextField(std::string n) : Control(std::move(n)) {
  style.bg = {0.08f, 0.08f, 0.1f, 1};
  style.border_color = {0.35f, 0.35f, 0.4f, 1};
  style.border_left = style.border_top = style.border_right = style.border_bottom = 1;
  style.radius_tl = style.radius_tr = style.radius_br = style.radius_bl = 3;
}

// The limit counts code points, not bytes, so a cut cannot split a UTF-8 sequence: a limit of 2
// turns "héllo" into "hé", which is three bytes. The comparison comes after the cut, so typing
// into a full field emits nothing.
void TextField::set_text(const std::string& t) {
  std::string s = t;
  if (max_length > 0) {
    auto u = utf8_to_u32(s);
    if (u.size() > static_cast<std::size_t>(max_length)) s = u32_to_utf8(std::u32string_view(u).substr(0, max_length));
  }
  if (s == text) return;
  text = s;
  text_changed.emit(text);
}

// Does not depend on the text, so typing does not resize the field; that is also why the layout
// key below leaves the text out. Without a font the line height is estimated as 1.2 times the font
// size.
Vec2 TextField::minimum_content_size() const {
  const Font* f = font && font->valid() ? font.get() : Theme::default_font().get();
  float lh = f ? f->line_height(font_size) : font_size * 1.2f;
  return {font_size * 4, lh + 8};
}

void TextField::add_layout_inputs(LayoutKey& k) const {
  Control::add_layout_inputs(k);
  std::uint32_t* w = k.room(3);
  LayoutKey::put(w, font && font->valid() ? font.get() : Theme::default_font().get());
  LayoutKey::put(w + 2, font_size);
  k.commit(3);
}

void TextField::draw_self(DrawContext& ctx) {
  StyleBox s = style;
  if (focused_) s.border_color = {0.5f, 0.7f, 1.0f, 1};
  ctx.canvas.style_box(ctx.rect({0, 0, size.x, size.y}), modulated_style(scaled_style(s, ctx.scale()), ctx.modulate));
  const Font* f = font && font->valid() ? font.get() : Theme::default_font().get();
  bool empty = text.empty();
  Rgba c = empty ? Rgba{font_color.r, font_color.g, font_color.b, font_color.a * 0.5f} : font_color;
  Rect box{6, 0, size.x - 12, size.y};
  // Text is drawn from the left edge without scrolling, so the clip cuts what runs past the right
  // side. The caret is drawn inside the clip too, and the matching pop_clip must be reached on
  // every path.
  ctx.canvas.push_clip(ctx.rect({0, 0, size.x, size.y}));
  draw_text_block(ctx, layout_.update(f, empty ? placeholder : text, font_size, 0), c, box, HAlign::LEFT,
                  VAlign::CENTER, 0, {});
  if (focused_ && f) {
    // layout_ was filled by the draw just above. For an empty field it holds the placeholder, so
    // its width is ignored and the caret stands at the start. Otherwise the caret follows the last
    // character, the place where on_text appends.
    float w = empty ? 0 : layout_.extent.x;
    float lh = f->line_height(font_size);
    ctx.canvas.rect(ctx.rect({6 + w + 1, (size.y - lh) / 2, 2, lh}), font_color * ctx.modulate);
  }
  ctx.canvas.pop_clip();
}

void TextField::on_pointer(PointerEvent& e) {
  if (e.kind == PointerKind::DOWN) e.handled = true;
}

void TextField::on_text(std::string_view t) {
  if (!editable || !focused_) return;
  std::string s = text;
  // Control bytes such as tab and newline are dropped, while bytes of 0x80 and up pass because
  // they belong to multi-byte UTF-8 characters. The cast matters where char is signed and those
  // bytes would compare as negative. The whole input goes through one set_text, so text_changed
  // fires at most once.
  for (char ch : t)
    if (static_cast<unsigned char>(ch) >= 0x20 || (ch & 0x80)) s += ch;
  set_text(s);
}

// Backspace removes the whole last UTF-8 character, two bytes for "é", and so leaves valid text
// valid. Enter submits even when the field is not editable.
void TextField::on_key(int key) {
  if (!focused_) return;
  if (key == KEY_BACKSPACE && editable && !text.empty()) {
    set_text(text.substr(0, text.size() - utf8_last_char_len(text)));
  } else if (key == KEY_ENTER) {
    text_submitted.emit(text);
  }
}

// ---- colour picker ----

Rgba hsv_to_rgb(float h, float s, float v, float a) {
  // Wraps the hue into one turn: 1.25 becomes 0.25 and -0.25 becomes 0.75.
  h = h - std::floor(h);
  // c is the spread between the largest and smallest channel, x the middle channel above the
  // smallest, and m the amount added to all three to reach v. For h = 0.25, s = 1, v = 1: c = 1, x
  // = 0.5 and m = 0, and sector 1 gives (0.5, 1, 0).
  float c = v * s, x = c * (1 - std::fabs(std::fmod(h * 6, 2.0f) - 1)), m = v - c;
  float r = 0, g = 0, b = 0;
  // A tiny negative hue can round to exactly 1 in the wrap above; the remainder then turns sector
  // 6 back into 0.
  int sector = static_cast<int>(h * 6) % 6;
  switch (sector) {
    case 0:
      r = c;
      g = x;
      break;
    case 1:
      r = x;
      g = c;
      break;
    case 2:
      g = c;
      b = x;
      break;
    case 3:
      g = x;
      b = c;
      break;
    case 4:
      r = x;
      b = c;
      break;
    default:
      r = c;
      b = x;
      break;
  }
  return {r + m, g + m, b + m, a};
}

void rgb_to_hsv(Rgba c, float& h, float& s, float& v) {
  float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
  v = mx;
  s = mx > 0 ? d / mx : 0;
  // Greys have no hue, so 0 is reported, and dividing by a zero spread is avoided. Black also gets
  // saturation 0 from the test above.
  if (d <= 0) {
    h = 0;
    return;
  }
  // The largest channel picks the third of the colour circle, and the difference of the other two
  // moves within it. Just below red the result is negative and is wrapped at the end: (1, 0, 0.5)
  // gives -0.5, then -0.083, then 0.917.
  if (mx == c.r)
    h = std::fmod((c.g - c.b) / d, 6.0f);
  else if (mx == c.g)
    h = (c.b - c.r) / d + 2;
  else
    h = (c.r - c.g) / d + 4;
  h /= 6;
  if (h < 0) h += 1;
}

ColorPicker::ColorPicker(std::string n) : Control(std::move(n)) {}

// The square takes three quarters of the width and the top 80% of the height; the strip starts at
// 85%, leaving a gap that belongs to neither. At 160x150 the square is 120x120 and the strip runs
// from y = 127.5 to 150.
Rect ColorPicker::sv_rect() const {
  return {0, 0, std::max(1.0f, size.x - size.x * 0.25f), std::max(1.0f, size.y * 0.8f)};
}
Rect ColorPicker::hue_rect() const {
  return {0, size.y * 0.85f, std::max(1.0f, size.x - size.x * 0.25f), size.y * 0.15f};
}

// Emits no signal, so an owner can load a colour without hearing its own change back. Hue,
// saturation and value are all replaced, and a grey sets the hue to 0.
void ColorPicker::set_color(Rgba c) {
  color_ = c;
  rgb_to_hsv(c, h_, s_, v_);
}

// Keeps the alpha of the last colour set, since the picker has no control for it. Moving the hue
// while the saturation is 0 changes h_ but not the colour, so nothing is emitted.
void ColorPicker::update_color() {
  Rgba c = hsv_to_rgb(h_, s_, v_, color_.a);
  if (c == color_) return;
  color_ = c;
  color_changed.emit(color_);
}

// The clamps let a drag continue outside its area and hold at the edge. Value is flipped because y
// grows downwards: y = 30 in a square 120 high gives 0.75. The hue stops short of 1 to stay within
// its half-open range.
void ColorPicker::pick(Vec2 p) {
  if (drag_ == DRAG_SV) {
    Rect r = sv_rect();
    s_ = std::clamp((p.x - r.x) / r.w, 0.0f, 1.0f);
    v_ = 1.0f - std::clamp((p.y - r.y) / r.h, 0.0f, 1.0f);
  } else if (drag_ == DRAG_HUE) {
    Rect r = hue_rect();
    h_ = std::clamp((p.x - r.x) / r.w, 0.0f, 0.9999f);
  }
  update_color();
}

void ColorPicker::on_pointer(PointerEvent& e) {
  if (e.kind == PointerKind::DOWN) {
    // The area under the press is fixed for the whole drag, so sliding from the square onto the
    // strip does not switch to the hue. A press in neither area is still taken but starts no drag.
    drag_ = sv_rect().contains(e.local) ? DRAG_SV : hue_rect().contains(e.local) ? DRAG_HUE : DRAG_NONE;
    pick(e.local);
    e.handled = true;
  } else if (e.kind == PointerKind::MOVE && drag_ != DRAG_NONE) {
    pick(e.local);
    e.handled = true;
  } else if (e.kind == PointerKind::UP) {
    e.handled = drag_ != DRAG_NONE;
    drag_ = DRAG_NONE;
  }
}

void ColorPicker::draw_self(DrawContext& ctx) {
  // A coarse grid of cells is plenty for choosing and costs a few dozen rectangles.
  constexpr int N = 12;
  Rect sv = sv_rect();
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) {
      // The extra half unit makes neighbouring cells overlap, so no seams show between them after
      // scaling. Colours are sampled at the cell centres.
      Rect cell{sv.x + sv.w * i / N, sv.y + sv.h * j / N, sv.w / N + 0.5f, sv.h / N + 0.5f};
      ctx.canvas.rect(ctx.rect(cell), hsv_to_rgb(h_, (i + 0.5f) / N, 1.0f - (j + 0.5f) / N) * ctx.modulate);
    }
  Rect hr = hue_rect();
  constexpr int H = 24;
  for (int i = 0; i < H; ++i)
    ctx.canvas.rect(ctx.rect({hr.x + hr.w * i / H, hr.y, hr.w / H + 0.5f, hr.h}),
                    hsv_to_rgb((i + 0.5f) / H, 1, 1) * ctx.modulate);
  // This mark and the hue bar below invert the mapping in pick(), so they sit where the pointer
  // chose.
  Vec2 mark = ctx.xf.apply(Vec2{sv.x + s_ * sv.w, sv.y + (1 - v_) * sv.h});
  ctx.canvas.disc(mark, 4 * ctx.scale(), Rgba{1, 1, 1, 1} * ctx.modulate);
  ctx.canvas.rect(ctx.rect({hr.x + h_ * hr.w - 1, hr.y, 3, hr.h}), Rgba{1, 1, 1, 1} * ctx.modulate);
  Rect preview{size.x * 0.8f, 0, size.x * 0.2f, size.y * 0.8f};
  ctx.canvas.rect(ctx.rect(preview), color_ * ctx.modulate);
}

// ---- image ----

Vec2 ImageRect::minimum_content_size() const {
  // Only KEEP shows the picture at its own size and therefore asks for it; the other modes scale
  // to whatever room they get.
  if (stretch == StretchMode::KEEP && tex())
    return {static_cast<float>(tex()->width()), static_cast<float>(tex()->height())};
  return {};
}

// The texture's dimensions are recorded beside its address, so a size change behind the same
// pointer also counts as a change.
void ImageRect::add_layout_inputs(LayoutKey& k) const {
  Control::add_layout_inputs(k);
  const Texture* t = tex();
  std::uint32_t* w = k.room(5);
  w[0] = static_cast<std::uint32_t>(stretch);
  LayoutKey::put(w + 1, t);
  w[3] = t ? static_cast<std::uint32_t>(t->width()) : 0u;
  w[4] = t ? static_cast<std::uint32_t>(t->height()) : 0u;
  k.commit(5);
}

Rect ImageRect::image_rect() const {
  const Texture* t = tex();
  // Falls back to the full control when there is nothing to measure, which also keeps a zero
  // dimension out of the divisions below.
  if (!t || t->width() <= 0 || t->height() <= 0) return {0, 0, size.x, size.y};
  float tw = static_cast<float>(t->width()), th = static_cast<float>(t->height());
  switch (stretch) {
    case StretchMode::SCALE: return {0, 0, size.x, size.y};
    case StretchMode::KEEP: return {(size.x - tw) / 2, (size.y - th) / 2, tw, th};
    case StretchMode::KEEP_ASPECT_CENTERED: {
      // The smaller ratio makes the whole picture fit: a 50x50 texture in a 200x100 control gets k
      // = 2 and lands as 100x100 at x = 50.
      float k = std::min(size.x / tw, size.y / th);
      return {(size.x - tw * k) / 2, (size.y - th * k) / 2, tw * k, th * k};
    }
  }
  return {0, 0, size.x, size.y};
}

void ImageRect::draw_self(DrawContext& ctx) {
  const Texture* t = tex();
  if (!t) return;
  Rect src{0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())};
  ctx.canvas.image(*t, src, ctx.rect(image_rect()), ctx.modulate);
}

// ---- scroll area ----

Vec2 ScrollArea::minimum_content_size() const {
  // Along a scrolling axis the area asks for nothing; along a fixed one, for its child.
  Vec2 m{};
  for (const auto& c : children())
    if (c->visible) {
      Vec2 cm = c->get_minimum_size();
      if (horizontal_scroll_mode == ScrollMode::DISABLED) m.x = std::max(m.x, cm.x);
      if (vertical_scroll_mode == ScrollMode::DISABLED) m.y = std::max(m.y, cm.y);
    }
  return m;
}

// The scroll offset is part of the key because it decides where the child is placed, so setting it
// from outside brings a new layout pass.
void ScrollArea::add_layout_inputs(LayoutKey& k) const {
  Control::add_layout_inputs(k);
  std::uint32_t* w = k.room(5);
  w[0] = static_cast<std::uint32_t>(horizontal_scroll_mode) | static_cast<std::uint32_t>(vertical_scroll_mode) << 8;
  LayoutKey::put(w + 1, scroll);
  LayoutKey::put(w + 3, max_scroll_);
  k.commit(5);
}

// Clamps against the limits of the last layout. Before the first one these are zero, so any offset
// set through here becomes zero.
void ScrollArea::set_scroll(Vec2 s) {
  scroll.x = std::clamp(s.x, 0.0f, max_scroll_.x);
  scroll.y = std::clamp(s.y, 0.0f, max_scroll_.y);
}

void ScrollArea::layout_children() {
  max_scroll_ = {};
  for (const auto& c : children()) {
    if (!c->visible) continue;
    Vec2 cm = c->get_minimum_size();
    float w = horizontal_scroll_mode == ScrollMode::DISABLED ? size.x : std::max(size.x, cm.x);
    float h = vertical_scroll_mode == ScrollMode::DISABLED ? size.y : std::max(size.y, cm.y);
    // A flow child's height depends on its width: measure again at the width it gets.
    if (vertical_scroll_mode != ScrollMode::DISABLED) {
      // The width has to be stored before measuring, because a wrapped Label reads its own size.x
      // to find its height.
      c->size.x = w;
      h = std::max(size.y, c->get_minimum_size().y);
    }
    max_scroll_ = {std::max(max_scroll_.x, w - size.x), std::max(max_scroll_.y, h - size.y)};
    // Content that has shrunk since the last pass pulls the offset back. In an area 100 high with
    // a child of 250 the limit is 150, so an offset of 200 becomes 150 and the child is placed at
    // y = -150.
    scroll.x = std::clamp(scroll.x, 0.0f, max_scroll_.x);
    scroll.y = std::clamp(scroll.y, 0.0f, max_scroll_.y);
    place_child(*c, Rect{-scroll.x, -scroll.y, w, h});
  }
}

void ScrollArea::draw_self(DrawContext& ctx) {
  // Thin bars drawn after the children would need a second pass; a bar on the edge under
  // them reads fine because the content is clipped to the area anyway.
  auto bar = [&](bool vertical) {
    ScrollMode mode = vertical ? vertical_scroll_mode : horizontal_scroll_mode;
    float max = vertical ? max_scroll_.y : max_scroll_.x;
    if (mode == ScrollMode::DISABLED || mode == ScrollMode::SHOW_NEVER) return;
    if (mode == ScrollMode::AUTO && max <= 0) return;
    float view = vertical ? size.y : size.x;
    // view + max is the content length, so the bar covers the visible share: a view of 100 with
    // 300 more to scroll gives a bar 25 long, at 37.5 when half way. In ALWAYS mode with nothing
    // to scroll it fills the whole edge.
    float frac = view / (view + max);
    float pos = max > 0 ? (vertical ? scroll.y : scroll.x) / max : 0;
    float len = view * frac;
    Rect r = vertical ? Rect{size.x - 6, (view - len) * pos, 4, len} : Rect{(view - len) * pos, size.y - 6, len, 4};
    ctx.canvas.rect(ctx.rect(r), Rgba{1, 1, 1, 0.25f} * ctx.modulate);
  };
  bar(true);
  bar(false);
}

// Only remembers the press, in screen coordinates; the control under the pointer can still get its
// tap until watch_move reports a drag.
void ScrollArea::watch_press(Vec2 p) {
  watching_ = true;
  dragging_ = false;
  press_at_ = last_ = p;
}

bool ScrollArea::watch_move(Vec2 p) {
  if (!watching_) return false;
  if (!dragging_) {
    float dx = p.x - press_at_.x, dy = p.y - press_at_.y;
    bool can_h = horizontal_scroll_mode != ScrollMode::DISABLED && max_scroll_.x > 0;
    bool can_v = vertical_scroll_mode != ScrollMode::DISABLED && max_scroll_.y > 0;
    // Only axes that can really scroll count towards the dead zone. In an area that scrolls
    // vertically with a dead zone of 10, a move of 30 across and 4 down gives 16 against 100 and
    // is still no drag.
    float along = (can_h ? dx * dx : 0) + (can_v ? dy * dy : 0);
    if ((!can_h && !can_v) || along <= scroll_deadzone * scroll_deadzone) return false;
    dragging_ = true;
    // Restarts the measuring point here, so the content does not jump by the dead zone distance
    // when the drag begins.
    last_ = p;
    return true;
  }
  // Pointer moves are in screen pixels and the offset in local units: at a scale of 2, a move of
  // 10 pixels scrolls by 5. A zero scale is replaced by 1 to avoid dividing by it.
  float kx = global_xform().s.x != 0 ? global_xform().s.x : 1, ky = global_xform().s.y != 0 ? global_xform().s.y : 1;
  Vec2 s = scroll;
  if (horizontal_scroll_mode != ScrollMode::DISABLED) s.x -= (p.x - last_.x) / kx;
  if (vertical_scroll_mode != ScrollMode::DISABLED) s.y -= (p.y - last_.y) / ky;
  last_ = p;
  set_scroll(s);
  // Places the children at the new offset straight away instead of waiting for the next layout
  // pass.
  layout_children();
  return true;
}

// Acts only once a drag has begun. It passes on the screen position, not the local one, because
// the watch compares screen points.
void ScrollArea::on_pointer(PointerEvent& e) {
  if (e.kind == PointerKind::MOVE && dragging_) {
    watch_move(e.screen);
    e.handled = true;
  } else if (e.kind == PointerKind::UP && dragging_) {
    end_watch();
    e.handled = true;
  }
}

// The vertical axis comes first; the wheel scrolls sideways only when there is nothing to scroll
// vertically. set_scroll then clamps the result at the ends.
void ScrollArea::wheel(float dy) {
  Vec2 s = scroll;
  if (vertical_scroll_mode != ScrollMode::DISABLED && max_scroll_.y > 0)
    s.y += dy;
  else if (horizontal_scroll_mode != ScrollMode::DISABLED)
    s.x += dy;
  set_scroll(s);
  layout_children();
}

}  // namespace engine::ui
