// The tools panel and the quick actions beside the category row.
#include <array>
#include <cmath>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "granul/granul_grid.h"
#include "granul/history/history.h"
#include "granul/hud/hud.h"
#include "granul/onboarding/onboarding.h"
#include "granul/persistence/saves.h"
#include "services/admob_manager.h"

using namespace engine::ui;
using engine::Rgba;

namespace {
// Builds the tools button, the quick actions and the scrolling tools panel, and holds the handlers
// behind their buttons. Widgets that must change later are registered with the HUD under a key;
// handlers look them up again and carry on when one is absent. Settings handlers change the game's
// value first, then save it or refresh the highlights. Pausing goes through one method, while
// support and resuming may wait for an advertisement's dismissal, whose connection is kept in a
// member so it can be dropped. The slider and the mute button share one volume rule.
constexpr std::array<int, 6> BRUSH_RADII = {0, 1, 2, 5, 7, 12};
// Paired with BRUSH_RADII by index, so both arrays must keep the same order and length. The
// captions follow 2 * radius + 1: radius 7 reads 15 and radius 12 reads 25. Radius 5 is captioned
// 10.
constexpr std::array<const char*, 6> BRUSH_CAPTIONS = {"1", "3", "5", "10", "15", "25"};
constexpr int ERASER_RADIUS = 3;  // none of the brush options, so no brush button lights with it

// The amount is the share of each colour channel taken away: 0.3 turns a channel of 1.0 into 0.7.
// Alpha is kept, so a darkened border is no more transparent than its accent.
Rgba darken(Rgba c, float amount) { return {c.r * (1 - amount), c.g * (1 - amount), c.b * (1 - amount), c.a}; }
}  // namespace

