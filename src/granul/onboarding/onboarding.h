#pragma once
// Onboarding: the first-run guidance (the welcome, the tour of the HUD, each panel's reminder)
// and the prompts (rating, thank-you after a support advertisement), with their markers, timers
// and the carry across a turn of the phone. It draws on the interface layer and reads the rest
// of the game through the view the game hands it, and acts on it through its hooks
// (game/onboarding_wiring.cpp); it never sees the game itself.
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "engine/gfx/canvas.h"
#include "granul/onboarding/onboarding_state.h"
#include "granul/onboarding/rating_state.h"

namespace engine {
class Font;
namespace ui {
class Control;
class UiRoot;
}  // namespace ui
}  // namespace engine

// Seconds of play, paused or not, before the rating prompt is offered.
constexpr double RATING_PROMPT_SECONDS = 270.0;

// What onboarding reads of the rest of the game, read-only except for the interface layer it
// draws on. The game implements it (game/onboarding_wiring.cpp).
class OnboardingView {
 public:
  virtual ~OnboardingView() = default;
  // The interface's layer "UI" and its tree; null before the interface is built.
  virtual engine::ui::Control* ui_root() const = 0;
  virtual engine::ui::UiRoot* ui_tree() const = 0;
  // The HUD's control a step of the tour lights ("material_scroll", "tools_btn"...); null when
  // this device has none.
  virtual engine::ui::Control* tour_target(const std::string& key) const = 0;
  virtual double ui_scale() const = 0;
  virtual engine::Vec2 viewport_size() const = 0;
  virtual std::shared_ptr<engine::Font> font() = 0;
  virtual std::string tr(std::string_view key) = 0;
  // The interface's flat panel look.
  virtual engine::StyleBox flat_style(engine::Rgba bg, engine::Rgba border, float border_width, float radius) const = 0;
  // The language setting ("es", "en"...): the thank-you message's.
  virtual std::string language() const = 0;
  // A finger or button is down, on the world or on the interface.
  virtual bool pointer_held() const = 0;
  // A world without an app has no frame loop to look again, and runs its waits at once.
  virtual bool has_frame_loop() const = 0;
  virtual engine::Canvas& canvas() = 0;
  // The game's generator: the welcome's fireworks and the photo cycle draw from it.
  virtual std::mt19937_64& rng() = 0;
  // The grid's width and the playfield's height, in cells: where the fireworks rise.
  virtual int grid_width() const = 0;
  virtual int playfield_height() const = 0;
};

// What onboarding asks of the game, wired once (game/onboarding_wiring.cpp). Each runs on the
// main thread.
struct OnboardingHooks {
  // A button's click.
  std::function<void()> click;
  // After this frame (at once without a frame loop).
  std::function<void(std::function<void()>)> call_deferred;
  // After the given seconds on the frame clock; never once the world is gone.
  std::function<void(double, std::function<void()>)> run_after;
  std::function<void(bool paused)> set_paused;
  // A disc of sand in the world under a point of the screen (the welcome's close button).
  std::function<void(engine::Vec2 screen_point)> pour_sand_at;
  std::function<void(int x, int y)> launch_firework;
};

class Onboarding {
 public:
  Onboarding();
  ~Onboarding();
  Onboarding(const Onboarding&) = delete;
  Onboarding& operator=(const Onboarding&) = delete;

  // Once, when the game is put together.
  void _connect(std::unique_ptr<OnboardingView> view, OnboardingHooks hooks);
  // The platform's: the in-app review facility (null: none), the app's carry across scene
  // reloads (null: none), the store page (empty: "rate" only thanks) and how a web page opens
  // (null: the system browser; tests look at the address instead).
  void _set_review_plugin(engine::platform::ReviewPlugin* plugin) { state_.review_plugin = plugin; }
  void _set_onboarding_carry(std::shared_ptr<OnboardingCarry> carry) { state_._onboarding_carry = std::move(carry); }
  void _set_store_page_url(std::string url) { state_.store_page_url = std::move(url); }
  void _set_open_url_hook(std::function<bool(std::string_view url)> hook) { state_.open_url_hook = std::move(hook); }
  const std::string& store_page_url() const { return state_.store_page_url; }

  // Marker files: present when there and readable (anything else is logged and counts as absent).
  bool _marker_present(std::string_view file_name) const;
  void _write_marker(std::string_view file_name, std::string_view word);

  // The frame's part, also while paused: play time toward the rating prompt, then the pop-ups
  // waiting for the pointer to be lifted.
  void _process(double delta);
  // Start-up: a prompt answered in an earlier run is not offered again.
  void _load_rating_answer();
  bool rating_popup_shown() const { return rating_.rating_popup_shown; }
  double play_time_for_rating() const { return rating_.play_time_for_rating; }
  // For tests: the timer where a long play would have taken it.
  void _set_rating_popup_shown(bool shown) { rating_.rating_popup_shown = shown; }
  void _set_play_time_for_rating(double seconds) { rating_.play_time_for_rating = seconds; }

  // The welcome (onboarding/welcome.cpp): unless closed in an earlier run, or a turn of the
  // phone brought the tour's place over.
  void _show_welcome_message();
  // The welcome and the tour through an interface rebuild, a resize and a turn of the phone
  // (onboarding/onboarding_carry.cpp): shown again, at the same step, in the new layout.
  void _restore_onboarding_layout();
  void _carry_onboarding_over_reload();
  // The tour (onboarding/tutorial.cpp), once per installation.
  void _start_interactive_tutorial();
  int main_tutorial_step() const { return state_.main_tutorial_step; }
  // Timed pop-ups (onboarding/idle_popups.cpp): shown now when no finger or button is down, else
  // as soon as none is.
  void _show_when_pointer_idle(std::function<void()> show);
  void _show_rating_popup();
  // After a support advertisement; the pause goes back to prev_paused when it closes.
  void _show_thank_you_popup(bool prev_paused);
  // The one-time reminder of a panel (onboarding/menu_reminder.cpp).
  void _show_menu_reminder(const std::string& menu_id, engine::ui::Control* column, const std::string& text_key);

 private:
  // A full-screen layer on "UI" that stops the pointer, dimmed black at the given alpha.
  engine::ui::Control* _add_modal_overlay(const std::string& name, float dim_alpha);
  void _build_welcome_overlay();
  bool _resume_carried_onboarding();
  void _on_welcome_closed(engine::ui::Control* overlay, engine::ui::Control* close_button);
  void _show_main_tutorial_step();
  void _show_idle_popups();
  bool _pointer_is_held() const;
  void _on_rating_rate_pressed();
  void _open_store_page();
  void _show_fullscreen_image(std::shared_ptr<engine::Texture> tex, double ratio);

  std::unique_ptr<OnboardingView> view_;
  OnboardingHooks hooks_;
  OnboardingState state_;
  RatingState rating_;
};
