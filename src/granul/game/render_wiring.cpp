// The picture is put together here: what it reads of the game (the canvas, the paint layer, the
// tornado, the interface's font and scale, the people and their projectiles) and the hooks it
// asks through (the rockets' sounds, the bomber's plane).
#include "granul/disasters/disasters.h"
#include "granul/granul_grid.h"
#include "granul/hud/hud.h"
#include "granul/npc/people.h"
#include "granul/paint/paint.h"
#include "granul/render/render.h"

namespace {

class GameRenderView final : public RenderView {
 public:
  explicit GameRenderView(GranulGrid& g) : g_(g) {}
  bool grid_ready() const override { return g_.is_grid_ready; }
  engine::Canvas& canvas() override { return g_._canvas(); }
  const engine::Image& paint_background() const override { return g_.paint.background_img(); }
  bool paint_tool_active() const override { return g_.paint.is_paint_tool_active(); }
  bool take_background_redraw() override { return g_.paint._take_background_redraw(); }
  TornadoLook tornado() const override {
    return {g_.disasters.tornado_x(), g_.disasters.tornado_ground_y(),
            static_cast<float>(g_.disasters.tornado_intensity())};
  }
  bool music_active() const override { return g_._is_music_active(); }
  std::shared_ptr<engine::Font> font() override { return g_.hud._get_safe_font(); }
  double ui_scale() const override { return g_.hud._get_ui_scale(); }
  const std::vector<NpcRef>& npcs() const override { return g_.people._npcs(); }
  const std::vector<ProjectileRecord>& projectiles() const override { return g_.people._projectiles(); }

 private:
  GranulGrid& g_;
};

}  // namespace

void GranulGrid::_connect_render() {
  RenderHooks hooks;
  hooks.cue = [this](std::string_view action) { hud._play_action_sound(action); };
  hooks.rockets_rising = [this](bool rising) {
    if (rising)
      hud._manage_looping_player(hud.ascent_player(), "firework_ascent");
    else
      hud._stop_looping_player(hud.ascent_player());
  };
  hooks.draw_bomber = [this](engine::Canvas& canvas, float g) { disasters._draw_bomber(canvas, g); };
  render._connect(std::make_unique<GameRenderView>(*this), std::move(hooks));
}