// The HUD's action row and column must exist before this runs, since the button and the strip are
// added to them. Widgets read the game's present state as they are made (pause, volume, autosave),
// so a panel built in mid-game starts out right.
void GranulGrid::_setup_tools_ui() {
  const float s = static_cast<float>(hud._get_ui_scale());
  auto font = hud._get_safe_font();

  // Category button.
  auto* tools_btn = hud._create_vertical_category_btn("\xF0\x9F\x9B\xA0\xEF\xB8\x8F", "tools");  // 🛠️
  tools_btn->name = "ToolsBtn";
  hud._style_category_btn(tools_btn, {0.2f, 0.2f, 0.25f, 1}, {0.4f, 0.4f, 0.5f, 1});
  // Ownership passes to the row here. The plain pointer stays good for the lines below only
  // because the row keeps the button.
  hud.action_hbox()->add_child(std::unique_ptr<Control>(tools_btn));
  hud._register_ui("tools_btn", tools_btn);
  tools_btn->pressed.connect([this] { _on_tools_btn_pressed(); });

  // Quick actions: pan, save, zoom out, zoom in.
  auto* quick = hud.action_vbox()->add<GridContainer>("QuickActionsGrid");
  quick->columns = 2;
  quick->h_separation = quick->v_separation = 0;
  const float k = static_cast<float>(hud._get_hud_scale());  // the strip's own scale
  quick->custom_minimum_size = {150 * k, 0};
  quick->size_flags_vertical = SIZE_EXPAND_FILL;
  hud._register_ui("quick_actions_grid", quick);
  struct Quick {
    const char* caption;
    const char* key;
    std::function<void()> action;
  };
  const std::array<Quick, 4> quick_actions = {{
      {"\xE2\x9C\x8B", "btn_pan", [this] { _set_panning_mode(!is_panning_mode); }},  // ✋
      {"\xF0\x9F\x92\xBE", "btn_quick_save", [this] { _toggle_save_panel(); }},      // 💾
      {"\xF0\x9F\x94\x8D-", "btn_zoom_out", [this] { _zoom_camera(-0.5); }},         // 🔍-
      {"\xF0\x9F\x94\x8D+", "btn_zoom_in", [this] { _zoom_camera(0.5); }},           // 🔍+
  }};
  for (const auto& q : quick_actions) {
    auto* b = quick->add<Button>(q.key, q.caption);
    b->font = font;
    b->font_size = 26 * k;
    b->size_flags_horizontal = b->size_flags_vertical = SIZE_EXPAND_FILL;
    engine::StyleBox look = engine::flat_style({0.15f, 0.15f, 0.2f, 1}, {0.4f, 0.4f, 0.5f, 1}, 1, 0);
    b->set_all_styles(look);
    // Copied out of the table, because the table is local and gone by the time anyone presses the
    // button.
    auto action = q.action;
    b->pressed.connect([this, action] {
      hud._play_action_sound("ui_click");
      action();
    });
    // Of the four, only the pan button can be looked up later through the HUD. The key is wrapped
    // in a string so that the text is compared, not the pointers.
    if (std::string(q.key) == "btn_pan") hud._register_ui("btn_pan", b);
  }

  // The panel.
  hud.tools_panel() = hud._create_category_panel("ToolsPanel", "tools", 530, 570, {0.1f, 0.1f, 0.15f, 0.98f},
                                                 {0.4f, 0.4f, 0.5f, 1}, 3, "tools_v");
  auto* scroll = hud._add_panel_scroll(hud.tools_panel(), "ToolsScroll", "ToolsVBox", 15);
  Control* rows = scroll->find("ToolsVBox");
  // The panel is 530 units wide before scaling but no wider than the viewport, and 40 scaled units
  // are set aside. At scale 1 a viewport of 400 leaves 360, and a wide one leaves 490.
  const float inner_width = static_cast<float>(std::min(530.0 * s, static_cast<double>(_viewport_size().x))) - 40 * s;

  auto add_label = [&](Control* parent, const std::string& text, Rgba color) {
    auto* l = parent->add<Label>("Lbl", text);
    l->font = font;
    l->font_size = 22 * s;
    l->font_color = color;
    return l;
  };
  auto option_look = [&] { return engine::flat_style({0.12f, 0.12f, 0.15f, 0.8f}, {0.3f, 0.3f, 0.4f, 1}, 1, 10 * s); };
  // A row of equal buttons; it wraps into more lines when the captions cannot fit side by side.
  auto option_row = [&](const std::string& row_key, const std::vector<std::string>& captions,
                        std::function<void(int)> action) {
    add_label(rows, hud._tr(row_key) + ":", {0.8f, 0.8f, 0.9f, 1});
    auto* grid = rows->add<GridContainer>(row_key + "_row");
    grid->h_separation = grid->v_separation = 6 * s;
    float widest = 0;
    // All buttons in the row get room for the longest caption, measured at the font size the
    // buttons use, plus 16 scaled units around it.
    for (const auto& c : captions) widest = std::max(widest, font->measure(c, 20 * s).x + 16 * s);
    // A row of buttons has one gap fewer than buttons, so one gap is added to the width before
    // dividing. With 490 to fill, gaps of 6 and a widest button of 100, 496 / 106 gives 4. At
    // least one is always allowed, which also keeps the next division valid.
    int fit = std::max(1, static_cast<int>((inner_width + grid->h_separation) / (widest + grid->h_separation)));
    int n = static_cast<int>(captions.size());
    int lines = (n + fit - 1) / fit;
    // Spreads the buttons evenly over the lines instead of filling the first ones. Six captions
    // with room for 4 need 2 lines, which gives 3 columns: 3 and 3, not 4 and 2. An empty caption
    // list would make lines zero, so a row needs at least one caption.
    grid->columns = (n + lines - 1) / lines;
    for (int i = 0; i < n; ++i) {
      auto* b = grid->add<Button>(row_key + "_" + std::to_string(i), captions[i]);
      b->font = font;
      b->font_size = 20 * s;
      b->custom_minimum_size = {0, 45 * s};
      b->size_flags_horizontal = SIZE_EXPAND_FILL;
      b->set_all_styles(option_look());
      b->base_style = option_look();
      // The index ends up in the key, as in brush_btn_0, so the order of the captions decides
      // which button a key finds.
      hud._register_ui(row_key + "_btn_" + std::to_string(i), b);
      b->pressed.connect([this, action, i] {
        hud._play_action_sound("ui_click");
        action(i);
      });
    }
  };

  // The names shown and the codes used below come from two tables read with the same index, so
  // their orders must agree.
  std::vector<std::string> languages(engine::LANGUAGE_NATIVE_NAMES.begin(), engine::LANGUAGE_NATIVE_NAMES.end());
  option_row("lang", languages, [this](int i) {
    _change_language(std::string(engine::SUPPORTED_LANGUAGES[static_cast<std::size_t>(i)]));
  });
  // The position is the stored value: 0 is automatic, 1 portrait, 2 landscape. Reordering the
  // captions would change the meaning of settings already saved.
  option_row("orient", {hud._tr("ORIENT_AUTO"), hud._tr("ORIENT_PORTRAIT"), hud._tr("ORIENT_LANDSCAPE")},
             [this](int i) {
               saves._save_orientation_setting(i);
               current_orientation_setting = i;
               hud._update_menu_highlights();
               // Applied last, so anything the turn sets off finds the new choice already saved
               // and in force.
               _apply_orientation_choice(i);
             });
  // In the browser the orientation locks only in full screen: the switch sits below the choice.
  if (engine::platform::can_go_fullscreen())
    option_row("screen", {hud._tr("FULLSCREEN")}, [](int) { engine::platform::toggle_fullscreen(); });
  option_row("brush", std::vector<std::string>(BRUSH_CAPTIONS.begin(), BRUSH_CAPTIONS.end()), [this](int i) {
    _set_brush_radius(BRUSH_RADII[static_cast<std::size_t>(i)]);
    saves._save_tool_settings();
    hud._update_menu_highlights();
  });

  // Actions.
  auto* func = add_label(rows, hud._tr("func"), {0.6f, 0.8f, 1.0f, 1});
  hud._register_ui("func_lbl", func);
  auto* actions = rows->add<GridContainer>("FuncGrid");
  actions->columns = 2;
  actions->h_separation = actions->v_separation = 10 * s;
  struct Action {
    const char* key;
    unsigned accent;
    std::function<void()> run;
  };
  // Each key serves twice: as the translation key of the caption and, with _btn added, as the name
  // under which the button is registered, so undo becomes undo_btn.
  const std::array<Action, 4> action_table = {{
      {"undo", 0xff9f43, [this] { history.undo_history(); }},
      {"redo", 0x48dbfb, [this] { history.redo_history(); }},
      {"eraser_tool", 0xff6b6b, [this] { _on_eraser_pressed(); }},
      {"save_btn_ui", 0xfeca57, [this] { _toggle_save_panel(); }},
  }};
  for (const auto& a : action_table) {
    auto* b = actions->add<Button>(std::string(a.key) + "_btn", hud._tr(a.key));
    b->font = font;
    b->font_size = 21 * s;
    b->custom_minimum_size = {0, 60 * s};
    b->size_flags_horizontal = SIZE_EXPAND_FILL;
    Rgba accent = Rgba::hex(a.accent);
    engine::StyleBox normal = engine::flat_style({0.15f, 0.15f, 0.18f, 0.9f}, darken(accent, 0.3f), 2, 12 * s);
    // Hover and press share this look: a background keeping 30% of the accent inside a border at
    // full accent. At rest the border keeps 70%.
    engine::StyleBox active = engine::flat_style(darken(accent, 0.7f), accent, 2, 12 * s);
    b->style_normal = normal;
    b->style_hover = b->style_pressed = active;
    b->base_style = normal;
    b->base_hover_style = b->base_pressed_style = active;
    hud._register_ui(std::string(a.key) + "_btn", b);
    // Taken by value for the same reason as in the quick actions: the table does not live as long
    // as the button.
    auto run = a.run;
    b->pressed.connect([this, run] {
      hud._play_action_sound("ui_click");
      run();
    });
  }

  // Support the creator.
  auto* support = rows->add<Button>("SupportBtn", hud._tr("support"));
  support->font = font;
  support->font_size = 24 * s;
  support->custom_minimum_size = {0, 60 * s};
  support->set_all_styles(engine::flat_style({0.1f, 0.35f, 0.2f, 0.9f}, {0.3f, 0.6f, 0.4f, 1}, 1, 12 * s));
  support->font_color = support->font_hover_color = support->font_pressed_color = {1.0f, 0.84f, 0.0f, 1};
  hud._register_ui("support_btn", support);
  support->pressed.connect([this] {
    hud._play_action_sound("ui_click");
    _on_support_pressed();
  });

  // Pause and reset, each inside margins.
  auto margin_button = [&](const std::string& name, const std::string& caption, engine::StyleBox look) {
    auto* m = rows->add<MarginContainer>(name + "Margin");
    m->margin_left = m->margin_right = 32 * s;
    m->margin_top = m->margin_bottom = 4 * s;
    auto* b = m->add<Button>(name, caption);
    b->font = font;
    b->font_size = 24 * s;
    b->custom_minimum_size = {0, 50 * s};
    b->set_all_styles(look);
    // The disabled look is the normal one with half the background's opacity. The pause button
    // needs it during the resume countdown, when it is disabled but still shows the digits.
    b->style_disabled = look;
    b->style_disabled.bg.a *= 0.5f;
    b->font_color = b->font_hover_color = b->font_pressed_color = {1, 1, 1, 1};
    return b;
  };
  // The caption names what a press will do, so a panel built while the world is paused must start
  // with play.
  auto* pause = margin_button("PauseBtn", hud._tr(is_paused ? "play" : "pause"),
                              engine::flat_style({0.15f, 0.15f, 0.18f, 0.9f}, {0.25f, 0.5f, 0.8f, 1}, 1, 10 * s));
  hud._register_ui("pause_btn", pause);
  pause->pressed.connect([this] {
    hud._play_action_sound("ui_click");
    _on_pause_pressed();
  });
  auto* reset = margin_button("ResetBtn", hud._tr("reset"),
                              engine::flat_style({0.15f, 0.15f, 0.18f, 0.9f}, {0.8f, 0.35f, 0.35f, 1}, 1, 10 * s));
  hud._register_ui("reset_btn", reset);
  reset->pressed.connect([this] {
    hud._play_action_sound("ui_click");
    _on_reset_pressed();
  });

  // Volume.
  add_label(rows, hud._tr("volumen"), Theme::font_color());
  auto* vol_row = rows->add<HBox>("VolumeRow");
  vol_row->separation = 10 * s;
  auto* slider = vol_row->add<Slider>("VolumeSlider");
  slider->min_value = 0.0;
  // The scale runs past 1.0 to 1.5, so 1.0 is not the loudest setting, and the icon has a step of
  // its own above it.
  slider->max_value = 1.5;
  slider->step = 0.01;
  // Shows the present volume without signalling a change, so building the panel does not count as
  // the player moving the slider.
  slider->set_value_no_signal(game_volume);
  slider->size_flags_horizontal = SIZE_EXPAND_FILL;
  slider->size_flags_vertical = SIZE_SHRINK_CENTER;
  slider->custom_minimum_size = {0, 40 * s};
  hud._register_ui("volume_slider", slider);
  slider->value_changed.connect([this](double v) { _on_volume_slider_changed(v); });
  auto* mute = vol_row->add<Button>("MuteBtn");
  mute->font = font;
  mute->font_size = 30 * s;
  mute->custom_minimum_size = {60 * s, 60 * s};
  mute->content_margin = 0;
  hud._register_ui("mute_btn", mute);
  mute->pressed.connect([this] {
    hud._play_action_sound("ui_click");
    _on_mute_pressed();
  });
  // Has to follow the registration of mute_btn, which it looks up by key. The button was made
  // without a caption and gets its first one here.
  _update_volume_icon();

  // Autosave: the world kept when the game closes or goes to the background.
  auto* autosave = rows->add<Button>("AutosaveBtn", hud._tr("autosave"));
  autosave->font = font;
  autosave->font_size = 22 * s;
  autosave->shrink_to_fit = true;  // the longest caption of the rows in some languages
  autosave->toggle_mode = true;
  // Set before the toggled handler is connected, so showing the stored choice neither plays the
  // click nor stores it again.
  autosave->button_pressed = saves.autosave_enabled();
  autosave->custom_minimum_size = {0, 50 * s};
  autosave->style_normal = autosave->style_hover = option_look();
  autosave->style_pressed = engine::flat_style({0.2f, 0.45f, 0.25f, 0.9f}, {0.3f, 0.7f, 0.4f, 1}, 1, 10 * s);
  hud._register_ui("autosave_btn", autosave);
  autosave->toggled.connect([this](bool on) {
    hud._play_action_sound("ui_click");
    saves._set_autosave_enabled(on);
  });

  // Privacy choices exist only where the advertising SDK asks for consent.
  const std::string platform_name = engine::platform::platform_name();
  if (platform_name == "Android" || platform_name == "iOS") {
    auto* m = rows->add<MarginContainer>("PrivacyMargin");
    m->margin_left = m->margin_right = 24 * s;
    m->margin_top = m->margin_bottom = 8 * s;
    auto* b = m->add<Button>("PrivacyBtn", hud._tr("privacy_settings"));
    b->font = font;
    b->font_size = 24 * s;
    b->custom_minimum_size = {0, 50 * s};
    b->set_all_styles(engine::flat_style({0.15f, 0.4f, 0.75f, 0.9f}, {0.3f, 0.6f, 0.9f, 1}, 1, 10 * s));
    b->font_color = b->font_hover_color = b->font_pressed_color = {1, 1, 1, 1};
    hud._register_ui("privacy_btn", b);
    b->pressed.connect([this] {
      hud._play_action_sound("ui_click");
      // Checked at the press, not when the panel is built. Without a manager or its plug-in the
      // button only clicks.
      if (ad_manager && ad_manager->has_plugin()) ad_manager->show_consent_options();
    });
  }

  // What is coming: greyed rows that do nothing.
  hud._add_ui_header(rows, "coming_soon");
  auto greyed_row = [&](const std::string& key, const std::vector<std::string>& captions) {
    auto* l = add_label(rows, hud._tr(key) + ":", {0.8f, 0.8f, 0.9f, 1});
    l->modulate = {0.5f, 0.5f, 0.5f, 0.7f};
    auto* grid = rows->add<GridContainer>(key + "_row");
    // Unlike the option rows, these never wrap: the number of columns is the number of captions.
    grid->columns = static_cast<int>(captions.size());
    grid->h_separation = 6 * s;
    grid->modulate = {0.5f, 0.5f, 0.5f, 0.7f};
    for (std::size_t i = 0; i < captions.size(); ++i) {
      auto* b = grid->add<Button>(key + "_" + std::to_string(i), captions[i]);
      b->font = font;
      b->font_size = 20 * s;
      b->custom_minimum_size = {0, 45 * s};
      b->size_flags_horizontal = SIZE_EXPAND_FILL;
      b->set_all_styles(engine::flat_style({0.6f, 0.6f, 0.6f, 0.8f}, {0.3f, 0.3f, 0.4f, 1}, 1, 10 * s));
      b->mouse_filter = MouseFilter::IGNORE;
    }
  };
  greyed_row("speed", {"x0.2", "x0.5", "x0.8", "x1", "x2", "x4"});
  greyed_row("shapes", {hud._tr("line"), hud._tr("rect"), hud._tr("circ"), hud._tr("tria")});

  // The footer: which build this is, for bug reports.
  auto* version = add_label(rows, std::string("Granul ") + GRANUL_VERSION, {0.55f, 0.55f, 0.65f, 1});
  version->name = "VersionLbl";
  // Replaces the size add_label has just set, so this line has to come after that call.
  version->font_size = 18 * s;
  version->horizontal_alignment = engine::ui::HAlign::CENTER;
  hud._register_ui("version_label", version);
}

