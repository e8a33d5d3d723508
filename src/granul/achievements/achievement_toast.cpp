// The toast of an unlock: the icon rises from the achievement button, the banner with the title
// slides out beside it, and both drop away. Each toast has its own layer above everything; its
// animation belongs to that layer and stops with it.
#include <filesystem>

#include "engine/core/log.h"
#include "engine/gfx/image.h"
#include "engine/platform/platform.h"
#include "granul/hud/hud.h"
#include "granul/progress/progress.h"

using namespace engine::ui;

namespace {
constexpr engine::Rgba GOLD{0xD4 / 255.0f, 0xAF / 255.0f, 0x37 / 255.0f, 1.0f};
bool alive_and_visible(const Control* c) { return control_alive(c) && c->visible; }
// The icon's rise and the pause before the banner opens: from then on the toast needs the
// button no more.
constexpr double TOAST_LEAVES_BUTTON_SECONDS = 0.6 + 0.2;

// Shows only what lies inside its own rectangle.
class ClipControl : public Control {
 public:
  using Control::Control;
  bool clips_children() const override { return true; }
};

// Upper case for the letters of the six languages (ASCII and Latin-1 in UTF-8); other
// characters stay as they are.
std::string upper_case(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 'a' && c <= 'z') {
      out += static_cast<char>(c - 32);
    } else if (c == 0xC3 && i + 1 < s.size()) {
      const auto d = static_cast<unsigned char>(s[i + 1]);
      // U+00E0-U+00FE are the small letters of U+00C0-U+00DE, except the division sign.
      out += static_cast<char>(c);
      out += static_cast<char>(d >= 0xA0 && d <= 0xBE && d != 0xB7 ? d - 0x20 : d);
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Places a control of the given size with its top-left corner at (x, y) of its parent.
void place(Control* c, float x, float y, float w, float h) {
  c->set_anchors_preset(AnchorPreset::TOP_LEFT);
  c->set_offsets(x, y, x + w, y + h);
}
}  // namespace

const engine::Texture* Hud::_achievement_icon(std::string_view id) {
  const std::string file(achievement_icon(id));
  if (file.empty()) return nullptr;
  auto it = _achievement_icons().find(file);
  if (it != _achievement_icons().end()) return it->second.get();
  std::shared_ptr<engine::Texture> tex;
  engine::Image img;
  const std::string path = engine::platform::asset_path("icon_ach/" + file);
  if (engine::load_png(path, img) && !img.empty()) {
    tex = view_->canvas().create_texture(img.width, img.height, engine::TextureFormat::RGBA8);
    if (tex) tex->upload(img.pixels);
  } else {
    engine::log_line("achievements: no icon " + path);
  }
  _achievement_icons()[file] = tex;  // a missing icon is looked for once
  return tex.get();
}

void Hud::_show_achievement_notification(const std::string& id) {
  if (!ui_tree() || !control_alive(ui_root())) {
    // No interface to show it on: the button is still revealed for the next HUD build.
    if (!progress_._is_achievement_menu_unlocked()) {
      progress_._set_achievement_menu_unlocked(true);
      progress_._save_global_achievements();
    }
    _play_achievement_unlock_sfx(false);
    return;
  }
  // The row goes back to where the player had it once the icon has risen from the button.
  _hold_category_row();
  if (!progress_._is_achievement_menu_unlocked()) {
    _trigger_achievement_reveal([this, id] {
      if (!ui_tree()) return;
      auto wait = ui_tree()->create_tween();
      wait->tween_interval(1.0);
      wait->tween_callback([this, id] { _play_achievement_toast(id); });
      wait->tween_interval(TOAST_LEAVES_BUTTON_SECONDS);
      wait->tween_callback([this] { _release_category_row(); });
    });
    return;
  }
  auto tween = ui_tree()->create_tween();
  _tween_category_row_to_end(*tween, 1.0);
  tween->tween_callback([this, id] { _play_achievement_toast(id); });
  tween->tween_interval(TOAST_LEAVES_BUTTON_SECONDS);
  tween->tween_callback([this] { _release_category_row(); });
}

void Hud::_play_achievement_toast(const std::string& id) {
  const AchievementRecord* a = progress_._find_achievement(id);
  if (!a || !ui_tree()) return;
  const float s = static_cast<float>(_get_ui_scale());
  const engine::Vec2 view = view_->viewport_size();
  const float i = 75 * s;

  engine::Vec2 origin{view.x - 100 * s, view.y - 40 * s};
  if (control_alive(achievement_btn()) && achievement_btn()->is_visible_in_tree()) {
    ui_tree()->layout();
    const engine::Rect r = achievement_btn()->global_rect();
    origin = {r.x + r.w / 2, r.y + r.h / 2};
    if (!alive_and_visible(achievement_panel())) _start_achievement_pulse();
  }

  // The layer: on the root after "UI", so above every panel and pop-up.
  auto* layer = ui_tree()->root().add<Control>("AchievementToast" + std::to_string(++_achievement_toast_serial()));
  layer->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  layer->mouse_filter = MouseFilter::IGNORE;
  layer->set_meta("achievement_id", id);

  const float right = origin.x + i / 2;
  const float m = view.x - right;
  const float banner_w = view.x - 2 * m;
  const float y_target = origin.y - 150 * s;

  // Under the icon: the mask that unveils the banner.
  auto* mask = layer->add<ClipControl>("ToastMask");
  mask->mouse_filter = MouseFilter::IGNORE;
  mask->visible = false;
  place(mask, right, y_target - i / 2, 0, i);
  auto* banner = mask->add<Panel>("ToastBanner");
  banner->mouse_filter = MouseFilter::IGNORE;
  banner->style = _flat_style({0.05f, 0.05f, 0.05f, 0.95f}, GOLD, 3 * s, 0);
  place(banner, banner_w, 0, banner_w, i);
  auto* title = banner->add<Label>("ToastTitle", upper_case(_tr(a->title)));
  title->font = _get_safe_font();
  title->font_size = 24 * s;
  title->horizontal_alignment = HAlign::CENTER;
  title->vertical_alignment = VAlign::CENTER;
  place(title, i, 0, std::max(0.0f, banner_w - i), i);

  // The icon holder is a point; the picture is centred on it, and scales about it.
  auto* holder = layer->add<Control>("ToastIcon");
  holder->mouse_filter = MouseFilter::IGNORE;
  place(holder, origin.x, origin.y, 0, 0);
  holder->scale = {0, 0};
  holder->modulate.a = 0;
  auto* icon = holder->add<ImageRect>("ToastIconImage");
  icon->texture = _achievement_icon(id);
  icon->stretch = StretchMode::KEEP_ASPECT_CENTERED;
  place(icon, -i / 2, -i / 2, i, i);

  auto holder_x = [holder](double x) { place(holder, static_cast<float>(x), holder->offset_top, 0, 0); };
  auto holder_y = [holder](double y) { place(holder, holder->offset_left, static_cast<float>(y), 0, 0); };
  auto holder_scale = [holder](double k) { holder->scale = {static_cast<float>(k), static_cast<float>(k)}; };
  auto holder_alpha = [holder](double v) { holder->modulate.a = static_cast<float>(v); };
  auto mask_x = [mask](double x) {
    const float w = mask->offset_right - mask->offset_left;
    place(mask, static_cast<float>(x), mask->offset_top, w, mask->offset_bottom - mask->offset_top);
  };
  auto mask_y = [mask](double y) {
    const float h = mask->offset_bottom - mask->offset_top;
    place(mask, mask->offset_left, static_cast<float>(y), mask->offset_right - mask->offset_left, h);
  };
  auto mask_w = [mask](double w) { mask->offset_right = mask->offset_left + static_cast<float>(w); };
  auto mask_alpha = [mask](double v) { mask->modulate.a = static_cast<float>(v); };
  auto banner_x = [banner, banner_w, i](double x) { place(banner, static_cast<float>(x), 0, banner_w, i); };

  auto t = ui_tree()->create_tween();
  t->bind_node(layer);
  // Rise: the icon grows, shows and climbs; the unlock cue sounds.
  t->tween_callback([this] { _play_achievement_unlock_sfx(false); });
  t->parallel().tween_method(holder_scale, 0.0, 1.0, 0.5).set_trans(Trans::BACK).set_ease(Ease::OUT);
  t->parallel().tween_method(holder_alpha, 0.0, 1.0, 0.3).set_trans(Trans::BACK).set_ease(Ease::OUT);
  t->parallel().tween_method(holder_y, origin.y, y_target, 0.6).set_trans(Trans::BACK).set_ease(Ease::OUT);
  t->tween_interval(0.2);
  t->tween_callback([mask] { mask->visible = true; });
  // Spread: the icon moves to the banner's left end as the banner opens and its content slides in.
  t->tween_method(holder_x, origin.x, m + i / 2, 1.0).set_trans(Trans::EXPO).set_ease(Ease::IN_OUT);
  t->parallel().tween_method(mask_x, right, m, 1.0).set_trans(Trans::EXPO).set_ease(Ease::IN_OUT);
  t->parallel().tween_method(mask_w, 0.0, banner_w, 1.0).set_trans(Trans::EXPO).set_ease(Ease::IN_OUT);
  t->parallel().tween_method(banner_x, banner_w, 0.0, 1.0).set_trans(Trans::EXPO).set_ease(Ease::IN_OUT);
  t->tween_interval(1.5);
  // Fall: both drop below the screen and fade.
  const double bottom = view.y + 200 * s;
  t->tween_method(holder_y, y_target, bottom, 0.8).set_trans(Trans::BACK).set_ease(Ease::IN);
  t->parallel().tween_method(mask_y, y_target - i / 2, bottom, 0.8).set_trans(Trans::BACK).set_ease(Ease::IN);
  t->parallel().tween_method(holder_alpha, 1.0, 0.0, 0.5).set_trans(Trans::BACK).set_ease(Ease::IN);
  t->parallel().tween_method(mask_alpha, 1.0, 0.0, 0.5).set_trans(Trans::BACK).set_ease(Ease::IN);
  t->tween_callback([layer] { layer->queue_free(); });
}
