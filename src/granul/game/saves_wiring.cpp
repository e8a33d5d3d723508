// What the saves need of the game: the whole game's snapshot out and a stored world in, a slot's
// extras (the lab, the achievements' menu), the picture, the panel, and the other parts' settings.
#include "engine/ui/control.h"
#include "granul/game/game_snapshot.h"
#include "granul/granul_grid.h"
#include "granul/render/render.h"
#include "granul/hud/hud.h"
#include "granul/npc/people.h"
#include "granul/paint/paint.h"
#include "granul/persistence/saves.h"
#include "granul/progress/progress.h"

using engine::io::Variant;

namespace {
class GameSavesSurroundings : public SavesSurroundings {
 public:
  explicit GameSavesSurroundings(GranulGrid& g) : g_(g) {}
  Variant world_snapshot() const override { return build_world_snapshot(g_); }
  int npc_id_counter() const override { return g_.people._npc_id_counter(); }
  Variant lab_data() const override { return g_._get_lab_data_for_save(); }
  bool achievement_menu_unlocked() const override { return g_.progress._is_achievement_menu_unlocked(); }
  engine::Image slot_picture() const override { return g_._compose_slot_picture(); }
  void clear_all() override { g_._clear_all(); }
  void map_world(const Variant& snapshot) override { g_._map_grid_data(snapshot); }
  void restore_lab_data(const Variant& lab_data) override { g_._restore_lab_data_from_save(lab_data); }
  // The HUD's row is built anew to show the menu's button or not.
  void set_achievement_menu_unlocked(bool unlocked) override {
    g_.progress._set_achievement_menu_unlocked(unlocked);
    if (engine::ui::control_alive(g_.hud.ui_root())) g_._setup_main_ui_containers();
  }
  void world_loaded() override {
    g_.render._update_texture();
    g_.render._request_overlay();
    g_._close_save_panel();
  }
  // The card shows the new name, date and picture (or the panel says the save failed).
  void saves_finished() override {
    if (engine::ui::control_alive(g_.hud.save_panel())) g_._setup_save_ui();
  }
  bool grid_ready() const override { return g_.is_grid_ready; }
  bool has_app() const override { return g_.app != nullptr; }
  void run_after(double seconds, std::function<void()> fn) override { g_._run_after(seconds, std::move(fn)); }
  std::string tr(const std::string& key) override { return g_.hud._tr(key); }
  ToolSettings tool_settings() const override {
    return {g_.tools.brush_radius(), g_.paint.paint_brush_radius_idx(), g_.game_volume, g_.is_muted,
            g_.current_language};
  }
  void apply_tool_settings(const ToolSettingsRead& read) override {
    if (read.brush_radius) g_._set_brush_radius(*read.brush_radius);
    if (read.paint_brush_size) g_.paint._set_paint_brush_size(*read.paint_brush_size);
    if (read.game_volume) g_._set_game_volume(*read.game_volume);
    if (read.is_muted) g_._set_muted(*read.is_muted);
    if (read.current_language) g_._use_language(*read.current_language);
  }
  int paint_brush_sizes() const override { return static_cast<int>(PAINT_DIAMETERS.size()); }

 private:
  GranulGrid& g_;
};
}  // namespace

std::unique_ptr<Saves> GranulGrid::_make_saves() {
  return std::make_unique<Saves>(std::make_unique<GameSavesSurroundings>(*this));
}

void GranulGrid::_load_orientation_setting() { current_orientation_setting = saves._load_orientation_setting(); }
bool GranulGrid::_save_to_slot(int slot, const std::string& custom_name) {
  return saves._save_to_slot(slot, custom_name);
}