// Whether the panel is open is judged from the control itself, so there is no separate flag to
// keep in step when something else closes it. The highlights are refreshed after either change.
void GranulGrid::_toggle_save_panel() {
  if (engine::ui::control_alive(hud.save_panel())) {
    _close_save_panel();
  } else {
    _setup_save_ui();
  }
  hud._update_menu_highlights();
}

// Erasing is painting with material 0, the value of an empty cell. The radius of 3 replaces the
// player's brush and is saved with the settings, so it stays in force until another radius is set.
void GranulGrid::_on_eraser_pressed() {
  _set_brush_material(0);
  _set_brush_radius(ERASER_RADIUS);
  saves._save_tool_settings();
  hud._update_material_highlights();
  hud._update_menu_highlights();
}

// Every pause and resume in these handlers comes through here, which keeps the flag, the caption
// and the ambient loops together. A loop that is neither playing nor paused is left alone, so
// resuming does not touch sounds that had not begun. The paused test lets a halted loop be found
// again on resuming.
void GranulGrid::_set_paused(bool paused) {
  is_paused = paused;
  if (auto* b = dynamic_cast<Button*>(hud._ui("pause_btn"))) b->text = hud._tr(paused ? "play" : "pause");
  // The ambient loops stand still with the world and go on where they stopped.
  for (engine::SoundPlayer* p : {hud.weather_player(), hud.quake_player(), hud.tornado_player(), hud.tsunami_player(), hud.firework_player(),
                                 hud.ascent_player(), hud.volcano_loop_player(), hud.fire_loop_player(), hud.bombardero_player()})
    if (p && (p->playing() || p->paused())) p->set_paused(paused);
}

