// The display rectangle and the overlay pass drawn over it, both in world pixels.
#include <cmath>
#include <memory>

#include "granul/npc/npc_state.h"
#include "granul/npc/projectile_state.h"
#include "granul/render/render.h"
#include "granul/sim/world.h"

void Render::_draw_display(engine::Canvas& canvas) {
  if (!state_.cell_texture) return;
  // One cell per grid_scale pixels, always: rows under the interface are cut off, not squeezed.
  const float visible_h = static_cast<float>(std::max(0, world_.dynamic_grid_height) * world_.grid_scale);
  const engine::Rect& display_rect = state_.display_rect;
  const bool clip = visible_h < display_rect.h;
  if (clip) canvas.push_clip({display_rect.x, display_rect.y, display_rect.w, visible_h});
  if (!state_.display_has_material && state_.unshaded_texture) {
    const engine::Rect all{0.0f, 0.0f, static_cast<float>(state_.unshaded_texture->width()),
                           static_cast<float>(state_.unshaded_texture->height())};
    canvas.image(*state_.unshaded_texture, all, display_rect);
  } else {
    canvas.material_rect(*state_.cell_texture, display_rect, state_.render_material);
  }
  if (clip) canvas.pop_clip();
}

void Render::_draw_overlay(engine::Canvas& canvas) {
  state_._overlay_requested = false;
  if (!view_->grid_ready()) return;
  const std::shared_ptr<engine::Font> font = view_->font();
  if (!font || !font->valid()) return;
  const float g = static_cast<float>(world_.grid_scale);
  const float s = static_cast<float>(view_->ui_scale());
  const int grid_width = world_.grid_width, grid_height = world_.grid_height;

  // Music grid: while the music panel is open, or music is in use (a musical block selected).
  if (view_->music_active()) {
    const engine::Rgba line = engine::Rgba::hex(0x4D4D4D);
    for (int x = 0; x < grid_width + 8; x += 4) canvas.line({x * g, 0.0f}, {x * g, (grid_height + 8) * g}, line, 2.0f);
    for (int y = 0; y < grid_height + 8; y += 4) canvas.line({0.0f, y * g}, {(grid_width + 8) * g, y * g}, line, 2.0f);
  }

  // Metronome highlight: one square per block, found through the block's one trigger cell (even
  // column and row) and drawn around the 2 x 2 block that holds it, wherever the block stands.
  if (const int tempo = world_._metronome_tempo(); tempo > 0 && world_._drawn_frames() % tempo < 5) {
    const engine::Rgba white{1.0f, 1.0f, 1.0f, 0.4f};
    auto metronome_at = [&](int x, int y) {
      return x >= 0 && y >= 0 && cell_id(world_.cells[static_cast<std::size_t>(y) * grid_width + x]) == METRONOME_ID;
    };
    for (int y = 0; y < world_.dynamic_grid_height; y += 2)
      for (int x = 0; x < grid_width; x += 2) {
        if (!metronome_at(x, y)) continue;
        const int left = metronome_at(x - 1, y) ? x - 1 : x;
        const int top = metronome_at(x, y - 1) ? y - 1 : y;
        canvas.rect({left * g, top * g, 2.0f * g, 2.0f * g}, white, false, 1.5f);
      }
  }

  // NPC emoji, centred in a box 80 s wide over the head.
  const float emoji_size = 20.0f * s;
  if (_emoji_widths_font != font || _emoji_widths_size != emoji_size) {
    _emoji_widths.clear();
    _emoji_widths_font = font;
    _emoji_widths_size = emoji_size;
  }
  for (const NpcRef& npc : view_->npcs()) {
    if (!npc || npc->current_emoji.empty()) continue;
    const float box_x = (npc->pos_x + 1.0f) * g - 40.0f * s;
    // A lying NPC's head is four rows lower.
    const float y = npc->pos_y * g + (npc->is_lying ? 8.0f : -14.0f) * s;
    auto known = _emoji_widths.find(npc->current_emoji);
    if (known == _emoji_widths.end())
      known = _emoji_widths.emplace(npc->current_emoji, font->measure(npc->current_emoji, emoji_size).x).first;
    const float width = known->second;
    font->draw(canvas, npc->current_emoji, {box_x + (80.0f * s - width) / 2.0f, y}, emoji_size, {1, 1, 1, 1});
  }

  // Bomber.
  hooks_.draw_bomber(canvas, g);

  // Bombs: a dark body with a red fuse light, sized by the blast they carry.
  for (const ProjectileRecord& p : view_->projectiles()) {
    if (p.type.value() != ProjectileKind::BomberBomb) continue;
    const float f = p.explosion_radius == 12 ? 1.0f : p.explosion_radius == 20 ? 1.35f : 0.75f;
    const engine::Vec2 c{p.x * g, p.y * g};
    canvas.disc(c, g * f, engine::Rgba::hex(0x202020));
    canvas.disc({c.x, c.y - 0.8f * g * f}, 0.35f * g * f, engine::Rgba::hex(0xFF3333));
  }
}
