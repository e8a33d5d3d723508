// The rating prompt offered once after 270 s of play: the platform's review flow, or the
// game's store page where there is none.
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "granul/granul_grid.h"
#include "granul/hud/hud.h"

using namespace engine::ui;

// Builds the prompt and leaves the outcome to its two buttons. Only a press writes the marker, so
// a prompt that is never answered leaves none behind.
void GranulGrid::_show_rating_popup() {
  // A second call while the prompt is open does nothing, so overlays don't stack.
  if (hud.ui_root() && hud.ui_root()->find("RatingPopupOverlay")) return;
  Control* overlay = _add_modal_overlay("RatingPopupOverlay", 0.7f);
  if (!overlay) return;
  const float s = static_cast<float>(_get_ui_scale());
  auto font = _get_safe_font();
  auto* centre = overlay->add<CenterContainer>("RatingCentre");
  centre->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
  auto* panel = centre->add<PanelContainer>("RatingPanel");
  panel->style = _flat_style({0.1f, 0.1f, 0.18f, 0.97f}, {0.83f, 0.69f, 0.22f, 1}, 3 * s, 20 * s);
  auto* margin = panel->add<MarginContainer>("RatingMargin");
  margin->margin_left = margin->margin_right = margin->margin_top = margin->margin_bottom = 25 * s;
  auto* column = margin->add<VBox>("RatingColumn");
  column->separation = 15 * s;
  column->alignment = BoxAlign::CENTER;
  // This helper and the button one capture by reference, which holds because they run only during
  // this call. The pressed handlers outlive it and so capture by value.
  auto label = [&](const std::string& name, const std::string& text, float size, engine::Rgba color) {
    auto* l = column->add<Label>(name, text);
    l->font = font;
    l->font_size = size * s;
    l->font_color = color;
    l->horizontal_alignment = HAlign::CENTER;
    return l;
  };
  label("RatingStars", "\xE2\xAD\x90\xE2\xAD\x90\xE2\xAD\x90\xE2\xAD\x90\xE2\xAD\x90", 32, {1, 1, 1, 1});  // ⭐×5
  auto* title = label("RatingTitle", _tr("RATING_TITLE"), 26, {1, 1, 1, 1});
  title->autowrap = true;
  title->custom_minimum_size = {280 * s, 0};
  auto* subtitle = label("RatingSubtitle", _tr("RATING_SUBTITLE"), 20, {0.7f, 0.7f, 0.75f, 1});
  subtitle->autowrap = true;
  subtitle->custom_minimum_size = {280 * s, 0};
  auto* row = column->add<HBox>("RatingButtons");
  row->separation = 20 * s;
  row->alignment = BoxAlign::CENTER;
  auto button = [&](const std::string& name, const std::string& key, engine::Rgba bg) {
    auto* b = row->add<Button>(name, _tr(key));
    b->font = font;
    b->font_size = 22 * s;
    b->custom_minimum_size = {140 * s, 55 * s};
    b->set_all_styles(_flat_style(bg, {1, 1, 1, 0.3f}, 1, 12 * s));
    b->font_color = b->font_hover_color = b->font_pressed_color = {1, 1, 1, 1};
    return b;
  };
  auto* rate = button("RatingRateBtn", "RATING_RATE_BTN", {0.15f, 0.55f, 0.25f, 1});
  auto* later = button("RatingLaterBtn", "RATING_LATER_BTN", {0.35f, 0.35f, 0.4f, 1});
  // The marker is written before the review starts, so the answer is kept however the review or
  // the store page turns out.
  rate->pressed.connect([this, overlay] {
    _play_action_sound("ui_click");
    _write_marker("rating_popup_shown.save", "shown");
    _on_rating_rate_pressed();
    if (control_alive(overlay)) overlay->queue_free();
  });
  // Writes the same marker as the rate button: putting it off is stored as an answer too.
  later->pressed.connect([this, overlay] {
    _play_action_sound("ui_click");
    _write_marker("rating_popup_shown.save", "shown");
    if (control_alive(overlay)) overlay->queue_free();
  });
  // Wrapped text knows its height once it has a width: lay out twice so it is centred right.
  if (hud.ui_tree()) {
    hud.ui_tree()->layout();
    hud.ui_tree()->layout();
  }
}

// Asks for the review in two stages, first the info and then the flow. Having no plugin, getting
// no client or failing at either stage leads to the store page instead.
void GranulGrid::_on_rating_rate_pressed() {
  rating_popup_shown = true;
  if (!review_plugin) {
    _open_store_page();
    return;
  }
  // Held in a member because the callbacks may come after this method returns; a local client
  // would be destroyed by then.
  _review_client = review_plugin->create_client();
  if (!_review_client) {
    _open_store_page();
    return;
  }
  // The client is let go once the conversation is over, never from inside its own callback.
  std::weak_ptr<bool> alive = _onboarding_alive;
  // The check sits inside the deferred call, since the world may go between the request and the
  // run, and _review_client must not be touched after that.
  auto dispose = [this, alive] {
    _call_deferred([this, alive] {
      if (alive.lock()) _review_client.reset();
    });
  };
  // Serves as the error callback of both stages, and opens the page before letting the client go.
  auto fall_back = [this, alive, dispose](const std::string& error) {
    if (!alive.lock()) return;
    engine::log_line("rating: in-app review failed (" + error + "); opening the store page");
    _open_store_page();
    dispose();
  };
  engine::platform::ReviewClient* client = _review_client.get();
  client->request_review_info(
      [this, alive, client, dispose, fall_back] {
        // The order matters: alive is tested before this is used. The pointer comparison then
        // drops a late answer from a client that was released or replaced by another press, so a
        // stale client is never called.
        if (!alive.lock() || client != _review_client.get()) return;
        client->launch_review_flow(
            [alive, dispose] {
              if (alive.lock()) dispose();
            },
            fall_back);
      },
      fall_back);
}

void GranulGrid::_open_store_page() {
  if (store_page_url.empty()) {
    engine::log_line("rating: this build has no store page address; nothing to open");
    return;
  }
  // Either way of opening reports success as a bool, and a failure is only logged.
  const bool opened = open_url_hook ? open_url_hook(store_page_url) : engine::platform::open_url(store_page_url);
  if (!opened) engine::log_line("rating: the store page could not be opened");
}
