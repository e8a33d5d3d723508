// The thank-you popup after a support advertisement: a making-of photo, its caption and a
// message, none repeating until all six were seen; and the photo full screen when tapped.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/gfx/image.h"
#include "engine/platform/platform.h"
#include "granul/granul_grid.h"
#include "granul/hud/hud.h"
#include "granul/onboarding/creator_support.h"
#include "granul/onboarding/glow_panel.h"
#include "granul/onboarding/support_content.h"

using namespace engine::ui;

namespace {
// A picture that takes taps.
class TappableImage : public ImageRect {
 public:
  using ImageRect::ImageRect;
  Signal<> tapped;
  void on_pointer(PointerEvent& e) override {
    if (e.kind == PointerKind::DOWN) held_ = true;
    // A tap counts only when the press began on this picture and the release is still inside it,
    // so a finger that slides off cancels by lifting elsewhere. Any release ends the hold, inside
    // or out.
    if (e.kind == PointerKind::UP) {
      if (held_ && engine::Rect{0, 0, size.x, size.y}.contains(e.local)) tapped.emit();
      held_ = false;
    }
    // Set for each kind of event, moves included, not just for those that make a tap.
    e.handled = true;
  }
  // Forgets the press, so a later release that had no press of its own cannot count as a tap.
  void on_pointer_cancel() override { held_ = false; }

 private:
  bool held_ = false;
};

// A layer that closes on any tap that reaches it.
class TapToClose : public Panel {
 public:
  using Panel::Panel;
  Signal<> tapped;
  void on_pointer(PointerEvent& e) override {
    // The release alone is enough: unlike the picture above, this layer remembers no press and
    // does not check the position.
    if (e.kind == PointerKind::UP) tapped.emit();
    e.handled = true;
  }
};

// Returns a new image with the sides swapped and leaves the source as it is. In a picture 4 wide
// and 3 high, pixel (0, 0) lands on (2, 0) and (3, 0) on (2, 3), so the top row becomes the right
// column.
engine::Image rotated_to_portrait(const engine::Image& src) {
  engine::Image out(src.height, src.width);
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x) {
      // A quarter turn clockwise: the left edge becomes the top.
      const std::uint8_t* p = src.at(x, y);
      // Copies one pixel of four bytes, the same RGBA8 layout the texture is later created with.
      std::copy(p, p + 4, out.at(src.height - 1 - y, x));
    }
  return out;
}
}  // namespace

