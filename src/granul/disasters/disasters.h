#pragma once
// The disasters: weather, earthquake, tornado, tsunami and bomber, in a library that links with
// the world and the engine alone (granul_disasters). They own their levels, timers and pictures;
// the rest of the game starts and stops them through the operations here and reads them
// through the queries. What they need of the world is handed in at construction; what they
// tell or ask of people, sound and the interface goes through the seams (disaster_seams.h).
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/gfx/canvas.h"
#include "granul/disasters/bomber_state.h"
#include "granul/disasters/disaster_seams.h"
#include "granul/disasters/disaster_state.h"
#include "granul/disasters/tornado_state.h"

namespace engine {
class Node;
}
class World;
struct QuakeEvent;
struct DisastersRig;

class Disasters {
 public:
  explicit Disasters(World& world) : world_(world) {}
  Disasters(const Disasters&) = delete;
  Disasters& operator=(const Disasters&) = delete;

  DisasterSound sound;
  DisasterPeople people;
  DisasterListeners listeners;

  // ---- Starting and stopping ----
  void _set_weather(int level) { levels_.current_weather = level; }
  void _set_acid_rain(int level) { levels_.acid_rain_intensity = level; }
  void _start_earthquake(int level);
  // A blast that shakes the ground (world event, raised on a worker inside the step).
  void _shake_from_blast(const QuakeEvent& e);
  void _start_tornado(int level);
  void _start_tsunami(int level);
  // The plane sets out at this level (1-3) from a random side.
  void _start_bombardero(int level);
  void _stop_bombardero();
  // Every level and timer to zero, the loops stopped.
  void _reset_all_disasters();

  // ---- The frame: weather, earthquake, tornado, tsunami, bomber, in this order ----
  void _process(double delta);
  void _process_weather();
  void _process_earthquake(double delta);
  void _process_tornado(double delta);
  void _process_tsunami(double delta);
  void _process_bombardero(double delta);

  // ---- Parts of the frame, callable on their own ----
  void _strike_lightning();
  void _sprout_rain_grass();
  void _shuffle_quake_cells(int level);
  // Row of the top of the lowest solid stretch in a column; the grid's bottom row when none.
  int _find_tornado_ground(int column) const;
  void _update_tornado_element(double delta);
  // The frame's samples of the swirl, each the funnel swallowing, charging or carrying one cell.
  void _swirl_tornado_points(int samples);
  void _place_tornado_visual();
  void _spawn_bomber_bomb(double x, double y);
  // One frame of a falling bomb: true when it is spent (burst, left the playfield or too old).
  bool _step_bomber_bomb(BomberBomb& bomb, double delta);

  // ---- Pictures ----
  // Start-up: the funnel's shader and stand-in texture, and its node under the world's node,
  // clipped to `display` (the picture's rectangle, kept by whoever draws the cells).
  void _create_tornado_visual(engine::Canvas& canvas, engine::Node* world_node, const engine::Rect* display);
  void _draw_tornado_visual(engine::Canvas& canvas);
  // The plane's picture on this canvas, kept for a later start when it could not be made now.
  void _load_bomber_sprite(engine::Canvas& canvas);
  // The plane over the world, g pixels a cell; nothing while it is not flying.
  void _draw_bomber(engine::Canvas& canvas, float g) const;

  // ---- Queries ----
  // The rain level as the world reads it (World::rain_source).
  const int* _rain_level_source() const { return &levels_.current_weather; }
  int current_weather() const { return levels_.current_weather; }
  int acid_rain_intensity() const { return levels_.acid_rain_intensity; }
  int earthquake_intensity() const { return levels_.earthquake_intensity; }
  double earthquake_timer() const { return levels_.earthquake_timer; }
  int tsunami_intensity() const { return levels_.tsunami_intensity; }
  double tsunami_timer() const { return levels_.tsunami_timer; }
  float tsunami_wave_x() const { return levels_.tsunami_wave_x; }
  int lava_rain_intensity() const { return levels_.lava_rain_intensity; }
  int met_storm_intensity() const { return levels_.met_storm_intensity; }
  int black_hole_intensity() const { return levels_.black_hole_intensity; }
  int sinkhole_intensity() const { return levels_.sinkhole_intensity; }
  int sand_storm_intensity() const { return levels_.sand_storm_intensity; }

