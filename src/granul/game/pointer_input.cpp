// One pointer drives the world: polled once per update, no event queue. A press that begins on
// the interface stays the interface's until release; a press on the world paints, places, picks
// an NPC or pans; its release records an undo step.
#include <algorithm>
#include <cmath>

#include "granul/granul_grid.h"

std::int64_t GranulGrid::_selected_material_tags() const {
  if (selected_material < 0 || selected_material >= MATERIAL_COUNT) return 0;
  return material_tags_raw[static_cast<std::size_t>(selected_material)];
}

void GranulGrid::_track_pointer_over_ui(engine::ui::Control* surface) {
  surface->pointer_entered.connect([this] { is_mouse_over_ui = true; });
  surface->pointer_exited.connect([this] { is_mouse_over_ui = false; });
}

engine::Vec2 GranulGrid::_pointer_world_position() {
  const engine::Vec2 screen = _input().pointer_position();
  if (!sim_camera) return screen;
  return sim_camera->screen_to_world(screen, _viewport_size());
}

bool GranulGrid::_handle_pointer_input() {
  engine::Input& in = _input();
  if (!in.pointer_down()) {
    if (mouse_was_pressed && !touch_started_on_ui && !is_selecting_npc_to_control) save_history_state();
    mouse_was_pressed = false;
    touch_started_on_ui = false;
    _manage_brush_sound(-1);
    return false;
  }

  // A press the interface kept through its pointer hook counts as over the interface.
  const bool over_ui = _is_any_ui_blocking() || in.pointer_captured();
  if (!over_ui && !is_panning_mode) _world_peace_timer = 0.0;

  if (is_panning_mode && !touch_started_on_ui && !over_ui) {
    const engine::Vec2 cur = in.pointer_position();
    if (mouse_was_pressed && sim_camera) {
      const float zoom = static_cast<float>(view_zoom);
      sim_camera->position.x += (pan_last_mouse_pos.x - cur.x) / zoom;
      sim_camera->position.y += (pan_last_mouse_pos.y - cur.y) / zoom;
      _clamp_camera_position();
    }
    pan_last_mouse_pos = cur;
    mouse_was_pressed = true;
  }

  const engine::Vec2 world = _pointer_world_position();
  const int gx = static_cast<int>(std::trunc(world.x / static_cast<float>(grid_scale)));
  const int gy = static_cast<int>(std::trunc(world.y / static_cast<float>(grid_scale)));
  const bool first_frame = !mouse_was_pressed;

  if (first_frame) {
    touch_started_on_ui = touch_started_on_ui || over_ui;
    if (is_selecting_npc_to_control && !touch_started_on_ui) {
      if (const NpcRef npc = _pick_npc_to_control(gx, gy)) {
        _take_control_of(npc);
        mouse_was_pressed = true;
        touch_started_on_ui = true;
        return true;
      }
    }
    // A press on the world closes what is open and goes on to act on the world.
    if (!touch_started_on_ui && !over_ui) _close_panels_on_world_press();
  }

  if (controlled_npc || is_selecting_npc_to_control) {
    _manage_brush_sound(-1);
  } else if (!is_panning_mode && !touch_started_on_ui && !over_ui) {
    const std::int64_t tags = _selected_material_tags();
    if (is_paint_tool_active) {
      if (first_frame && engine::ui::control_alive(paint_panel) && paint_panel->visible) paint_panel->visible = false;
      const int idx = std::clamp(paint_brush_radius_idx, 0, static_cast<int>(PAINT_DIAMETERS.size()) - 1);
      const int diameter = PAINT_DIAMETERS[static_cast<std::size_t>(idx)];
      if (paint_mode == 1)
        _paint_background_circle(gx, gy, diameter, selected_paint_color);
      else
        _paint_elements_circle(gx, gy, diameter, selected_paint_color);
      _manage_brush_sound(-1);
    } else if (GranulMaterial::has_tag(tags, GranulMaterial::NPC)) {
      if (first_frame) {
        _place_npc(gx, gy);
        _play_action_sound("npc_place");
      }
      _manage_brush_sound(-1);
    } else if (GranulMaterial::has_tag(tags, GranulMaterial::MUSIC)) {
      if (first_frame) {
        const int bx = static_cast<int>(std::floor(gx / 4.0)) * 4 + 1;
        const int by = static_cast<int>(std::floor(gy / 4.0)) * 4 + 1;
        _place_music_block(bx, by, selected_material);
        // Only the note range and the metronome name an instrument and a note.
        if (const auto n = music_note_of(selected_material)) _play_music_note(n->instrument, n->note, true);
      }
      _manage_brush_sound(-1);
    } else if (selected_material >= 0 && selected_material < MATERIAL_COUNT) {
      _manage_brush_sound(selected_material);
      _draw_circle(gx, gy, brush_radius, selected_material);
    } else {
      _manage_brush_sound(-1);
    }
  } else {
    _manage_brush_sound(-1);
  }
  mouse_was_pressed = true;
  return false;
}
