#pragma once
// The game node: owns every piece of game state for its whole life. The world (cells, catalogue,
// chunks, the step and the material rules) is its own class, World (sim/world.h), and so are the
// people (People, npc/people.h, the member `people`), the disasters (Disasters,
// disasters/disasters.h, the member `disasters`), the achievements
// (Progress, progress/progress.h, the member `progress`) and the interface's core (Hud,
// hud/hud.h, the member `hud`), each in a library of its own; the
// rest still lives in one plain struct per subsystem (inherited, so each field is a direct member
// under its own name), with operations declared here, one section per subsystem, and defined in
// that subsystem's files.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/core/frame_clock.h"
#include "engine/core/main_thread_queue.h"
#include "engine/gfx/image.h"
#include "engine/i18n/translator.h"
#include "engine/jobs/worker_pool.h"
#include "engine/text/font.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widgets.h"
#include "granul/game/game_state.h"
#include "granul/game/lab_view_state.h"
#include "granul/game/npc_control_state.h"
#include "granul/game/tools_state.h"
#include "granul/game/world_tools.h"
#include "granul/material.h"
#include "granul/npc/npc_ref.h"
#include "granul/progress/achievement_record.h"
#include "granul/sim/world.h"

// The parts held by pointer: a change to one of their headers recompiles only the files that
// use that part, not every file of the game.
class Disasters;
class History;
class Hud;
class Lab;
class Music;
class Onboarding;
class Paint;
class People;
class Progress;
class Render;
class Saves;
class Share;

namespace engine {
class SoundPlayer;
namespace io {
class Variant;
}
}  // namespace engine
struct CategoryPanel;
struct UiAttachment;
struct NpcTurn;
struct SaveSlotData;
struct WorldFile;