  int tornado_intensity() const { return tornado_.tornado_intensity; }
  double tornado_timer() const { return tornado_.tornado_timer; }
  float tornado_x() const { return tornado_.tornado_x; }
  float tornado_target_x() const { return tornado_.tornado_target_x; }
  float tornado_ground_y() const { return tornado_.tornado_ground_y; }
  int tornado_element() const { return tornado_.tornado_element; }
  double tornado_element_timer() const { return tornado_.tornado_element_timer; }
  double tornado_absorb_fire() const { return tornado_.tornado_absorb_fire; }
  double tornado_absorb_acid() const { return tornado_.tornado_absorb_acid; }
  double tornado_absorb_elec() const { return tornado_.tornado_absorb_elec; }
  bool tornado_visual_visible() const { return tornado_.tornado_visual_visible; }
  const engine::Rect& tornado_visual_rect() const { return tornado_.tornado_visual_rect; }
  const engine::ShaderMaterial& tornado_material() const { return tornado_.tornado_material; }

  int bombardero_intensity() const { return bomber_.bombardero_intensity; }
  float bombardero_x() const { return bomber_.bombardero_x; }
  float bombardero_y() const { return bomber_.bombardero_y; }
  float bombardero_dir() const { return bomber_.bombardero_dir; }
  float bombardero_speed() const { return bomber_.bombardero_speed; }
  float bombardero_drop_prob() const { return bomber_.bombardero_drop_prob; }
  const std::vector<float>& bombardero_pending_checks() const { return bomber_.bombardero_pending_checks; }
  const engine::Texture* bomber_sprite() const { return bomber_.bomber_sprite.get(); }

 private:
  // Scenes set by hand (tests, benchmarks, the pictures tool) reach the state through it.
  friend struct DisastersRig;

  // A random column or row from one table draw; a draw of 1.0 still lands inside the grid.
  int _lut_column();
  int _lut_row();
  void _levels_changed() {
    if (listeners.levels_changed) listeners.levels_changed();
  }
  void _tornado_seen(int kind) {
    if (listeners.tornado_seen) listeners.tornado_seen(kind);
  }
  void _cue(std::string_view action, double min_interval = 0.08) {
    if (sound.cue) sound.cue(action, min_interval);
  }
  void _loop(DisasterLoop which, std::string_view key) {
    if (sound.loop) sound.loop(which, key);
  }
  void _stop_loop(DisasterLoop which) {
    if (sound.stop_loop) sound.stop_loop(which);
  }

  World& world_;
  const engine::Rect* display_ = nullptr;
  engine::Canvas* canvas_ = nullptr;
  DisasterState levels_;
  TornadoState tornado_;
  BomberState bomber_;
  // The swirl's radius and the band its samples fall in, by row (kept for its storage).
  struct SwirlRow {
    double radius, band;
  };
  std::vector<SwirlRow> swirl_rows_;
  std::vector<int> swirl_pick_rows_;  // a sample's row, by its first table number (this frame's)
  // What the quake's swaps make of each table number, kept while the table, the grid and the
  // level stay the same: a pick's column and the next number's row, and a number's reach.
  struct QuakePicks {
    std::vector<float> lut;  // the table they were worked out from
    int grid_width = 0, grid_height = 0, level = 0;
    struct Pick {
      std::int32_t column, row;  // column of number j, row of number j + 1
    };
    std::vector<Pick> picks;
    std::vector<std::int8_t> reach;  // a target's offset along either axis, by number
  };
  QuakePicks quake_picks_;
  const QuakePicks& _quake_picks(int level);
};
