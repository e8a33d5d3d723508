#pragma once
// The lab: three player-designed materials (catalogue ids 900-902), the one selected, and how
// far its tutorial has got. It binds the slots into the world's catalogue through the World's
// operations, keeps them in lab_state.json and reads them back from a save slot, checking every
// value. Its panel and the tutorial's highlight are the game's interface (game/lab_panel.cpp,
// game/lab_tutorial.cpp), which edits the slots through these operations.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "granul/lab/lab_state.h"

class World;

// What the lab tells the game, wired once (game/lab_wiring.cpp).
struct LabHooks {
  // The catalogue's colours changed: the picture's palette follows.
  std::function<void()> palette_changed;
};

class Lab {
 public:
  explicit Lab(World& world);
  Lab(const Lab&) = delete;
  Lab& operator=(const Lab&) = delete;

  void _connect(LabHooks hooks) { hooks_ = std::move(hooks); }

  // ---- the slots ----
  // The panel edits a slot's design in place, then binds and saves it.
  const std::array<LabSlot, LAB_SLOT_COUNT>& lab_custom_data() const { return state_.lab_custom_data; }
  std::array<LabSlot, LAB_SLOT_COUNT>& lab_custom_data() { return state_.lab_custom_data; }
  int lab_selected_slot() const { return state_.lab_selected_slot; }
  void _set_lab_selected_slot(int i) { state_.lab_selected_slot = i; }

  // ---- the tutorial's progress (its highlight on screen is the interface's) ----
  bool is_lab_tutorial_done() const { return state_.is_lab_tutorial_done; }
  void _set_lab_tutorial_done(bool done) { state_.is_lab_tutorial_done = done; }
  int lab_tutorial_step() const { return state_.lab_tutorial_step; }  // 0 off, 1-6 the steps
  void _set_lab_tutorial_step(int step);                              // clamped to 0-6

  // ---- the catalogue (lab_binding.cpp) ----
  // The flags slot i registers with: state, gravity, its named flags, texture and mix.
  std::int64_t _lab_slot_tags(int i) const;
  // Slot i into id 900 + i; cells already placed take its new flags at once.
  void _apply_custom_material_to_engine(int i);
  // All three slots, then the palette.
  void _bind_custom_materials();

  // ---- the file and the save slots (lab_state_io.cpp) ----
  void _save_lab_state() const;
  // Reads lab_state.json into the slots; false when there was nothing usable to read.
  bool _read_lab_state_file();
  // The lab part of a save slot: three entries with "name", "c1", "c2", "c3", "mix", "grav",
  // "state" and "tags" (an object of flag names, each true).
  nlohmann::json _get_cleaned_lab_data() const;
  // A save slot's entries onto the slots, each checked and bound; the number read, none for
  // data that is not a list (logged; the slots stay as they were).
  std::optional<std::size_t> _restore_lab_data(const nlohmann::json& lab_data);

 private:
  World& world_;
  LabHooks hooks_;
  LabState state_;
};
