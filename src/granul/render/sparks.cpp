// Rockets and short-lived visual sparks. They live in cell coordinates outside the grid, never
// touch cells (a launch clears its own cell) and are burnt into the frame image each frame.
#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "granul/render/render.h"
#include "granul/sim/random_picks.h"
#include "granul/sim/world.h"

namespace {
constexpr float SPARK_GRAVITY = 30.0f;   // cells per second squared, downward
constexpr float SPARK_FADE = 1.3f;       // life lost per second
constexpr float ROCKET_SPEED = 125.0f;   // cells per second, upward
constexpr float ROCKET_CEILING = 15.0f;  // rockets burst at the latest on this row
constexpr float TRAIL_CHANCE = 0.6f;
constexpr std::array<std::uint32_t, 5> ROCKET_COLORS = {0x00FFFF, 0xFF00FF, 0x00FF00, 0xFFFF00, 0xFFFFFF};
constexpr std::array<std::uint32_t, 4> TRAIL_COLORS = {0xBEBEBE, 0xFFFF00, 0xFFFFFF, 0xFFD700};

// The table cursor this thread draws through: a pass task's own while one runs (a blast's
// fireworks burst inside a worker), else the shared one.
std::uint32_t lut_cursor(const World& g) {
  if (const std::uint32_t* own = World::_task_lut_cursor) return *own & (LUT_SIZE - 1);
  return g._lut_state.load(std::memory_order_relaxed) & (LUT_SIZE - 1);
}

void set_lut_cursor(World& g, std::uint32_t at) {
  if (std::uint32_t* own = World::_task_lut_cursor)
    *own = at & (LUT_SIZE - 1);
  else
    g._lut_state.store(at & (LUT_SIZE - 1), std::memory_order_relaxed);
}
}  // namespace

Render::Render(World& world) : world_(world) {}

void Render::_connect(std::unique_ptr<RenderView> view, RenderHooks hooks) {
  view_ = std::move(view);
  hooks_ = std::move(hooks);
}

void Render::_clear_rockets() {
  std::lock_guard lock(world_.sim_mutex);
  state_.active_fireworks.clear();
}

void Render::_reset_visual_sparks() {
  std::lock_guard lock(world_.sim_mutex);
  state_.vs_x.assign(MAX_VISUAL_SPARKS, 0.0f);
  state_.vs_y.assign(MAX_VISUAL_SPARKS, 0.0f);
  state_.vs_vx.assign(MAX_VISUAL_SPARKS, 0.0f);
  state_.vs_vy.assign(MAX_VISUAL_SPARKS, 0.0f);
  state_.vs_life.assign(MAX_VISUAL_SPARKS, 0.0f);
  state_.vs_color.assign(MAX_VISUAL_SPARKS, Color{});
  state_.vs_literal.assign(MAX_VISUAL_SPARKS, literal_colour(Color{}));
  state_.vs_ptr = 0;
}

void Render::_add_spark(float px, float py, float p_vx, float p_vy, Color p_color, float p_life) {
  std::lock_guard lock(world_.sim_mutex);
  if (state_.vs_life.size() != MAX_VISUAL_SPARKS) _reset_visual_sparks();  // a world stepped without start-up
  const auto i = static_cast<std::size_t>(state_.vs_ptr);
  state_.vs_x[i] = px;
  state_.vs_y[i] = py;
  state_.vs_vx[i] = p_vx;
  state_.vs_vy[i] = p_vy;
  state_.vs_color[i] = p_color;
  state_.vs_literal[i] = literal_colour(p_color);
  state_.vs_life[i] = p_life;
  state_.vs_ptr = (state_.vs_ptr + 1) % MAX_VISUAL_SPARKS;
  state_._sparks_ever_added.store(true, std::memory_order_relaxed);
}

