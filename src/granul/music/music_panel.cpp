// The music panel: which instrument and note (or the metronome and its tempo) the next press
// on the world places. It is built anew for every choice and destroyed when it closes.
#include <cmath>

#include "granul/granul_grid.h"
#include "granul/hud/hud.h"
#include "granul/music/music_constants.h"

using namespace engine::ui;
using engine::Rgba;

namespace {
// Instrument numbers are positions in MUSIC_INSTRUMENTS and also the values music_note_of returns,
// so reordering that table means changing these.
constexpr int METRONOME_INSTRUMENT = 5;
constexpr int DRUM_INSTRUMENT = 4;
constexpr int MAX_BPM = 240;
constexpr std::size_t TEMPO_DIGITS = 3;

// Splits 0xRRGGBB into channels and dims each by k, leaving alpha at 1: 0xFF at 0.4 becomes 0.4.
Rgba scaled(std::uint32_t hex, float k) {
  return {((hex >> 16) & 255) / 255.0f * k, ((hex >> 8) & 255) / 255.0f * k, (hex & 255) / 255.0f * k, 1};
}
bool starts_with(const std::string& s, std::string_view p) { return s.rfind(p, 0) == 0; }
}  // namespace

// Integer division both ways makes the tempo approximate: 110 BPM is stored as 3600 / 32 frames'
// worth, that is 32, and reads back as 112. A tempo of zero frames or less reads as MAX_BPM
// instead of dividing by zero.
int GranulGrid::_music_bpm() const { return music_tempo_frames > 0 ? 3600 / music_tempo_frames : MAX_BPM; }

// The lower clamp keeps the divisor above zero, and the upper one keeps the result at 15 frames or
// more.
void GranulGrid::_set_music_bpm(int bpm) { music_tempo_frames = 3600 / std::clamp(bpm, 1, MAX_BPM); }

// Also true with the panel closed, as long as the brush holds a note block, the metronome or
// another material with the music flag.
bool GranulGrid::_is_music_active() const {
  const bool shown = control_alive(hud.music_panel()) && hud.music_panel()->is_visible_in_tree();
  return shown || GranulMaterial::has_tag(_selected_material_tags(), GranulMaterial::MUSIC);
}

void GranulGrid::_setup_music_button() {
  auto* btn = _create_vertical_category_btn("\xF0\x9F\x8E\xB9", "music");  // 🎹
  btn->name = "MusicBtn";
  const Rgba violet = scaled(0x9E1FFF, 0.4f);
  _style_category_btn(btn, violet, {0.6f, 0.3f, 0.9f, 1});
  // The box takes ownership here; the raw pointer stays in use for the registration and the
  // handler below.
  hud.action_hbox()->add_child(std::unique_ptr<Control>(btn));
  _register_ui("music_btn", btn);
  btn->pressed.connect([this] {
    _play_action_sound("ui_click");
    // Asked before the popups close (which closes this panel too), so a second press closes it.
    const bool was_shown = control_alive(hud.music_panel()) && hud.music_panel()->is_visible_in_tree();
    _leave_paint_tool();
    _close_all_popups();
    if (!was_shown) _setup_music_ui();
    _update_menu_highlights();
  });
}

// Gathers the matches first and then marks them, so the child list is not changed while it is
// walked. Renaming gives up the name "MusicPanel" at once, before the queued removal, so a panel
// built straight afterwards does not share it with the old one.
void GranulGrid::_remove_music_controls() {
  if (!control_alive(hud.ui_root())) return;
  std::vector<Control*> doomed;
  for (const auto& c : hud.ui_root()->children())
    if (starts_with(c->name, "MusicMenuBlocker") || starts_with(c->name, "MusicPanel") || c->name == "TO_DELETE")
      doomed.push_back(c.get());
  for (Control* c : doomed) {
    c->name = "TO_DELETE";
    c->queue_free();
  }
  hud.music_panel() = nullptr;
}

