// The welcome message of the first start, its sand and fireworks, and the start of the tour.
#include <memory>
#include <random>

#include "granul/granul_grid.h"
#include "granul/hud/hud.h"
#include "granul/sim/random_picks.h"

using namespace engine::ui;

namespace {
// The translated text may spell line breaks as the two characters backslash and n.
std::string with_line_breaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

constexpr int VOLLEYS = 3;
constexpr int SHOTS_PER_VOLLEY = 3;
}  // namespace

void GranulGrid::_show_welcome_message() {
  // A turn of the phone rebuilt the game in the middle of the tour, or before it began.
  if (_resume_carried_onboarding()) return;
  // Marked only once the player has closed it: a message taken away by a turn of the phone or
  // a closed game is shown again.
  if (_marker_present("welcome_shown.save")) return;
  // A finger already on the screen as the game starts finishes its stroke first.
  _show_when_pointer_idle([this] { _build_welcome_overlay(); });
}

void GranulGrid::_build_welcome_overlay() {
  if (control_alive(hud.ui_root()))
    if (Control* old = hud.ui_root()->find("WelcomeOverlay")) old->queue_free();
  Control* overlay = _add_modal_overlay("WelcomeOverlay", 0.7f);
  if (!overlay) return;
  const float s = static_cast<float>(_get_ui_scale());
  const engine::Vec2 view = _viewport_size();
  auto font = _get_safe_font();

  auto* centre = overlay->add<CenterContainer>("WelcomeCentre");
  centre->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  auto* panel = centre->add<PanelContainer>("WelcomePanel");
  engine::StyleBox look = _flat_style({0.1f, 0.1f, 0.16f, 0.98f}, {1.0f, 0.8f, 0.3f, 1}, 4 * s, 20 * s);
  look.shadow_color = {0, 0, 0, 0.6f};
  look.shadow_size = 10 * s;
  panel->style = look;
  // A narrow window keeps the panel inside it.
  const float width = std::min(640 * s, view.x * 0.94f), height = std::min(600 * s, view.y * 0.9f);
  panel->custom_minimum_size = {width, height};
  auto* margin = panel->add<MarginContainer>("WelcomeMargin");
  margin->margin_left = margin->margin_right = margin->margin_top = margin->margin_bottom = 30 * s;
  auto* column = margin->add<VBox>("WelcomeColumn");
  column->alignment = BoxAlign::CENTER;
  column->separation = 25 * s;

  auto* title = column->add<Label>("WelcomeTitle", _tr("welcome_title"));
  title->font = font;
  title->font_size = 34 * s;
  title->font_color = {1.0f, 0.85f, 0.35f, 1};
  title->horizontal_alignment = HAlign::CENTER;
  title->autowrap = true;
  auto* msg = column->add<Label>("WelcomeText", with_line_breaks(_tr("welcome_msg")));
  msg->font = font;
  msg->font_size = 24 * s;
  msg->autowrap = true;
  msg->horizontal_alignment = HAlign::CENTER;
  msg->size_flags_vertical = SIZE_EXPAND_FILL;
  msg->vertical_alignment = VAlign::CENTER;

  auto* close = column->add<Button>("WelcomeCloseBtn", _tr("welcome_close"));
  close->font = font;
  close->font_size = 30 * s;
  close->custom_minimum_size = {250 * s, 60 * s};
  close->size_flags_horizontal = SIZE_SHRINK_CENTER;
  close->set_all_styles(_flat_style({0.15f, 0.55f, 0.25f, 1}, {0.4f, 0.85f, 0.5f, 1}, 2 * s, 12 * s));
  close->style_hover.bg = {0.2f, 0.65f, 0.3f, 1};
  close->font_color = close->font_hover_color = close->font_pressed_color = {1, 1, 1, 1};
  close->pressed.connect([this, overlay, close] { _on_welcome_closed(overlay, close); });
  if (hud.ui_tree()) hud.ui_tree()->layout();
}

void GranulGrid::_on_welcome_closed(Control* overlay, Control* close_button) {
  _play_action_sound("ui_click");
  _write_marker("welcome_shown.save", "shown");
  _main_tour_pending = true;
  if (control_alive(close_button)) {
    const engine::Rect r = close_button->global_rect();
    const double gx = (r.x + r.w / 2) / grid_scale, gy = (r.y + r.h / 2) / grid_scale;
    _draw_circle(gx, gy, 7, 1);
  }
  if (control_alive(overlay)) overlay->queue_free();

  // Two seconds, three volleys of fireworks from both sides, then the tour; the game runs on.
  std::weak_ptr<bool> alive = _onboarding_alive;
  auto shot = std::make_shared<std::function<void(int)>>();
  std::weak_ptr<std::function<void(int)>> weak = shot;
  *shot = [this, alive, weak](int n) {
    if (!alive.lock()) return;
    if (n >= VOLLEYS * SHOTS_PER_VOLLEY) {
      _show_when_pointer_idle([this] { _start_interactive_tutorial(); });
      return;
    }
    auto dx = [this] { return random_between(rng, -20, 20); };
    auto dy = [this] { return random_between(rng, -10, 10); };
    const int y = static_cast<int>(dynamic_grid_height * 0.8);
    _launch_firework(static_cast<int>(grid_width * 0.25) + dx(), y + dy());
    _launch_firework(static_cast<int>(grid_width * 0.75) + dx(), y + dy());
    const bool volley_ends = (n + 1) % SHOTS_PER_VOLLEY == 0;
    auto next = weak.lock();
    if (!next) return;
    _run_after(0.3, [next, n, volley_ends, this, alive] {
      if (!alive.lock()) return;
      if (volley_ends)
        _run_after(1.0, [next, n] { (*next)(n + 1); });
      else
        (*next)(n + 1);
    });
  };
  _run_after(2.0, [shot] { (*shot)(0); });
}