void GranulGrid::_on_support_pressed() {
  // Remembered before the pause below, so that a world the player had already paused is not set
  // running afterwards.
  const bool prev_paused = is_paused;
  if (!is_paused) _set_paused(true);
  if (ad_manager && ad_manager->has_plugin()) {
    // A second press while the first connection still stands adds no other, so one dismissal
    // brings one thank-you. The pause state remembered by the first press then stays the one used.
    if (_support_dismiss_slot == 0 || !ad_manager->ad_dismissed.is_connected(_support_dismiss_slot)) {
      _support_dismiss_slot = ad_manager->ad_dismissed.connect([this, prev_paused] {
        ad_manager->ad_dismissed.disconnect(_support_dismiss_slot);
        _support_dismiss_slot = 0;
        onboarding._show_thank_you_popup(prev_paused);
      });
    }
    // No advertisement was shown, so no dismissal will follow: the connection is taken back, and
    // the world runs again if it was running before the press.
    if (!ad_manager->show_rewarded()) {
      ad_manager->ad_dismissed.disconnect(_support_dismiss_slot);
      _support_dismiss_slot = 0;
      if (!prev_paused) _set_paused(false);
    }
    return;
  }
  engine::log_line("DEBUG: Anuncio apoyo (PC)");
  // The popup is dropped if this token is released during the wait. The world stays paused
  // meanwhile, and the popup receives the earlier pause state.
  std::weak_ptr<bool> alive = _tools_alive;
  _run_after(1.0, [this, alive, prev_paused] {
    if (alive.lock())
      onboarding._show_when_pointer_idle([this, prev_paused] { onboarding._show_thank_you_popup(prev_paused); });
  });
}