// Works as a toggle: with the panel on screen a plain call closes it, while force_refresh rebuilds
// it. Handlers inside the panel pass true, or each choice would shut it.
void GranulGrid::_setup_music_ui(bool force_refresh) {
  _set_panning_mode(false);
  if (!force_refresh && control_alive(hud.music_panel()) && hud.music_panel()->is_visible_in_tree()) {
    _close_music_menu();
    return;
  }
  if (!control_alive(hud.ui_root())) return;
  // Has to come before the new panel is made, since it removes by name and clears
  // hud.music_panel().
  _remove_music_controls();

  const float s = static_cast<float>(_get_ui_scale());
  auto font = _get_safe_font();
  const engine::Vec2 view = _viewport_size();
  hud.music_panel() = _create_category_panel("MusicPanel", "music", 530, view.x > view.y ? 570 : 655,
                                       {0.12f, 0.05f, 0.18f, 0.97f}, {0.8f, 0.2f, 0.8f, 1}, 2, "music_v");
  hud.music_panel()->visible = true;
  hud.is_blocking() = false;
  auto* scroll = _add_panel_scroll(hud.music_panel(), "MusicScroll", "MusicVBox", 15);
  if (!scroll) return;
  Control* column = scroll->find("MusicVBox");
  _show_menu_reminder("music", column, "TUTORIAL_STEP_7");

  // The clamped value indexes the colour table below, so a stored choice out of range cannot read
  // past it.
  const int inst = std::clamp(selected_music_instrument, 0, static_cast<int>(MUSIC_INSTRUMENTS.size()) - 1);

  // Instruments.
  auto* instruments = column->add<GridContainer>("MusicInstruments");
  instruments->columns = 3;
  instruments->h_separation = instruments->v_separation = 8 * s;
  for (int i = 0; i < static_cast<int>(MUSIC_INSTRUMENTS.size()); ++i) {
    const std::string key(MUSIC_INSTRUMENTS[static_cast<std::size_t>(i)]);
    auto* b = instruments->add<Button>("MusicInst_" + key, _tr(key));
    b->font = font;
    b->font_size = 20 * s;
    b->custom_minimum_size = {0, 60 * s};
    b->size_flags_horizontal = SIZE_EXPAND_FILL;
    if (i == DRUM_INSTRUMENT) b->font_color = b->font_hover_color = b->font_pressed_color = {0, 0, 0, 1};
    const bool chosen = i == inst;
    engine::StyleBox look = _flat_style(scaled(MUSIC_INST_COLORS[static_cast<std::size_t>(i)], chosen ? 0.8f : 0.4f),
                                        {1, 1, 1, 1}, 0, 8 * s);
    if (chosen) look.border_bottom = 4 * s;
    b->set_all_styles(look);
    b->pressed.connect([this, i] { _on_music_instrument_pressed(i); });
  }

  if (inst == METRONOME_INSTRUMENT) {
    // Tempo.
    auto* tempo = column->add<VBox>("MusicTempo");
    tempo->separation = 10 * s;
    auto* field = tempo->add<TextField>("MusicTempoField");
    field->font = font;
    field->font_size = 28 * s;
    field->max_length = static_cast<int>(TEMPO_DIGITS);
    field->custom_minimum_size = {160 * s, 50 * s};
    field->size_flags_horizontal = SIZE_SHRINK_CENTER;
    field->text = std::to_string(_music_bpm());
    auto* slider = tempo->add<Slider>("MusicTempoSlider");
    slider->min_value = 1;
    slider->max_value = MAX_BPM;
    slider->step = 1;
    slider->custom_minimum_size = {400 * s, 40 * s};
    slider->size_flags_horizontal = SIZE_SHRINK_CENTER;
    slider->set_value_no_signal(_music_bpm());
    auto* info = tempo->add<Label>("MusicTempoInfo", _tr("metronome_info"));
    info->font = font;
    info->font_size = 18 * s;
    info->autowrap = true;
    info->horizontal_alignment = HAlign::CENTER;
    // Dragging sets the tempo and copies the number into the field. The slider shows the BPM asked
    // for; the rounded one from _music_bpm appears when the panel is next built.
    slider->value_changed.connect([this, field](double v) {
      const int bpm = static_cast<int>(std::lround(v));
      _set_music_bpm(bpm);
      if (control_alive(field)) field->set_text(std::to_string(bpm));
    });
    // Typed text is reduced to digits, clamped and written back: "12a" becomes "12", "999" becomes
    // "240" and "0" becomes "1".
    field->text_changed.connect([this, field, slider](const std::string& text) {
      std::string digits;
      for (char ch : text)
        if (ch >= '0' && ch <= '9') digits += ch;
      if (digits != text) {
        field->set_text(digits);  // comes back here with the digits alone
        return;
      }
      // An emptied field keeps the old tempo, so the player can clear it and type anew; it also
      // keeps std::stoi from throwing on an empty string.
      if (digits.empty()) return;
      // Cutting to three digits bounds the number before conversion, so a long paste cannot
      // overflow std::stoi.
      const int bpm = std::clamp(std::stoi(digits.substr(0, TEMPO_DIGITS)), 1, MAX_BPM);
      _set_music_bpm(bpm);
      if (control_alive(slider)) slider->set_value(bpm);
      if (field->text != std::to_string(bpm)) field->set_text(std::to_string(bpm));
    });
    // The metronome has no notes, so the grid below is left out.
    return;
  }

  // Notes: sixteen for a piano, nine drum sounds.
  const bool drums = inst == DRUM_INSTRUMENT;
  const int count = drums ? static_cast<int>(DRUM_SOUNDS.size()) : static_cast<int>(MUSIC_NOTES.size());
  auto* notes = column->add<GridContainer>("MusicNotes");
  notes->columns = drums ? 3 : 4;
  notes->h_separation = notes->v_separation = 8 * s;
  for (int i = 0; i < count; ++i) {
    auto* b = notes->add<Button>("MusicNote_" + std::to_string(i));
    b->custom_minimum_size = {0, (drums ? 90 : 80) * s};
    b->size_flags_horizontal = SIZE_EXPAND_FILL;
    // The same ramp as in _register_musical_materials, so a button matches the block it places:
    // piano note 5 gives 0.4 + 0.6 * 5 / 15 = 0.6. Change both together.
    const float k = 0.4f + 0.6f * static_cast<float>(i) / static_cast<float>(count - 1);
    engine::StyleBox look = _flat_style(scaled(MUSIC_INST_COLORS[static_cast<std::size_t>(inst)], k), {1, 1, 1, 1},
                                        i == selected_music_note ? 4 * s : 0, 8 * s);
    b->set_all_styles(look);
    if (drums) {
      b->text = _tr(DRUM_SOUNDS[static_cast<std::size_t>(i)]);
      b->font = font;
      b->font_size = 20 * s;
      b->font_color = b->font_hover_color = b->font_pressed_color = {0, 0, 0, 1};
    } else {
      auto* names = b->add<VBox>("Names");
      names->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
      names->alignment = BoxAlign::CENTER;
      // The labels cover the whole button, so they have to let the mouse through for it to be
      // pressed.
      names->mouse_filter = MouseFilter::IGNORE;
      auto* big = names->add<Label>("Note", std::string(MUSIC_NOTES[static_cast<std::size_t>(i)]));
      big->font = font;
      big->font_size = 30 * s;
      big->horizontal_alignment = HAlign::CENTER;
      auto* small = names->add<Label>("Latin", std::string(MUSIC_NOTES_LATIN[static_cast<std::size_t>(i)]));
      small->font = font;
      small->font_size = 16 * s;
      small->horizontal_alignment = HAlign::CENTER;
    }
    b->pressed.connect([this, i] { _on_music_note_pressed(i); });
  }
}

