#pragma once
// What the picture reads of the rest of the game and asks of it. The game implements the view
// and fills the hooks (game/render_wiring.cpp); the picture never names the other parts.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/gfx/canvas.h"
#include "engine/gfx/image.h"
#include "engine/text/font.h"
#include "granul/npc/npc_ref.h"

struct ProjectileRecord;

// The tornado's look in the render shader.
struct TornadoLook {
  float x = 0.0f;
  float ground_y = 0.0f;
  float intensity = 0.0f;
};

class RenderView {
 public:
  virtual ~RenderView() = default;
  // The world is put together: the overlay draws nothing before.
  virtual bool grid_ready() const = 0;
  // Where the textures and the shader are made.
  virtual engine::Canvas& canvas() = 0;
  // The paint's background layer (grid-sized once made) and whether the paint tool is taken up
  // (the element paint is uploaded every frame meanwhile).
  virtual const engine::Image& paint_background() const = 0;
  virtual bool paint_tool_active() const = 0;
  // Whether a redraw of the background was asked for since the last question; the request is
  // taken with the answer.
  virtual bool take_background_redraw() = 0;
  virtual TornadoLook tornado() const = 0;
  // The overlay's music grid shows.
  virtual bool music_active() const = 0;
  // The interface's font and scale, for the emoji over the people.
  virtual std::shared_ptr<engine::Font> font() = 0;
  virtual double ui_scale() const = 0;
  // The people's records and the projectiles in flight, read in place by the overlay (their
  // emoji and the bomber's bombs).
  virtual const std::vector<NpcRef>& npcs() const = 0;
  virtual const std::vector<ProjectileRecord>& projectiles() const = 0;
};

// Each does nothing until the game fills it, so a bare picture runs without a game.
struct RenderHooks {
  // A rocket's launch and burst; any thread (under sim_mutex).
  std::function<void(std::string_view action)> cue = [](std::string_view) {};
  // Each frame of the rockets' update: whether any rocket is rising (the ascent loop plays).
  std::function<void(bool rising)> rockets_rising = [](bool) {};
  // The bomber's plane in the overlay, at g pixels a cell.
  std::function<void(engine::Canvas& canvas, float g)> draw_bomber = [](engine::Canvas&, float) {};
};