void GranulGrid::_on_pause_pressed() {
  // Once the countdown runs, a second press could start another or resume the world early, so it
  // is ignored.
  if (_resume_countdown_running) return;
  if (!is_paused) {
    // The world stops before the advertisement is asked for, and stays stopped whether or not one
    // appears.
    _set_paused(true);
    if (ad_manager && ad_manager->has_plugin()) ad_manager->check_and_show_interstitial("pause");
    return;
  }
  // A press while the advertisement still shows asks again: a dismissal that never comes must
  // not keep the world paused for good.
  if (_resume_dismiss_slot && ad_manager) ad_manager->ad_dismissed.disconnect(_resume_dismiss_slot);
  _resume_dismiss_slot = 0;
  // Only a true result means there is a dismissal to wait for. Otherwise control falls through to
  // the end and the world resumes at once.
  if (ad_manager && ad_manager->has_plugin() && ad_manager->check_and_show_interstitial("pause")) {
    // The world stays paused through the advertisement and a 3-2-1 countdown.
    _resume_dismiss_slot = ad_manager->ad_dismissed.connect([this] {
      ad_manager->ad_dismissed.disconnect(_resume_dismiss_slot);
      _resume_dismiss_slot = 0;
      // Raised before the first step, so the guard at the top of this method already holds when
      // the first digit appears.
      _resume_countdown_running = true;
      // Each wait holds the countdown; the countdown itself holds only a weak link back.
      auto step = std::make_shared<std::function<void(int)>>();
      // A strong link stored inside the function would make it own itself, and it would never be
      // freed.
      std::weak_ptr<std::function<void(int)>> weak = step;
      std::weak_ptr<bool> alive = _tools_alive;
      *step = [this, weak, alive](int digit) {
        if (!alive.lock()) return;
        // Looked up anew at each step, because the panel may have been rebuilt since the last
        // digit. The count goes on without a button.
        auto* b = dynamic_cast<Button*>(hud._ui("pause_btn"));
        // The end of the count. Resuming also puts the ordinary caption back in place of the
        // digits.
        if (digit == 0) {
          if (b) b->disabled = false;
          _resume_countdown_running = false;
          _set_paused(false);
          return;
        }
        if (b) {
          b->disabled = true;
          b->text = hud._tr("resume_in") + std::to_string(digit) + "...";
        }
        // The pending wait is what keeps the function alive after the handler returns. Starting
        // from 3, the steps show 3, 2 and 1 a second apart, and the step for 0 resumes the world
        // after three seconds.
        if (auto next = weak.lock()) _run_after(1.0, [next, digit] { (*next)(digit - 1); });
      };
      (*step)(3);
    });
    return;
  }
  _set_paused(false);
}

