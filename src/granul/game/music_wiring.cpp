// Music is put together here: its seams (the sound of a name, the composer's count, the dance)
// and the panel's hooks, and the music panel's shell on the HUD, which holds music's contents.
#include <algorithm>
#include <string_view>
#include <vector>

#include "granul/granul_grid.h"
#include "granul/hud/hud.h"
#include "granul/music/music.h"
#include "granul/npc/people.h"
#include "granul/onboarding/onboarding.h"
#include "granul/paint/paint.h"
#include "granul/progress/progress.h"

using namespace engine::ui;
using engine::Rgba;

namespace {
// Splits a 0xRRGGBB value into channels and darkens them by k, with alpha left at 1. 0x9E1FFF at
// 0.4 gives about 0.25, 0.05 and 0.4.
Rgba scaled(std::uint32_t hex, float k) {
  return {((hex >> 16) & 255) / 255.0f * k, ((hex >> 8) & 255) / 255.0f * k, (hex & 255) / 255.0f * k, 1};
}
// Searching backwards from position 0 can match just at the start, so the rest of the string is
// not scanned.
bool starts_with(const std::string& s, std::string_view p) { return s.rfind(p, 0) == 0; }
}  // namespace

// The callbacks hold this, so music must not call them once this object is gone.
void GranulGrid::_wire_music() {
  // The metronome's beat: the world steps by music's tempo.
  tempo_source = music._tempo_source();
  music.sound.stream = [this](std::string_view name) { return hud._get_sfx_stream(name); };
  music.listeners.note_counted = [this] { progress._count_composition_note(); };
  music.listeners.dance = [this] { people._trigger_npc_dance(); };
  music.panel.click = [this] { hud._play_action_sound("ui_click"); };
  music.panel.choose_block = [this](int id) { _set_brush_material(id); };
  // The panel is open when a choice is made in it, so the refresh is forced; without the flag, the
  // setup would take this for a second press and close the panel.
  music.panel.chosen = [this] {
    _setup_music_ui(true);
    hud._update_material_highlights();
  };
  music.panel.tr = [this](std::string_view key) { return hud._tr(key); };
  music.panel.flat_style = [](Rgba bg, Rgba border, float width, float radius) {
    return engine::flat_style(bg, border, width, radius);
  };
}

// Music counts as active while its panel is on screen, and also with the panel closed as long as
// the selected material carries the music tag.
bool GranulGrid::_is_music_active() const {
  const bool shown = control_alive(hud.music_panel()) && hud.music_panel()->is_visible_in_tree();
  return shown || GranulMaterial::has_tag(_selected_material_tags(), GranulMaterial::MUSIC);
}

void GranulGrid::_setup_music_button() {
  auto* btn = hud._create_vertical_category_btn("\xF0\x9F\x8E\xB9", "music");  // 🎹
  btn->name = "MusicBtn";
  const Rgba violet = scaled(0x9E1FFF, 0.4f);
  hud._style_category_btn(btn, violet, {0.6f, 0.3f, 0.9f, 1});
  // The row takes ownership of the button here; btn stays in use as a plain pointer for
  // registering and connecting.
  hud.action_hbox()->add_child(std::unique_ptr<Control>(btn));
  hud._register_ui("music_btn", btn);
  btn->pressed.connect([this] {
    hud._play_action_sound("ui_click");
    // Asked before the popups close (which closes this panel too), so a second press closes it.
    const bool was_shown = control_alive(hud.music_panel()) && hud.music_panel()->is_visible_in_tree();
    paint._leave_paint_tool();
    hud._close_all_popups();
    if (!was_shown) _setup_music_ui();
    hud._update_menu_highlights();
  });
}

// Clears out the panel and its blocker, whether or not the HUD's panel pointer still leads to
// them, and then resets that pointer. The matches are gathered before any is changed, so the child
// list is not altered while it is being walked.
void GranulGrid::_remove_music_controls() {
  if (!control_alive(hud.ui_root())) return;
  std::vector<Control*> doomed;
  for (const auto& c : hud.ui_root()->children())
    if (starts_with(c->name, "MusicMenuBlocker") || starts_with(c->name, "MusicPanel") || c->name == "TO_DELETE")
      doomed.push_back(c.get());
  for (Control* c : doomed) {
    // The new name keeps a control that is waiting to be freed from being found under the name its
    // replacement will use.
    c->name = "TO_DELETE";
    c->queue_free();
  }
  hud.music_panel() = nullptr;
}

// Works as a toggle: with the panel on screen it closes it, unless force_refresh asks for a
// rebuild. Otherwise what is left of an old panel is removed and a new one is built, so the
// contents match the current view size and scale.
void GranulGrid::_setup_music_ui(bool force_refresh) {
  _set_panning_mode(false);
  if (!force_refresh && control_alive(hud.music_panel()) && hud.music_panel()->is_visible_in_tree()) {
    _close_music_menu();
    return;
  }
  if (!control_alive(hud.ui_root())) return;
  _remove_music_controls();

  const float s = static_cast<float>(hud._get_ui_scale());
  auto font = hud._get_safe_font();
  const engine::Vec2 view = _viewport_size();
  hud.music_panel() = hud._create_category_panel("MusicPanel", "music", 530, view.x > view.y ? 570 : 655,
                                                 {0.12f, 0.05f, 0.18f, 0.97f}, {0.8f, 0.2f, 0.8f, 1}, 2, "music_v");
  hud.music_panel()->visible = true;
  hud.is_blocking() = false;
  auto* scroll = hud._add_panel_scroll(hud.music_panel(), "MusicScroll", "MusicVBox", 15);
  if (!scroll) return;
  Control* column = scroll->find("MusicVBox");
  onboarding._show_menu_reminder("music", column, "TUTORIAL_STEP_7");
  music._fill_music_panel(column, s, font);
}

void GranulGrid::_close_music_menu() {
  hud.is_blocking() = false;
  // Read before the removal, which resets the pointer. If there was no panel, the highlights and
  // the arcade choice are left alone.
  const bool had_panel = control_alive(hud.music_panel());
  _remove_music_controls();
  if (!had_panel) return;
  hud._update_material_highlights();
  hud._update_menu_highlights();
  // A choice made in the arcade menu: it closes with the music panel.
  _on_arcade_selection_made(false);
}
