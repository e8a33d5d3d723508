// One pointer drives the world. Its owner is decided once, as the press arrives: a press the
// interface owns stays the interface's until release; a press of the world's acts through the
// tool the brush's settings pick, places an NPC or pans, except while the pointer is over the
// interface (tested again only once it moved); its release records an undo step.
#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

#include "granul/game/material_brush.h"
#include "granul/game/npc_placer.h"
#include "granul/game/paint_tool.h"
#include "granul/granul_grid.h"
#include "granul/history/history.h"
#include "granul/hud/hud.h"
#include "granul/music/music.h"
#include "granul/music/note_tool.h"
#include "granul/npc/people.h"
#include "granul/paint/paint.h"

std::int64_t GranulGrid::_selected_material_tags() const {
  const int id = tools.selected_material();
  if (id < 0 || id >= MATERIAL_COUNT) return 0;
  return material_tags_raw[static_cast<std::size_t>(id)];
}

void GranulGrid::_track_pointer_over_ui(engine::ui::Control* surface) {
  surface->pointer_entered.connect([this] { is_mouse_over_ui = true; });
  surface->pointer_exited.connect([this] { is_mouse_over_ui = false; });
}

namespace {
// The tool the brush's settings choose, held by value: one is picked on each frame of a press.
class ActiveTool {
 public:
  template <class T>
  void choose(T tool) {
    chosen_ = std::move(tool);
  }
  WorldTool* get() {
    return std::visit(
        [](auto& t) -> WorldTool* {
          if constexpr (std::is_same_v<std::decay_t<decltype(t)>, std::monostate>)
            return nullptr;
          else
            return &t;
        },
        chosen_);
  }

 private:
  std::variant<std::monostate, MaterialBrush, PaintTool, NpcPlacer, NoteTool> chosen_;
};

// The paint tool while it is taken up; else what the selected material's tags make of the
// brush; nothing for ids outside the catalogue.
ActiveTool pick_tool(const GranulGrid& g) {
  ActiveTool active;
  const std::int64_t tags = g._selected_material_tags();
  const int id = g.tools.selected_material();
  if (g.paint.is_paint_tool_active()) {
    active.choose(PaintTool(g.paint._brush()));
  } else if (GranulMaterial::has_tag(tags, GranulMaterial::NPC)) {
    active.choose(NpcPlacer(id));
  } else if (GranulMaterial::has_tag(tags, GranulMaterial::MUSIC)) {
    active.choose(g.music._note_tool(id));
  } else if (id >= 0 && id < MATERIAL_COUNT) {
    active.choose(MaterialBrush(id, g.tools.brush_radius()));
  }
  return active;
}
}  // namespace

PressOwner GranulGrid::_decide_press_owner(engine::Vec2 p, bool kept) const {
  if (_modal_interface_open()) return PressOwner::Modal;
  if (kept || is_mouse_over_ui || _hud_covers(p)) return PressOwner::Interface;
  return PressOwner::World;
}

void GranulGrid::_on_pointer_event(const engine::PointerEvent& e, bool kept) {
  if (e.action == engine::PointerAction::Release || e.action == engine::PointerAction::Wheel) return;
  _hover_point = e.position;
  _hover_tested = false;
  if (e.action != engine::PointerAction::Press) return;
  press_kept = kept;
  // A part that claimed the press while the interface handled it (a menu closing) keeps it.
  if (press_owner != PressOwner::Interface) press_owner = _decide_press_owner(e.position, kept);
  // A press on the world closes what is open and goes on to act on the world.
  if (press_owner == PressOwner::World && !is_selecting_npc_to_control) hud._close_panels_on_world_press();
}

bool GranulGrid::_pointer_over_interface() {
  if (!_hover_tested) {
    _hover_over_hud = _hud_covers(_hover_point);
    _hover_tested = true;
  }
  return is_mouse_over_ui || _hover_over_hud;
}

engine::Vec2 GranulGrid::_pointer_world_position() {
  const engine::Vec2 screen = _input().pointer_position();
  if (!sim_camera) return screen;
  return sim_camera->screen_to_world(screen, _viewport_size());
}

bool GranulGrid::_handle_pointer_input() {
  engine::Input& in = _input();
  if (!in.pointer_down()) {
    if (mouse_was_pressed && press_owner == PressOwner::World && !is_selecting_npc_to_control)
      history.save_history_state();
    mouse_was_pressed = false;
    press_owner = PressOwner::None;
    hud._manage_brush_sound(-1);
    return false;
  }
  // A press that began before this world listened (a scene made anew under the finger).
  if (press_owner == PressOwner::None) {
    _hover_point = in.pointer_position();
    _hover_tested = false;
    press_kept = in.pointer_captured();
    press_owner = _decide_press_owner(_hover_point, press_kept);
    if (press_owner == PressOwner::World && !is_selecting_npc_to_control) hud._close_panels_on_world_press();
  }

  const bool worlds = press_owner == PressOwner::World;
  // Acting on the world: a press of the world's, away from the interface.
  const bool on_world = worlds && !_pointer_over_interface();
  // The world was touched: a press no control kept and no modal owns, off the interface.
  if (!press_kept && press_owner != PressOwner::Modal && !is_panning_mode && !_pointer_over_interface())
    people._end_world_peace();

  if (is_panning_mode && on_world) {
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

  if (first_frame && on_world && is_selecting_npc_to_control) {
    if (const NpcRef npc = _pick_npc_to_control(gx, gy)) {
      _take_control_of(npc);
      mouse_was_pressed = true;
      _claim_press_for_ui();
      return true;
    }
    // Picking nothing, the press closes what is open as any press on the world does.
    hud._close_panels_on_world_press();
  }

  if (people.controlled_npc() || is_selecting_npc_to_control) {
    hud._manage_brush_sound(-1);
  } else if (!is_panning_mode && on_world) {
    ActiveTool active = pick_tool(*this);
    WorldTool* tool = active.get();
    // Painting starts: the paint panel gives way to the stroke.
    if (first_frame && paint.is_paint_tool_active() && engine::ui::control_alive(hud.paint_panel()) && hud.paint_panel()->visible)
      hud.paint_panel()->visible = false;
    hud._manage_brush_sound(tool ? tool->pour_sound() : -1);
    if (tool) {
      const WorldToolContext at{*this, &people, [this](std::string_view cue) { hud._play_action_sound(cue); }, &paint};
      if (first_frame)
        tool->press(at, gx, gy);
      else
        tool->drag(at, gx, gy);
    }
  } else {
    hud._manage_brush_sound(-1);
  }
  mouse_was_pressed = true;
  return false;
}