void GranulGrid::_on_reset_pressed() {
  // The world as it stands is the step undo goes back to, and the emptied world the one it
  // leaves: what fell or burned since the last stroke is not lost to a slip of the finger.
  history.save_history_state();
  _clear_all();
  history.save_history_state();
  // Asked for last, when the emptied world is already in the history.
  if (ad_manager && ad_manager->has_plugin()) ad_manager->check_and_show_interstitial("reset");
}

void GranulGrid::_update_volume_icon() {
  auto* b = dynamic_cast<Button*>(hud._ui("mute_btn"));
  if (!b) return;
  const double v = game_volume;
  // Each limit belongs to the quieter icon: 0.5 still shows the low one, 1.0 the middle one, and
  // only values above 1.0 the loud one. The mute flag is not consulted, so a muted world shows as
  // muted because its volume is 0.
  b->text = v <= 0.0   ? "\xF0\x9F\x94\x87"   // 🔇
            : v <= 0.5 ? "\xF0\x9F\x94\x88"   // 🔈
            : v <= 1.0 ? "\xF0\x9F\x94\x89"   // 🔉
                       : "\xF0\x9F\x94\x8A";  // 🔊
}

// The one place where volume and mute are tied together. A value above 0 ends the mute and becomes
// the volume to return to; 0 mutes and leaves the remembered one alone. Dragging from 0.8 through
// 0.3 to 0 therefore remembers the last value above 0 that the slider reported.
void GranulGrid::_on_volume_slider_changed(double value) {
  game_volume = value;
  if (value > 0) {
    is_muted = false;
    pre_mute_volume = value;
  } else {
    is_muted = true;
  }
  hud._update_game_volume(game_volume);
  _update_volume_icon();
  saves._save_tool_settings();
}

