// Progress is put together here: the view it reads the game through, and the hooks by which the
// game hears of its unlocks.
#include "granul/disasters/disasters.h"
#include "granul/granul_grid.h"
#include "granul/hud/hud.h"
#include "granul/npc/people.h"
#include "granul/paint/paint.h"
#include "granul/progress/progress.h"

namespace {
// What the achievements' checks read, straight from the parts that own it.
class GameProgressView final : public ProgressWorldView {
 public:
  explicit GameProgressView(const GranulGrid& g) : g_(g) {}
  const World& world() const override { return g_; }
  const std::vector<NpcRef>& people() const override { return g_.people._npcs(); }
  const engine::Image& background_picture() const override { return g_.paint.background_img(); }
  int tsunami_intensity() const override { return g_.disasters.tsunami_intensity(); }
  int acid_rain_intensity() const override { return g_.disasters.acid_rain_intensity(); }
  int bomber_intensity() const override { return g_.disasters.bombardero_intensity(); }
  double audio_now() const override { return g_.hud._audio_now(); }

 private:
  const GranulGrid& g_;
};
}  // namespace

void GranulGrid::_connect_progress() {
  ProgressHooks hooks;
  hooks.unlocked = [this](const std::string& id) { hud._show_achievement_notification(id); };
  hooks.saved = [this] { hud._on_achievements_saved(); };
  hooks.retro_time_over = [this] {
    if (people.controlled_npc()) _stop_controlling_npc();
  };
  progress._connect(std::make_unique<GameProgressView>(*this), std::move(hooks));
}

void GranulGrid::_advance_progress(double delta) {
  // The chain of detonations is the world's: it fades before the scan reads it.
  _fade_tnt_chain(delta);
  progress._check_achievement_conditions(delta);
}