// The pause state to return to is passed in and carried through to the back button, which restores
// it. Nothing here pauses the game.
void GranulGrid::_show_thank_you_popup(bool prev_paused) {
  // Without a living interface there will be no back button to press, so the pause state is
  // restored at once; otherwise the game would stay as the caller left it.
  if (!control_alive(hud.ui_root())) {
    _set_paused(prev_paused);
    return;
  }
  if (Control* old = hud.ui_root()->find("ThankYouPopupOverlay")) old->queue_free();
  Control* overlay = _add_modal_overlay("ThankYouPopupOverlay", 0.75f);
  const float s = static_cast<float>(_get_ui_scale());
  const engine::Vec2 view = _viewport_size();
  const bool landscape = view.x > view.y;
  auto font = _get_safe_font();

  auto* centre = overlay->add<CenterContainer>("ThankYouCentre");
  centre->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  auto* panel = centre->add<GlowPanel>("ThankYouPanel");
  panel->style = _flat_style({0.08f, 0.08f, 0.12f, 0.98f}, {0, 0, 0, 0}, 0, 24 * s);
  panel->frame_border = 6 * s;
  panel->frame_radius = 24 * s;
  panel->frame_glow = 72 * s;
  // At scale 1 a view 400 wide gives a panel of 360, and one 1000 wide stops at 450. The height of
  // 0 leaves it to the content.
  panel->custom_minimum_size = {std::min(view.x * 0.9f, 450 * s), 0};
  auto* margin = panel->add<MarginContainer>("ThankYouMargin");
  margin->margin_left = margin->margin_right = margin->margin_top = margin->margin_bottom = 24 * s;
  auto* column = margin->add<VBox>("ThankYouColumn");
  column->separation = 15 * s;
  column->alignment = BoxAlign::CENTER;

  // Photo and message are picked as separate indexes, and both are used below without a range
  // check, so each must lie between 0 and 5.
  const SupportPick pick = next_creator_support_pick(rng);
  const SupportPhoto& photo = SUPPORT_PHOTOS[static_cast<std::size_t>(pick.image)];

  // Appends a centred, wrapping label to the column, so the order of calls is the order on screen.
  // The font size is given unscaled and multiplied here, while the width must arrive already
  // scaled.
  auto text = [&](const std::string& name, const std::string& value, float size, engine::Rgba color, float width) {
    auto* l = column->add<Label>(name, value);
    l->font = font;
    l->font_size = size * s;
    l->font_color = color;
    l->autowrap = true;
    l->horizontal_alignment = HAlign::CENTER;
    l->custom_minimum_size = {width, 0};
    l->size_flags_horizontal = SIZE_SHRINK_CENTER;
    return l;
  };
  const engine::Rgba gold{0xD4 / 255.0f, 0xAF / 255.0f, 0x37 / 255.0f, 1};
  text("ThankYouTitle", _tr("THANKS_TITLE"), 26, gold, std::min(view.x * 0.8f, 380 * s));

  // The photo, turned upright unless it is the first interface, which is shown as it was.
  engine::Image image;
  // Stays null when the photo cannot be loaded; the ratio of 1 then gives a square box, and the
  // caption, message and back button still appear.
  std::shared_ptr<engine::Texture> texture;
  double ratio = 1.0;
  if (engine::load_png(engine::platform::asset_path(photo.file), image) && !image.empty()) {
    // Turning comes before the ratio is taken, so the ratio describes the picture as shown: 1600 x
    // 900 becomes 900 x 1600, with a ratio of 0.5625.
    if (image.width > image.height && pick.image != FIRST_INTERFACE_PHOTO) image = rotated_to_portrait(image);
    ratio = static_cast<double>(image.width) / image.height;
    texture = _canvas().create_texture(image.width, image.height, engine::TextureFormat::RGBA8);
    if (texture) texture->upload(image.pixels);
  } else {
    engine::log_line(std::string("onboarding: the photo ") + photo.file + " could not be loaded");
  }
  // Upright pictures get more height than wide or square ones, and a landscape screen gives less
  // to both. At scale 1 on a portrait screen, a ratio of 0.5625 makes a box 320 high and 180 wide.
  const float box_h = (landscape ? (ratio < 1 ? 180 : 140) : (ratio < 1 ? 320 : 200)) * s;
  auto* picture = column->add<TappableImage>("ThankYouPhoto");
  picture->owned_texture = texture;
  // Stretching does not distort the photo, because the box below is given the same ratio.
  picture->stretch = StretchMode::SCALE;
  picture->custom_minimum_size = {static_cast<float>(box_h * ratio), box_h};
  picture->size_flags_horizontal = SIZE_SHRINK_CENTER;
  picture->mouse_filter = MouseFilter::STOP;
  picture->set_meta("photo_index", static_cast<std::int64_t>(pick.image));
  // The handler holds a share of the texture, so the full-screen view reuses it without loading or
  // turning the photo again.
  picture->tapped.connect([this, texture, ratio] {
    _play_action_sound("ui_click");
    _show_fullscreen_image(texture, ratio);
  });

  text("ThankYouCaption", _tr(photo.caption_key), 17, {0.75f, 0.75f, 0.78f, 1}, std::min(view.x * 0.8f, 400 * s));
  // A prefix test: "es" and "es_MX" both choose Spanish, and a language code that does not begin
  // with "es" gets English.
  const bool spanish = current_language.rfind("es", 0) == 0;
  const char* message = (spanish ? SUPPORT_MESSAGES_ES : SUPPORT_MESSAGES_EN)[static_cast<std::size_t>(pick.message)];
  auto* msg = text("ThankYouMessage", message, 21, gold, std::min(view.x * 0.8f, 400 * s));
  msg->set_meta("message_index", static_cast<std::int64_t>(pick.message));

  auto* back = column->add<Button>("ThankYouBackBtn", _tr("THANKS_BACK"));
  back->font = font;
  back->font_size = 22 * s;
  back->custom_minimum_size = {200 * s, 50 * s};
  back->size_flags_horizontal = SIZE_SHRINK_CENTER;
  back->set_all_styles(_flat_style({0.1f, 0.35f, 0.18f, 1}, {0.35f, 0.75f, 0.45f, 1}, 2, 12 * s));
  back->font_color = back->font_hover_color = back->font_pressed_color = {1, 1, 1, 1};
  back->pressed.connect([this, overlay, prev_paused] {
    _play_action_sound("ui_click");
    if (control_alive(overlay)) overlay->queue_free();
    // The world runs again only if it ran before the support button was pressed.
    _set_paused(prev_paused);
  });
  if (hud.ui_tree()) {
    // The first pass gives the wrapped labels their width; the second arranges the column with the
    // heights that follow from it.
    hud.ui_tree()->layout();
    hud.ui_tree()->layout();
  }
}