// Used when stored settings are applied. It leaves the mute flag, the remembered volume and the
// icon alone and saves nothing, so loading settings does not write them back.
void GranulGrid::_set_game_volume(double value) {
  game_volume = value;
  hud._update_game_volume(value);
}

// Also used for stored settings: the texts are refreshed after the code is set, and nothing is
// saved.
void GranulGrid::_use_language(const std::string& code) {
  current_language = code;
  hud._refresh_ui_text();
}

void GranulGrid::_on_mute_pressed() {
  if (is_muted) {
    game_volume = pre_mute_volume > 0 ? pre_mute_volume : 1.0;
  } else {
    pre_mute_volume = game_volume;
    game_volume = 0.0;
  }
  if (auto* slider = dynamic_cast<Slider*>(hud._ui("volume_slider"))) {
    // Moving the slider runs its own rule (mute flag, remembered volume, save).
    double before = slider->value();
    slider->set_value(game_volume);
    // A slider already at the target does not move, so the rule is run by hand; otherwise the mute
    // flag would keep its old value.
    if (slider->value() == before) _on_volume_slider_changed(game_volume);
  } else {
    _on_volume_slider_changed(game_volume);
  }
  hud._update_game_volume(game_volume);
  _update_volume_icon();
  saves._save_tool_settings();
}
