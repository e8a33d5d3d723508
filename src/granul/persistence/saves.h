#pragma once
// The saves: the ten slots (their files, summaries and the writer that puts them in place), the
// autosave, the rotation cache and the settings' files. It owns the writer thread, the saves on
// their way, the slots' summaries, the save clock, the panel's line and the autosave flag; the
// world's stored form of the whole game and everything a loaded world must set off are the
// game's, asked through SavesSurroundings (game/saves_wiring.cpp).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/gfx/image.h"
#include "engine/io/variant.h"
#include "engine/platform/platform.h"
#include "granul/persistence/persistence_state.h"
#include "granul/persistence/save_slots.h"

// The settings tools_settings.json holds that are other parts' (the brush's radius, the paint
// brush's size, the volume, the mute, the language): what is written, and what a read found sound.
struct ToolSettings {
  int brush_radius = 0;
  int paint_brush_size = 0;
  double game_volume = 0.0;
  bool is_muted = false;
  std::string current_language;
};
struct ToolSettingsRead {
  std::optional<int> brush_radius;
  std::optional<int> paint_brush_size;
  std::optional<double> game_volume;
  std::optional<bool> is_muted;
  std::optional<std::string> current_language;
};

class SavesSurroundings {
 public:
  virtual ~SavesSurroundings() = default;
  // The stored form of the whole world now (the game's snapshot code), and the NPC id counter
  // the autosave and the rotation cache keep with it.
  virtual engine::io::Variant world_snapshot() const = 0;
  virtual int npc_id_counter() const = 0;
  // A slot's extras: the lab's slots and the achievements' menu flag.
  virtual engine::io::Variant lab_data() const = 0;
  virtual bool achievement_menu_unlocked() const = 0;
  // Half-size picture of the playfield, as the screen composes it.
  virtual engine::Image slot_picture() const = 0;
  // Loading: the reset, then the stored world mapped into the grid, the lab's and the menu
  // flag's sections, and last the picture and the panel.
  virtual void clear_all() = 0;
  virtual void map_world(const engine::io::Variant& snapshot) = 0;
  virtual void restore_lab_data(const engine::io::Variant& lab_data) = 0;
  virtual void set_achievement_menu_unlocked(bool unlocked) = 0;
  virtual void world_loaded() = 0;
  // A save the writer finished: the panel shows it, when it is open.
  virtual void saves_finished() = 0;
  // Whether the world has been made (nothing to autosave before); whether there is an app (a bare
  // world writes at once and nothing waits for a later frame).
  virtual bool grid_ready() const = 0;
  virtual bool has_app() const = 0;
  virtual void run_after(double seconds, std::function<void()> fn) = 0;
  virtual std::string tr(const std::string& key) = 0;
  // The other parts' settings, and how many paint brush sizes there are.
  virtual ToolSettings tool_settings() const = 0;
  virtual void apply_tool_settings(const ToolSettingsRead& read) = 0;
  virtual int paint_brush_sizes() const = 0;
};

class Saves {
 public:
  explicit Saves(std::unique_ptr<SavesSurroundings> game);
  ~Saves();
  Saves(const Saves&) = delete;
  Saves& operator=(const Saves&) = delete;

  // ---- the slots (save_slots.cpp) ----
  SaveSlotData _get_slot_data(int slot) const;
  // The world and its picture are taken now and written by the save writer (at once without an
  // app) as one unit: both staged and flushed, then renamed, the world last; a failure of either
  // leaves the slot as it was and is told in the panel. False for a slot that does not exist and,
  // when written at once, for a failed write.
  bool _save_to_slot(int slot, const std::string& custom_name = "");
  // Reports the saves the writer has finished: the failure message, the panel rebuilt.
  void _poll_pending_saves();
  // False when the slot is empty or its snapshot does not decode: the world is then untouched.
  bool _load_from_slot(int slot);
  // Blocks until every save asked for so far is written.
  void _wait_for_writer() const;
  bool _saves_pending() const { return !state_.pending_saves.empty(); }
  // The next panel reads every slot's file afresh.
  void _forget_slot_summaries() { state_._slot_summaries.clear(); }
  // The local time a save is dated with: the system's unless a clock was set.
  engine::platform::LocalDateTime now() const;
  void _set_save_clock(std::function<engine::platform::LocalDateTime()> clock) { state_.save_clock = std::move(clock); }
  // The line the save panel shows under its title (a save that failed).
  const std::string& save_panel_message() const { return state_.save_panel_message; }

  // ---- the autosave (autosave.cpp) and the rotation cache (rotation_cache.cpp) ----
  bool _write_autosave();
  bool _restore_autosave();
  // The setting, stored at once; switched off, the kept world goes too.
  void _set_autosave_enabled(bool on);
  // The flag alone, as a settings file sets it.
  void _set_autosave_flag(bool on) { state_.autosave_enabled = on; }
  bool autosave_enabled() const { return state_.autosave_enabled; }
  void _save_rotation_cache();
  // True when a kept world was mapped.
  bool _load_rotation_cache();

  // ---- the settings' files (tool_settings.cpp) ----
  void _save_tool_settings();
  void _load_tool_settings();
  void _save_orientation_setting(int value);
  // orientation.save's choice: 0 when missing, refused or not a choice.
  int _load_orientation_setting();

 private:
  std::unique_ptr<SavesSurroundings> game_;
  PersistenceState state_;
};