// Opens on top of the thank-you popup, which stays in place beneath, so closing the photo leads
// back to it and the pause state is not touched. The ratio is width over height.
void GranulGrid::_show_fullscreen_image(std::shared_ptr<engine::Texture> tex, double ratio) {
  if (!control_alive(hud.ui_root())) return;
  const float s = static_cast<float>(_get_ui_scale());
  const engine::Vec2 view = _viewport_size();
  auto* overlay = hud.ui_root()->add<TapToClose>("ZoomOverlay");
  overlay->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  overlay->style = _flat_style({0.02f, 0.02f, 0.04f, 0.98f}, {0, 0, 0, 0}, 0, 0);
  overlay->mouse_filter = MouseFilter::STOP;
  // Shared by a tap on the layer and the X button; the check covers an overlay that has already
  // gone.
  auto close = [this, overlay] {
    _play_action_sound("ui_click");
    if (control_alive(overlay)) overlay->queue_free();
  };
  overlay->tapped.connect(close);

  auto* centre = overlay->add<CenterContainer>("ZoomCentre");
  centre->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  // This container covers the whole screen, so it and the column must let taps through; otherwise
  // a tap beside the photo would not reach the overlay that closes on it.
  centre->mouse_filter = MouseFilter::IGNORE;
  auto* column = centre->add<VBox>("ZoomColumn");
  column->separation = 20 * s;
  column->mouse_filter = MouseFilter::IGNORE;
  // Keeps the division below away from zero.
  if (ratio <= 0) ratio = 1.0;
  // Fits the width first, then the height if that is too tall. On a 1000 x 2000 view a ratio of
  // 0.5 gives 950 x 1900, over the limit of 1600, so the photo becomes 800 x 1600. The rest of the
  // height leaves room for the button.
  float w = view.x * 0.95f, h = static_cast<float>(w / ratio);
  if (h > view.y * 0.8f) {
    h = view.y * 0.8f;
    w = static_cast<float>(h * ratio);
  }
  auto* picture = column->add<ImageRect>("ZoomPhoto");
  picture->owned_texture = std::move(tex);
  picture->stretch = StretchMode::SCALE;
  picture->custom_minimum_size = {w, h};
  picture->size_flags_horizontal = SIZE_SHRINK_CENTER;
  auto* x = column->add<Button>("ZoomCloseBtn", "X");
  x->font = _get_safe_font();
  x->font_size = 28 * s;
  x->custom_minimum_size = {60 * s, 60 * s};
  x->size_flags_horizontal = SIZE_SHRINK_CENTER;
  x->set_all_styles(_flat_style({0.1f, 0.1f, 0.12f, 1}, {0xD4 / 255.0f, 0xAF / 255.0f, 0x37 / 255.0f, 1}, 3, 30 * s));
  x->font_color = x->font_hover_color = x->font_pressed_color = {1, 1, 1, 1};
  x->pressed.connect(close);
  if (hud.ui_tree()) hud.ui_tree()->layout();
}
