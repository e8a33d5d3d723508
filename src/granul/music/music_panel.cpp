// The music panel's contents: which instrument and note (or the metronome and its tempo) the
// next press on the world places. The game's category panel holds them (game/music_wiring.cpp);
// they are built anew for every choice.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/containers.h"
#include "engine/ui/widgets.h"
#include "granul/music/music.h"
#include "granul/music/music_constants.h"

using namespace engine::ui;
using engine::Rgba;

namespace {
constexpr int METRONOME_INSTRUMENT = 5;
constexpr int DRUM_INSTRUMENT = 4;
constexpr int MAX_BPM = 240;
constexpr std::size_t TEMPO_DIGITS = 3;

Rgba scaled(std::uint32_t hex, float k) {
  return {((hex >> 16) & 255) / 255.0f * k, ((hex >> 8) & 255) / 255.0f * k, (hex & 255) / 255.0f * k, 1};
}
}  // namespace

int Music::_music_bpm() const {
  return state_.music_tempo_frames > 0 ? 3600 / state_.music_tempo_frames : MAX_BPM;
}

void Music::_set_music_bpm(int bpm) { state_.music_tempo_frames = 3600 / std::clamp(bpm, 1, MAX_BPM); }

void Music::_fill_music_panel(Control* column, float s, const std::shared_ptr<engine::Font>& font) {
  auto tr = [this](std::string_view key) { return panel.tr ? panel.tr(key) : std::string(key); };
  auto flat_style = [this](Rgba bg, Rgba border, float width, float radius) {
    return panel.flat_style ? panel.flat_style(bg, border, width, radius) : engine::StyleBox{};
  };
  const int inst = std::clamp(state_.selected_music_instrument, 0, static_cast<int>(MUSIC_INSTRUMENTS.size()) - 1);

  // Instruments.
  auto* instruments = column->add<GridContainer>("MusicInstruments");
  instruments->columns = 3;
  instruments->h_separation = instruments->v_separation = 8 * s;
  for (int i = 0; i < static_cast<int>(MUSIC_INSTRUMENTS.size()); ++i) {
    const std::string key(MUSIC_INSTRUMENTS[static_cast<std::size_t>(i)]);
    auto* b = instruments->add<Button>("MusicInst_" + key, tr(key));
    b->font = font;
    b->font_size = 20 * s;
    b->custom_minimum_size = {0, 60 * s};
    b->size_flags_horizontal = SIZE_EXPAND_FILL;
    if (i == DRUM_INSTRUMENT) b->font_color = b->font_hover_color = b->font_pressed_color = {0, 0, 0, 1};
    const bool chosen = i == inst;
    engine::StyleBox look = flat_style(scaled(MUSIC_INST_COLORS[static_cast<std::size_t>(i)], chosen ? 0.8f : 0.4f),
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
    auto* info = tempo->add<Label>("MusicTempoInfo", tr("metronome_info"));
    info->font = font;
    info->font_size = 18 * s;
    info->autowrap = true;
    info->horizontal_alignment = HAlign::CENTER;
    slider->value_changed.connect([this, field](double v) {
      const int bpm = static_cast<int>(std::lround(v));
      _set_music_bpm(bpm);
      if (control_alive(field)) field->set_text(std::to_string(bpm));
    });
    field->text_changed.connect([this, field, slider](const std::string& text) {
      std::string digits;
      for (char ch : text)
        if (ch >= '0' && ch <= '9') digits += ch;
      if (digits != text) {
        field->set_text(digits);  // comes back here with the digits alone
        return;
      }
      if (digits.empty()) return;
      const int bpm = std::clamp(std::stoi(digits.substr(0, TEMPO_DIGITS)), 1, MAX_BPM);
      _set_music_bpm(bpm);
      if (control_alive(slider)) slider->set_value(bpm);
      if (field->text != std::to_string(bpm)) field->set_text(std::to_string(bpm));
    });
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
    const float k = 0.4f + 0.6f * static_cast<float>(i) / static_cast<float>(count - 1);
    engine::StyleBox look = flat_style(scaled(MUSIC_INST_COLORS[static_cast<std::size_t>(inst)], k), {1, 1, 1, 1},
                                        i == state_.selected_music_note ? 4 * s : 0, 8 * s);
    b->set_all_styles(look);
    if (drums) {
      b->text = tr(DRUM_SOUNDS[static_cast<std::size_t>(i)]);
      b->font = font;
      b->font_size = 20 * s;
      b->font_color = b->font_hover_color = b->font_pressed_color = {0, 0, 0, 1};
    } else {
      auto* names = b->add<VBox>("Names");
      names->set_anchors_and_offsets_preset(AnchorPreset::FULL_RECT);
      names->alignment = BoxAlign::CENTER;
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

void Music::_on_music_instrument_pressed(int inst) {
  if (panel.click) panel.click();
  state_.selected_music_instrument = std::clamp(inst, 0, METRONOME_INSTRUMENT);
  if (state_.selected_music_instrument == METRONOME_INSTRUMENT) {
    if (panel.choose_block) panel.choose_block(METRONOME_ID);
  } else {
    if (panel.choose_block)
      panel.choose_block(MUSIC_ID_START + 16 * state_.selected_music_instrument + state_.selected_music_note);
    _play_music_note(state_.selected_music_instrument, state_.selected_music_note, true);
  }
  if (panel.chosen) panel.chosen();
}

void Music::_on_music_note_pressed(int note) {
  state_.selected_music_note = std::clamp(note, 0, 15);
  const int inst = std::clamp(state_.selected_music_instrument, 0, DRUM_INSTRUMENT);
  if (panel.choose_block) panel.choose_block(MUSIC_ID_START + 16 * inst + state_.selected_music_note);
  _play_music_note(inst, state_.selected_music_note, true);
  if (panel.chosen) panel.chosen();
}
