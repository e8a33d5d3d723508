// The badge that says the world is paused: a small card at the top of the playfield, shown for
// as long as the world stands still. It lives on the interface layer, so a slot's picture (made
// from the cells) never carries it, and it lets the pointer through to the world beneath.
#include "granul/granul_grid.h"
#include "granul/hud/hud.h"

using namespace engine::ui;

namespace {
// Follows the world's pause state every frame, whoever changed it.
class PausedBadge : public PanelContainer {
 public:
  PausedBadge(std::string n, const bool& paused) : PanelContainer(std::move(n)), paused_(paused) {}
  void process(double) override { visible = paused_; }

 private:
  const bool& paused_;
};
}  // namespace

void GranulGrid::_setup_paused_badge() {
  if (!control_alive(hud.ui_root())) return;
  if (Control* old = hud.ui_root()->find("PausedBadge")) old->queue_free();
  const float s = static_cast<float>(hud._get_ui_scale());
  auto* badge = hud.ui_root()->add<PausedBadge>("PausedBadge", is_paused);
  // Under every panel and pop-up of the interface layer.
  hud.ui_root()->move_child(badge, 0);
  badge->style = engine::flat_style({0.05f, 0.05f, 0.08f, 0.78f}, {1.0f, 0.85f, 0.35f, 0.9f}, 2 * s, 12 * s);
  badge->content_margin = 8 * s;
  badge->mouse_filter = MouseFilter::IGNORE;
  badge->visible = is_paused;
  badge->anchor_left = badge->anchor_right = 0.5f;
  badge->anchor_top = badge->anchor_bottom = 0.0f;
  badge->size_flags_horizontal = SIZE_SHRINK_CENTER;
  auto* label = badge->add<Label>("PausedBadgeLabel", "\xE2\x8F\xB8 " + hud._tr("PAUSED_BADGE"));  // ⏸
  label->font = hud._get_safe_font();
  label->font_size = 22 * s;
  label->font_color = {1.0f, 0.92f, 0.6f, 1};
  label->horizontal_alignment = HAlign::CENTER;
  label->mouse_filter = MouseFilter::IGNORE;
  // Centred near the top edge, whatever its width in the language of the moment.
  const engine::Vec2 size = badge->get_minimum_size();
  const float top = 24 * s;
  badge->set_offsets(-size.x / 2, top, size.x / 2, top + size.y);
}