class GranulGrid : public World,
                   public GameState,
                   public NpcControlState,
                   public ToolsState,
                   public LabViewState {
 public:
  // The engine services the world uses; both must outlive it.
  GranulGrid(engine::FrameClock& clock, engine::WorkerPool& pool);
  ~GranulGrid();
  GranulGrid(const GranulGrid&) = delete;
  GranulGrid& operator=(const GranulGrid&) = delete;

  // Sound cues, note playback and unlocks asked for by workers run here at the end of the frame.
  engine::MainThreadQueue main_thread_queue;

  // The achievements: their records, file, unlocks and scan. It reads the rest of the game
  // through the view the game hands it (game/progress_wiring.cpp).
  std::unique_ptr<Progress> progress_part;
  Progress& progress;
  // Once, at construction: progress gets its view and its hooks (the toast, the pulse, the end
  // of an NPC's control).
  void _connect_progress();
  // The frame's part of progress, also while paused: the chain of detonations fades, then the
  // retro-time delay and one step of the rolling scan.
  void _advance_progress(double delta);

  // The parts subscribe to the world's events (game/world_event_wiring.cpp); what is posted is
  // delivered by _drain_world_events.
  void _subscribe_to_world_events();
  // The disasters' seams: people, sound, the interface's highlights, achievements, the shake.
  void _wire_disasters();
  // The people's seams: the bomber's bomb rule, the disasters' surroundings, sound, sparks and
  // rockets, unlocks and the clock of bubbles.
  void _wire_people();
  // The frame's one point of delivery for posted events: after the world's part of the frame,
  // before the work queued for the main thread.
  void _drain_world_events() { world_events.drain(); }

  // ---- Rendering: its own part (render/render.h): the sparks and rockets, the frame image with
  // its textures, palette and shader, the display rectangle and the overlay; it reads the game
  // through the view and hooks wired in game/render_wiring.cpp ----
  std::unique_ptr<Render> render_part;
  Render& render;
  // Once, at construction: the picture's view of the game and its hooks (sound, the bomber).
  void _connect_render();

  // ---- Game loop: start-up and frame loop (game/startup.cpp, game/frame_loop.cpp) ----
  void _ready();
  void _ready_after_wait();
  void _process(double delta);
  // The world's own part of an unpaused frame, after the pointer: NPC grid (every second frame),
  // the step, NPCs, projectiles, disasters, rockets and sparks.
  void _advance_world(double delta);
  engine::Input& _input();
  engine::Canvas& _canvas();
  engine::Vec2 _viewport_size() const;
  void _run_after(double seconds, std::function<void()> fn);
  void _call_deferred(std::function<void()> fn);

  // ---- Game loop: pointer, brush, keys and camera (game/pointer_input.cpp, game/desktop_keys.cpp,
  // game/camera.cpp) ----
  // One update's pointer handling; true when the update ends here (an NPC was picked).
  bool _handle_pointer_input();
  engine::Vec2 _pointer_world_position();
  void _zoom_camera(double delta_zoom);
  void _clamp_camera_position();
  void _update_visible_window();
  void _set_panning_mode(bool active);
  // Desktop: wheel zoom, material keys, pause, undo and redo.
  void _handle_desktop_keys();
  // Tags of the selected material; none for ids outside the catalogue (-1 while painting).
  std::int64_t _selected_material_tags() const;
  // The pointer's and the brush's flags are kept here; the other parts tell this owner what
  // happened instead of writing them. A surface of the interface: the pointer over it is over
  // the interface, so a press there never reaches the world.
  void _track_pointer_over_ui(engine::ui::Control* surface);
  // A panel closed under the pointer: it is over no panel any more.
  void _pointer_left_ui() {
    is_mouse_over_ui = false;
    _hover_tested = false;
  }
  // The press under way (or the one arriving now) belongs to the interface: the tools ignore it
  // until the release.
  void _claim_press_for_ui() { press_owner = PressOwner::Interface; }
  // Each pointer event as it arrives, after the interface saw it (kept: a control took it).
  void _on_pointer_event(const engine::PointerEvent& e, bool kept);
  // The one decision of a press's owner, from everything that may claim it.
  PressOwner _decide_press_owner(engine::Vec2 p, bool kept) const;
  // Whether the pointer is over the interface now: a hover fact the pointer's motion updates,
  // apart from the owner (a press of the world's stops acting while it is over a panel).
  bool _pointer_over_interface();
  // The tools' settings, theirs to keep (game/world_tools.h): read through tools.selected_material()
  // and tools.brush_radius(), changed through the three ways in below.
  WorldTools tools;
  // What the brush pours from now on (-1: nothing, while painting); the paint tool stays as it is.
  void _set_brush_material(int id) { tools._set_brush_material(id); }
  // The material brush's radius in cells.
  void _set_brush_radius(int radius) { tools._set_brush_radius(radius); }
  // A menu's choice of what to pour: the paint tool gives way to it (game/paint_wiring.cpp).
  void _choose_brush_material(int id);

  // ---- Game loop: window and orientation (game/orientation.cpp) ----
  void _on_window_resized();
  // The orientation row of the tools panel: a phone turns as asked; a desktop window whose
  // longer side does not match is turned, which flips the world through _on_window_resized.
  void _apply_orientation_choice(int choice);

  // ---- Paint: its own part (paint/paint.h): the background layer and the paint brush's
  // settings; its panel's content and the colour pop-up reach the interface through the hooks
  // wired in game/paint_wiring.cpp ----
  std::unique_ptr<Paint> paint_part;
  Paint& paint;
  // Once, at construction: the paint's hooks into the interface.
  void _wire_paint();
  // The paint brush's disc on either layer, with the colour and diameter given.
  void _paint_background_circle(int cx, int cy, int diameter, Color color);
  void _paint_elements_circle(int cx, int cy, int diameter, Color color);
  // The paint button: the panel opens and the brush pours nothing.
  void _on_paint_btn_pressed();

  // ---- Disasters: their own part (disasters/disasters.h), wired at construction ----
  std::unique_ptr<Disasters> disasters_part;
  Disasters& disasters;

  // ---- People: their own part (npc/people.h), wired at construction ----
  std::unique_ptr<People> people_part;
  People& people;
  // The reset's people: control given back, then no NPC and no projectile.
  void _clear_people();
  // Places an NPC of the selected kind near the pressed cell.
  void _place_npc(int gx, int gy);

  // ---- The controlled NPC and the people panel (game/controlled_npc.cpp, game/npc_control_view.cpp,
  // hud/npc_panel.cpp) ----
  void _handle_controlled_npc_input(double delta);
  // The NPC control view of arcade mode, shown once an NPC is picked (game/npc_control_view.cpp).
  void _show_npc_control_view();
  void _setup_npc_control_gui();
  void _update_arcade_dynamic_button();
  ArcadeChoice _arcade_choice();
  // Arcade mode (game/controlled_npc.cpp).
  NpcRef _pick_npc_to_control(int gx, int gy) const;
  void _take_control_of(const NpcRef& npc);
  // Dead, or no longer in the world.
  bool _controlled_npc_is_gone() const;
  void _trigger_controlled_npc_action();
  void _stop_controlling_npc(bool keep_menus_open = false);
  void _toggle_npc_mode_menu(bool p_show);
  void _on_arcade_selection_made(bool is_team_change = false);
  // ---- Onboarding: its own part (onboarding/onboarding.h), wired at construction ----
  // The welcome, the tour, the reminders and the prompts; it reads the game through the view the
  // game hands it (game/onboarding_wiring.cpp).
  std::unique_ptr<Onboarding> onboarding_part;
  Onboarding& onboarding;
  void _connect_onboarding();

  // ---- Saves: their own part (persistence/saves.h: the slots, the writer, the autosave, the
  //      rotation cache and the settings' files), wired in game/saves_wiring.cpp; the whole game's
  //      snapshot is the game's (game/game_snapshot.cpp) ----
  std::unique_ptr<Saves> saves_part;
  Saves& saves;
  std::unique_ptr<Saves> _make_saves();
  // Maps a snapshot into the current grid: bottom rows aligned, columns centred, NPCs moved with
  // their cells (or dropped outside), the charge queue, glow, metronome index and chunks rebuilt.
  // A snapshot that does not validate changes nothing.
  void _map_grid_data(const engine::io::Variant& data);
  // False for a slot that does not exist and, when written at once, for a failed write.
  bool _save_to_slot(int slot, const std::string& custom_name = "");
  // Half-size picture of the playfield, cell (2 tx, 2 ty) per pixel, composed as the screen does.
  engine::Image _compose_slot_picture() const;
  // The save panel's cards and confirmations (game/save_panel.cpp).
  void _add_save_slot_ui(engine::ui::Control* container, int slot);
  void _confirm_save(int slot, const std::string& current_name);
  void _confirm_load(int slot, const std::string& current_name);
  // Lab slots in a save slot ("lab_data", a list of three maps), through the lab's JSON form
  // (game/game_snapshot.cpp).
  engine::io::Variant _get_lab_data_for_save() const;
  void _restore_lab_data_from_save(const engine::io::Variant& lab_data);

  // ---- Sharing (Share, share/share.h; what it needs of the game: game/share_wiring.cpp) ----
  std::unique_ptr<Share> share_part;
  Share& share;
  // The ".granul" file of the current world (its picture too, unless asked not to) or of a
  // filled slot (empty for an empty or damaged slot).
  std::string _export_world_bytes(bool with_picture = true);
  std::string _export_slot_bytes(int slot);
  bool _world_has_content() const;
  // A world from outside, into the current world bottom-aligned and centred; undo brings the
  // cells before it back.
  void _open_shared_world(const WorldFile& file);
  // Every third frame: the playfield into the clip ring (after the frame's upload).
  void _record_clip_frame();
  void _capture_clip_frame();
  std::unique_ptr<Share> _make_share();

  // ---- Lab: its own part (lab/lab.h: the slots, their binding, file and the tutorial's progress),
  // wired at construction; its panel and the tutorial's highlight are the interface's
  // (game/lab_panel.cpp, game/lab_tutorial.cpp; its menu entries in game/lab_menu_entries.cpp) ----
  std::unique_ptr<Lab> lab_part;
  Lab& lab;
  void _connect_lab();
  // Start-up (game/lab_wiring.cpp): lab_state.json into the slots, bound, and the interface shows them.
  void _load_lab_state();
  // A save slot's lab entries, bound, and the interface shows them.
  void _restore_lab_data(const nlohmann::json& lab_data);
  void _update_custom_mats_in_material_grid();
  void _on_lab_btn_pressed();
  void _select_lab_slot(int i);
  void _on_lab_name_changed(int i, const std::string& text);
  void _on_lab_name_focused(int i);
  // The name was submitted (true) or its field lost the keyboard (false).
  void _on_lab_name_committed(int i, bool submitted);
  void _on_lab_color_changed(int k, Color c);
  void _on_lab_color_popup_closed();
  void _on_lab_trash(int k);
  void _on_lab_mix_changed(int v);
  void _on_lab_gravity(int j, bool on);
  void _on_lab_state(int j, bool on);
  void _on_lab_flag_toggled(const std::string& flag, bool on);
  void _update_lab_inspector();
  // The inspector's controls show the selected slot; nothing is bound or saved.
  void _sync_lab_inspector_controls();
  void _update_lab_preview(int idx);
  engine::StyleBox _lab_toggle_look(bool pressed, bool flag_style) const;
  void _set_lab_tutorial_step(int step);
  engine::ui::Control* _lab_tutorial_target() const;
  void _update_lab_tutorial_highlight();
  void _complete_lab_tutorial();
  void _update_lab_tutorial_pulse();
  // The tutorial's way out: the lab button's place on screen (left undimmed), the card that says
  // what the step wants and that the lab button leaves, and Escape or a phone's back acting as
  // the lab button (true when it did).
  engine::Rect _lab_tutorial_exit_rect() const;
  void _add_lab_tutorial_hint(int step, engine::Rect cut);
  bool _leave_lab_tutorial_by_key();

  // ---- Music: its own part (music/music.h), wired at construction (game/music_wiring.cpp) ----
  std::unique_ptr<Music> music_part;
  Music& music;
  // Music's seams and the panel's hooks; the world steps by music's tempo.
  void _wire_music();
  // The music panel's shell on the HUD, holding music's contents (game/music_wiring.cpp): the
  // overlay's music grid shows while it is open or a musical block is selected.
  bool _is_music_active() const;
  void _remove_music_controls();

  // ---- Interface shell (the HUD's build in game/hud_build.cpp; each panel's builder in its
  // subsystem's panel file) ----
  // The interface's core (hud/hud.h): the HUD's controls, the sound cues' players, the
  // achievements' button, toasts and menu, the panels' opening and closing; the rest of the game
  // calls it as `hud._tr(...)`, `hud._play_action_sound(...)`. It is handed the world, the people,
  // the disasters, progress and the main-thread queue, and its view and hooks by _connect_interface.
  std::unique_ptr<Hud> hud_part;
  Hud& hud;
  void _connect_interface();
  // Whether a press at the pointer now would be the interface's (a modal, a surface, the HUD).
  bool _is_any_ui_blocking() const;
  // A modal that owns every press begun while it is open.
  bool _modal_interface_open() const;
  // The HUD's rows, a panel that counts as interface, or the control view cover this point.
  bool _hud_covers(engine::Vec2 p) const;
  // The interface layer "UI" with "Controls" and the menu grid, and its hooks on the input.
  void _ensure_interface_scene();
  void _attach_interface();
  static void _release_ui_attachment(UiAttachment* a);
  // Tweens and hover of the interface; the app's drawing layer runs it once per frame.
  void _process_interface(double dt);
  void _setup_main_ui_containers();
  void _register_ui_list(const std::string& key, std::vector<engine::ui::Control*> list);
  // Item i of a registered list, when it still exists.
  engine::ui::Control* _ui_list_item(const std::string& key, int i) const;
  void _on_tools_btn_pressed();
  void _close_music_menu();
  // Switches the language, saves it and rebuilds the HUD once the frame is over.
  void _change_language(const std::string& code);
  // Panels whose content the lab, disaster, NPC, paint and music screens fill.
  void _setup_lab_ui();
  void _setup_paint_ui();
  void _setup_music_button();
  void _setup_music_ui(bool force_refresh = false);

  // ---- Undo history: its own part (history/history.h), its hook wired in game/undo.cpp ----
  std::unique_ptr<History> history_part;
  History& history;
  void _connect_history();
  // The reset (game/undo.cpp): each part empties its own state; the history stays.
  void _clear_all();
  void _reset_all_disasters();

  // ---- Game: tools panel (game/tools_panel.cpp) ----
  void _setup_tools_ui();
  void _set_paused(bool paused);
  // The "Paused" badge over the playfield (game/paused_badge.cpp), made by every HUD build.
  void _setup_paused_badge();
  void _on_support_pressed();
  void _on_pause_pressed();
  void _on_reset_pressed();
  void _on_volume_slider_changed(double value);
  // Settings read back (persistence/tool_settings.cpp) through these: the volume (heard at once),
  // the mute button's state, and the language (the interface's text follows).
  void _set_game_volume(double value);
  void _set_muted(bool muted) { is_muted = muted; }
  void _use_language(const std::string& code);
  void _on_mute_pressed();
  void _update_volume_icon();
  void _on_eraser_pressed();
  void _toggle_save_panel();
  // The save panel (game/save_panel.cpp), built anew each time it opens.
  void _setup_save_ui();
  // The HUD keeps the save panel's link (its panel table closes, hit-tests and lights it); the
  // panel's builder, loading and the tools panel's button ask through these, never writing it.
  void _keep_save_panel(engine::ui::Control* panel);
  void _close_save_panel();

  // ---- The orientation setting (game/saves_wiring.cpp) ----
  // current_orientation_setting from orientation.save: 0 when missing, refused or not a choice.
  void _load_orientation_setting();
};