void Render::_launch_firework(int x, int y) {
  std::lock_guard lock(world_.sim_mutex);
  world_._set_cell(x, y, 0);
  hooks_.cue("firework_launch");
  FireworkRocket r;
  r.x = static_cast<float>(x);
  r.y = static_cast<float>(y);
  r.target_y = static_cast<float>(std::max(15.0, y - world_._get_lut_rand_range(60.0, 250.0)));
  r.color = Color::hex(ROCKET_COLORS[random_below(world_.rng, ROCKET_COLORS.size())]);
  state_.active_fireworks.push_back(r);
}

void Render::_explode_firework(int ex, int ey, Color color) {
  std::lock_guard lock(world_.sim_mutex);
  hooks_.cue("firework_burst");
  const double size = world_._get_lut_rand_range(0.4, 0.9);
  const int count = static_cast<int>(100.0 * size);
  const bool black = color.r == 0.0f && color.g == 0.0f && color.b == 0.0f;
  const Color spark = black ? Color::hex(0xFFFFFF) : color;
  // Consecutive table entries instead of one draw per spark.
  const std::uint32_t p = lut_cursor(world_);
  for (int i = 0; i < count; ++i) {
    const std::size_t k = (p + static_cast<std::uint32_t>(i)) & (LUT_SIZE - 1);
    const float speed = static_cast<float>((20.0 + 40.0 * world_.random_lut[(k + 500) & (LUT_SIZE - 1)]) * size);
    const float life = 1.0f + 0.8f * world_.random_lut[(k + 1000) & (LUT_SIZE - 1)];
    _add_spark(static_cast<float>(ex), static_cast<float>(ey), world_.cos_lut[k] * speed, world_.sin_lut[k] * speed,
               spark, life);
  }
  set_lut_cursor(world_, p + static_cast<std::uint32_t>(count));
}

void Render::_update_active_fireworks(double delta) {
  std::lock_guard lock(world_.sim_mutex);
  hooks_.rockets_rising(!state_.active_fireworks.empty());
  const float d = static_cast<float>(delta);
  std::vector<std::size_t> burst;
  // Bursts add sparks but never rockets, so the list is stable while we walk it; burst rockets
  // leave it once all are processed.
  for (std::size_t i = 0; i < state_.active_fireworks.size(); ++i) {
    FireworkRocket& r = state_.active_fireworks[i];
    r.y -= ROCKET_SPEED * d;
    if (world_._get_lut_rand() < TRAIL_CHANCE) {
      const std::uint32_t p = lut_cursor(world_);
      const float u1 = world_.random_lut[(p + 1) & (LUT_SIZE - 1)];
      const float u2 = world_.random_lut[(p + 2) & (LUT_SIZE - 1)];
      const float u3 = world_.random_lut[(p + 3) & (LUT_SIZE - 1)];
      // The product in double: in float it rounds up to the next whole number now and then.
      const auto shade = static_cast<std::size_t>(static_cast<std::int64_t>(static_cast<double>(u2) * 1000000.0) % 4);
      _add_spark(r.x - 1.2f + 2.4f * u1, r.y + 1.0f, (u1 - 0.5f) * 20.0f, 20.0f + 30.0f * u2,
                 Color::hex(TRAIL_COLORS[shade]), 0.2f + 0.4f * u3);
      set_lut_cursor(world_, p + 4);
    }
    if (r.y <= r.target_y || r.y < ROCKET_CEILING) {
      _explode_firework(static_cast<int>(r.x), static_cast<int>(r.y), r.color);
      burst.push_back(i);
    }
  }
  for (auto it = burst.rbegin(); it != burst.rend(); ++it)
    state_.active_fireworks.erase(state_.active_fireworks.begin() + static_cast<std::ptrdiff_t>(*it));
}

void Render::_update_visual_sparks(double delta) {
  std::lock_guard lock(world_.sim_mutex);
  const float d = static_cast<float>(delta);
  for (std::size_t i = 0; i < state_.vs_life.size(); ++i) {
    if (!(state_.vs_life[i] > 0.0f)) continue;
    state_.vs_x[i] += state_.vs_vx[i] * d;
    state_.vs_y[i] += state_.vs_vy[i] * d;
    state_.vs_vy[i] += SPARK_GRAVITY * d;
    state_.vs_life[i] -= SPARK_FADE * d;
  }
}
