// The gold achievement button at the end of the category row: built by every HUD build once
// revealed, revealed by the first unlock, and pulsing while something is unseen.
#include <cmath>

#include "granul/hud/hud.h"
#include "granul/progress/progress.h"

using namespace engine::ui;

namespace {
constexpr engine::Rgba GOLD{0xD4 / 255.0f, 0xAF / 255.0f, 0x37 / 255.0f, 1.0f};
constexpr engine::Rgba LEMON_CHIFFON{1.0f, 0xFA / 255.0f, 0xCD / 255.0f, 1.0f};
constexpr engine::Rgba PULSE_BRIGHT{1.3f, 1.3f, 1.1f, 1.0f};
constexpr double PULSE_HALF = 0.8;                  // seconds up, then the same down
constexpr const char* TROPHY = "\xF0\x9F\x8F\x86";  // 🏆
constexpr float SCROLL_TO_END = 2000.0f;
bool alive_and_visible(const Control* c) { return control_alive(c) && c->visible; }
}  // namespace

void Hud::_fit_category_buttons_for_achievements() {
  if (!control_alive(action_hbox())) return;
  const float s = static_cast<float>(_get_hud_scale());
  const float w = (view_->viewport_size().x - 10 * s) / 6;
  action_hbox()->size_flags_horizontal = SIZE_SHRINK_BEGIN;
  for (const auto& c : action_hbox()->children()) {
    if (c.get() == achievement_btn()) continue;
    c->custom_minimum_size = {w, 60 * s};
    c->size_flags_horizontal = SIZE_FILL;
  }
}

Button* Hud::_create_achievement_button(bool bordered) {
  if (!control_alive(action_hbox())) return nullptr;
  const float s = static_cast<float>(_get_hud_scale());
  const float w = (view_->viewport_size().x - 10 * s) / 6;
  Button* btn = _create_vertical_category_btn(TROPHY, "achievement_btn");
  // One name everywhere, whether the build made it or the reveal did.
  btn->name = "AchievementBtn";
  btn->custom_minimum_size = {2 * w, 60 * s};
  btn->size_flags_horizontal = SIZE_FILL;
  btn->mouse_filter = MouseFilter::STOP;
  btn->content_margin = 0;
  engine::StyleBox look = _flat_style(GOLD, LEMON_CHIFFON, bordered ? 2.0f : 0.0f, 0);
  btn->set_all_styles(look);
  btn->base_style = look;
  btn->pressed.connect([this] { _setup_achievement_menu(); });
  action_hbox()->add_child(std::unique_ptr<Control>(btn));
  achievement_btn() = btn;
  return btn;
}

void Hud::_setup_achievement_button() {
  // The old button went with the old row; its pulse goes with it, never left pointing at it.
  _stop_achievement_pulse();
  achievement_btn() = nullptr;
  if (!progress_._is_achievement_menu_unlocked()) return;
  _fit_category_buttons_for_achievements();
  if (!_create_achievement_button(true)) return;
  if (progress_._has_unseen_achievements() && !alive_and_visible(achievement_panel()))
    _start_achievement_pulse();
  else
    achievement_btn()->modulate = {1, 1, 1, 1};
}

void Hud::_start_achievement_pulse() {
  _stop_achievement_pulse();
  if (!ui_tree() || !control_alive(achievement_btn())) return;
  Button* btn = achievement_btn();
  auto tween = ui_tree()->create_tween();
  // One step as long as the game may run: the tint follows a triangle of 0.8 s up, 0.8 s down.
  tween->tween_method(
      [btn](double t) {
        const double phase = std::fmod(t, 2 * PULSE_HALF) / PULSE_HALF;
        const float k = static_cast<float>(phase <= 1.0 ? phase : 2.0 - phase);
        btn->modulate.r = 1.0f + (PULSE_BRIGHT.r - 1.0f) * k;
        btn->modulate.g = 1.0f + (PULSE_BRIGHT.g - 1.0f) * k;
        btn->modulate.b = 1.0f + (PULSE_BRIGHT.b - 1.0f) * k;
      },
      0.0, 1e9, 1e9);
  tween->bind_node(btn);
  achievement_pulse_tween() = tween;
}

void Hud::_stop_achievement_pulse() {
  if (achievement_pulse_tween()) achievement_pulse_tween()->kill();
  achievement_pulse_tween().reset();
}

void Hud::_on_achievements_saved() {
  if (!progress_._has_unseen_achievements()) {
    _stop_achievement_pulse();
    if (control_alive(achievement_btn())) achievement_btn()->modulate = {1, 1, 1, 1};
  }
}

void Hud::_tween_category_row_to_end(Tween& tween, double seconds) {
  const float from = control_alive(action_scroll()) ? action_scroll()->scroll.x : 0.0f;
  // The row is looked up at every step: a HUD rebuild meanwhile gives a new one.
  tween
      .tween_method(
          [this](double v) {
            if (!control_alive(action_scroll())) return;
            if (ui_tree()) ui_tree()->layout();  // the row may have just grown
            action_scroll()->set_scroll({static_cast<float>(v), action_scroll()->scroll.y});
          },
          from, SCROLL_TO_END, seconds)
      .set_trans(Trans::QUINT)
      .set_ease(Ease::OUT);
}

void Hud::_trigger_achievement_reveal(std::function<void()> done) {
  _fit_category_buttons_for_achievements();
  progress_._set_achievement_menu_unlocked(true);
  progress_._save_global_achievements();
  Button* btn = _create_achievement_button(false);
  if (btn) btn->modulate = {1, 1, 1, 0};

  // The menu-unlock sound swells on a player of its own, holds, fades, and the player goes.
  if (audio() && ui_tree()) {
    _achievement_reveal_player() = audio()->create_player(engine::AudioEngine::MASTER_BUS);
    if (engine::SoundRef stream = _get_sfx_stream("achievement_menu_unlock")) {
      _achievement_reveal_player()->set_sound(std::move(stream));
      _achievement_reveal_player()->set_volume_db(-80.0f);
      _achievement_reveal_player()->play();
      auto fade = ui_tree()->create_tween();
      auto volume = [this](double db) {
        if (_achievement_reveal_player()) _achievement_reveal_player()->set_volume_db(static_cast<float>(db));
      };
      fade->tween_method(volume, -80.0, 5.0, 0.4);
      fade->tween_interval(2.5);
      fade->tween_method(volume, 5.0, -80.0, 1.2);
      fade->tween_callback([this] { _achievement_reveal_player().reset(); });
    } else {
      _achievement_reveal_player().reset();
    }
  }

  if (!ui_tree()) {
    if (done) done();
    return;
  }
  auto tween = ui_tree()->create_tween();
  _tween_category_row_to_end(*tween, 1.5);
  tween->tween_method(
      [this, btn](double a) {
        if (btn == achievement_btn() && control_alive(btn)) btn->modulate.a = static_cast<float>(a);
      },
      0.0, 1.0, 0.6);
  tween->set_trans(Trans::SINE).set_ease(Ease::OUT);
  tween->parallel().tween_callback([this, btn] {
    if (btn == achievement_btn() && control_alive(btn) && !alive_and_visible(achievement_panel()))
      _start_achievement_pulse();
  });
  tween->tween_callback([done = std::move(done)] {
    if (done) done();
  });
}