// The chosen note carries over to the new instrument: note 5 on instrument 2 selects id 537. The
// preview passes true so that it does not count as a composed note; the metronome gives only the
// click.
void GranulGrid::_on_music_instrument_pressed(int inst) {
  _play_action_sound("ui_click");
  selected_music_instrument = std::clamp(inst, 0, METRONOME_INSTRUMENT);
  if (selected_music_instrument == METRONOME_INSTRUMENT) {
    _set_brush_material(METRONOME_ID);
  } else {
    _set_brush_material(MUSIC_ID_START + 16 * selected_music_instrument + selected_music_note);
    _play_music_note(selected_music_instrument, selected_music_note, true);
  }
  _setup_music_ui(true);
  _update_material_highlights();
}

void GranulGrid::_on_music_note_pressed(int note) {
  selected_music_note = std::clamp(note, 0, 15);
  // Limits the instrument to those with notes, because 5 would give id 580, just past
  // MUSIC_ID_END.
  const int inst = std::clamp(selected_music_instrument, 0, DRUM_INSTRUMENT);
  _set_brush_material(MUSIC_ID_START + 16 * inst + selected_music_note);
  _play_music_note(inst, selected_music_note, true);
  _setup_music_ui(true);
  _update_material_highlights();
}

void GranulGrid::_close_music_menu() {
  hud.is_blocking() = false;
  // Read before the removal, which clears the pointer. Without a live panel the highlights and the
  // arcade menu are left alone.
  const bool had_panel = control_alive(hud.music_panel());
  _remove_music_controls();
  if (!had_panel) return;
  _update_material_highlights();
  _update_menu_highlights();
  // A choice made in the arcade menu: it closes with the music panel.
  _on_arcade_selection_made(false);
}
