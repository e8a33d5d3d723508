// Onboarding is put together here: the view it reads the game through (the interface's layer,
// the HUD's controls the tour lights, the settings, the grid) and the hooks it acts by.
#include <cctype>

#include "granul/granul_grid.h"
#include "granul/hud/hud.h"
#include "granul/onboarding/onboarding.h"
#include "granul/render/render.h"

namespace {
// "tools_btn" -> "ToolsBtn": the name the control is given in the tree.
std::string control_name_of(const std::string& key) {
  // Builds the name in one pass: an underscore is dropped and raises the flag, and the next
  // character is upper-cased and lowers it. The flag starts raised, so "material_scroll" becomes
  // "MaterialScroll"; two underscores in a row act as one.
  std::string out;
  bool upper = true;
  for (char c : key) {
    if (c == '_') {
      upper = true;
      continue;
    }
    // std::toupper is undefined for negative values, so a char that may be signed goes through
    // unsigned char first.
    out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return out;
}

// Holds just a reference to the grid and asks it anew on each call, so a changed language or scale
// shows at once. The grid has to outlive the view.
class GameOnboardingView final : public OnboardingView {
 public:
  explicit GameOnboardingView(GranulGrid& g) : g_(g) {}
  engine::ui::Control* ui_root() const override { return g_.hud.ui_root(); }
  engine::ui::UiRoot* ui_tree() const override { return g_.hud.ui_tree().get(); }
  engine::ui::Control* tour_target(const std::string& key) const override {
    using engine::ui::control_alive;
    // The HUD keeps this control in a field of its own. One that is no longer alive is answered
    // with null, so the tour never gets a stale pointer.
    if (key == "material_scroll") return control_alive(g_.hud.material_scroll()) ? g_.hud.material_scroll() : nullptr;
    // The lookup goes from exact to derived: the HUD's registry by key, then the main controls by
    // the same key, then by the tree name made from it.
    if (engine::ui::Control* c = g_.hud._ui(key)) return c;
    if (!control_alive(g_.hud.main_controls())) return nullptr;
    if (engine::ui::Control* c = g_.hud.main_controls()->find(key)) return c;
    return g_.hud.main_controls()->find(control_name_of(key));
  }
  double ui_scale() const override { return g_.hud._get_ui_scale(); }
  engine::Vec2 viewport_size() const override { return g_._viewport_size(); }
  std::shared_ptr<engine::Font> font() override { return g_.hud._get_safe_font(); }
  std::string tr(std::string_view key) override { return g_.hud._tr(key); }
  engine::StyleBox flat_style(engine::Rgba bg, engine::Rgba border, float border_width, float radius) const override {
    return engine::flat_style(bg, border, border_width, radius);
  }
  std::string language() const override { return g_.current_language; }
  // Either source counts as held: the raw input, or the interface's tree, which may not exist yet
  // and is tested first.
  bool pointer_held() const override {
    if (g_._input().pointer_down()) return true;
    return g_.hud.ui_tree() && g_.hud.ui_tree()->pointer_is_down();
  }
  bool has_frame_loop() const override { return g_.app != nullptr; }
  engine::Canvas& canvas() override { return g_._canvas(); }
  std::mt19937_64& rng() override { return g_.rng; }
  int grid_width() const override { return g_.grid_width; }
  int playfield_height() const override { return g_.dynamic_grid_height; }

 private:
  GranulGrid& g_;
};
}  // namespace

void GranulGrid::_connect_onboarding() {
  // The hooks capture the grid by pointer and run later, so they are valid for as long as the grid
  // is.
  OnboardingHooks hooks;
  hooks.click = [this] { hud._play_action_sound("ui_click"); };
  hooks.call_deferred = [this](std::function<void()> fn) { _call_deferred(std::move(fn)); };
  hooks.run_after = [this](double seconds, std::function<void()> fn) { _run_after(seconds, std::move(fn)); };
  hooks.set_paused = [this](bool paused) { _set_paused(paused); };
  hooks.pour_sand_at = [this](engine::Vec2 p) {
    // The point is divided by the cell size to get grid coordinates: with a grid_scale of 4, x =
    // 100 becomes column 25. The result stays fractional here.
    const double gx = p.x / grid_scale, gy = p.y / grid_scale;
    _draw_circle(gx, gy, 7, 1);
  };
  hooks.launch_firework = [this](int x, int y) { render._launch_firework(x, y); };
  onboarding._connect(std::make_unique<GameOnboardingView>(*this), std::move(hooks));
}
