#pragma once
// Music's tables: the instruments, their colours, the notes' names and pitches, the drums, and
// which instrument and note each musical block plays.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "granul/material.h"

constexpr std::array<std::string_view, 6> MUSIC_INSTRUMENTS = {"piano1", "piano2", "piano3",
                                                               "piano4", "drums",  "metronome"};
constexpr std::array<std::uint32_t, 6> MUSIC_INST_COLORS = {0xD652FF, 0x5E7FFF, 0xC0B8FF, 0x1FDDFF, 0xFFC31F, 0xE0BB87};
constexpr std::array<std::string_view, 16> MUSIC_NOTES = {"C",  "C#", "D",  "D#", "E", "F",  "F#", "G",
                                                          "G#", "A",  "A#", "B",  "C", "C#", "D",  "E"};
constexpr std::array<std::string_view, 16> MUSIC_NOTES_LATIN = {"Do",   "Do#", "Re",  "Re#", "Mi", "Fa",  "Fa#", "Sol",
                                                                "Sol#", "La",  "La#", "Si",  "Do", "Do#", "Re",  "Mi"};
constexpr std::array<float, 16> MUSIC_PITCHES = {1.0f,     1.05946f, 1.12246f, 1.18921f, 1.25992f, 1.33483f,
                                                 1.41421f, 1.49831f, 1.5874f,  1.68179f, 1.7818f,  1.88775f,
                                                 2.0f,     2.11893f, 2.24492f, 2.51984f};
constexpr std::array<std::string_view, 9> DRUM_SOUNDS = {"drum_kick", "drum_snare",   "drum_hihat",
                                                         "drum_tom",  "drum_tom_low", "drum_tom_high",
                                                         "drum_ride", "drum_crash",   "drum_sticks"};

constexpr std::string_view MUSIC_BUS_NAME = "MusicBus";
constexpr std::string_view METRONOME_TICK_SOUND = "ui_pop";
constexpr float MUSIC_NOTE_VOLUME_DB = -5.0f;

// The instrument and note a musical id plays: ids 500-579 by their block of 16, the metronome
// instrument 5 note 0. No other id decodes (is_note_block says which do).
struct MusicNote {
  int instrument = 0;
  int note = 0;
};
constexpr std::optional<MusicNote> music_note_of(int id) {
  if (id == METRONOME_ID) return MusicNote{5, 0};
  if (id >= MUSIC_ID_START && id <= MUSIC_ID_END)
    return MusicNote{(id - MUSIC_ID_START) / 16, (id - MUSIC_ID_START) % 16};
  return std::nullopt;
}
