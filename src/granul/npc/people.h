#pragma once
// The people: NPC records, their tick and mind, projectiles in flight, in a library that links
// with the world and the engine alone (granul_people). They own their list, ids, spatial grid,
// projectiles and the zombie-presence flag; the rest of the game changes them through the
// operations here and reads them through the queries. What they need of the world is handed in
// at construction; what they tell sound, the picture and the achievements goes through the
// seams (people_seams.h). The controlled NPC's input and view and the people panel are the
// game's and the interface's, reading the people through these operations.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "granul/material.h"
#include "granul/npc/npc_state.h"
#include "granul/npc/people_seams.h"
#include "granul/npc/projectile_state.h"

class World;
namespace engine::io {
class Variant;
}
struct NpcTurn;
struct ForceEvent;
struct PeopleBurstEvent;
struct PeopleRig;

// What the player asks of the controlled NPC on one frame (the game reads the keys and the pad).
struct NpcControl {
  int move = 0;  // -1 left, 1 right, 0 standing
  bool jump = false;
  bool dig_down = false;
  bool act = false;  // the action held: the kind's action runs once it is ready again
};

class People {
 public:
  explicit People(World& world) : world_(world) {}
  People(const People&) = delete;
  People& operator=(const People&) = delete;

  PeopleSound sound;
  PeopleSparks sparks;
  PeopleListeners listeners;
  // What the people feel of the disasters (levels, the funnel's and the wave's columns).
  std::function<NpcSurroundings()> surroundings;
  // How a bomb flies, a rule of whoever dropped it (the game wires the bomber's): one frame of
  // it, true when the bomb is spent. People carry bombs in their list and never step them
  // themselves; with no rule set a bomb is dropped.
  std::function<bool(ProjectileRecord&, double)> bomb_flight;

  // ---- Queries ----
  NpcSurroundings _surroundings() const { return surroundings ? surroundings() : NpcSurroundings{}; }
  const std::vector<NpcRef>& _npcs() const { return state_.active_npcs; }
  const std::vector<ProjectileRecord>& _projectiles() const { return shots_.active_projectiles; }
  int _npc_id_counter() const { return state_._npc_id_counter; }
  int _ai_tick_count() const { return state_._ai_tick_count; }
  // The player-controlled NPC, if any.
  const NpcRef& controlled_npc() const { return state_.controlled_npc; }
  // The team new NPCs get (the people panel's choice).
  int selected_team() const { return state_.selected_team; }
  // Seconds of peace the minds have counted (sleep comes after long peace).
  double world_peace_timer() const { return state_._world_peace_timer; }

  // ---- Under the disasters (npc_disaster_reactions.cpp) ----
  // A quake's jolt to every living NPC.
  void _jolt_npcs(int level);
  // A tornado's gust at (rx, ry): NPCs standing there are spun by (dx, dy) x pull and, unless
  // hit is None, take the damage.
  void _swirl_npcs(int rx, int ry, int dx, int dy, double pull, float damage, NpcHit hit);
  // Whether a living NPC that is no zombie has a body cell in the 2 x 2 box ending at (gx, gy).
  bool _bomb_touches_npc(int gx, int gy);

  // ---- Life (npc_tick.cpp, npc_spatial_hash.cpp, npc_placement.cpp, npc_reset.cpp) ----
  void _process_npcs(double delta);
  // The reset: no NPC, no projectile, nobody under control.
  void _clear_people();
  // A loaded world's NPCs instead of the present ones, and the ids new ones continue from.
  void _replace_people(std::vector<NpcRef> people);
  // A stored world's NPC records (their stored form, npc_record_io.h, as the snapshot's check
  // let them through) instead of the present ones, landing as its cells did: each moved by the
  // offsets (stored cell (x, y) is now (x - dx, y - dy)), dropped when it falls outside the grid,
  // its references and per-place timers cleared.
  void _place_stored_people(const std::vector<engine::io::Variant>& records, int dx, int dy);
  void _continue_npc_ids_from(int counter);
  void _init_npc_spatial_hash();
  void _update_npc_spatial_hash();
  // The player's press: an NPC of the menu's kind at the first free spot round the cell.
  void _place_player_npc(int kind_menu_id, int x, int y);
  // Control of an NPC taken (null: given back). The tick spares a controlled NPC's mind.
  void _set_controlled_npc(NpcRef npc) { state_.controlled_npc = std::move(npc); }
  // One controlled step (npc_control.cpp): the controlled NPC walks, jumps and, a miner, digs
  // as asked, then acts if asked and ready. Nothing without a controlled NPC.
  void _step_controlled_npc(const NpcControl& control, double delta);
  // The controlled NPC's kind's action now: a strike, a thrown block, an arrow, a heal, TNT.
  void _act_controlled_npc();
  // A team chosen for new NPCs (the panel's buttons, a desktop key).
  void _choose_people_team(int team) { state_.selected_team = team; }
  // The pointer acted on the world: the peace the minds counted is over.
  void _end_world_peace() { state_._world_peace_timer = 0.0; }
  void _process_projectiles(double delta);
  // The people's side of world events (npc_world_events.cpp), each under sim_mutex where it
  // writes records: a blast hurts and flings, an eraser's disc kills, a vortex pulls and a
  // repeller pushes, a blast full of people sets new ones down.
  void _blast_npcs(int x, int y, int radius);
  void _kill_npcs_in_disc(int cx, int cy, int radius);
  void _push_npcs_by_force(const ForceEvent& e);
  // The team is handed in: the event's own, else the one the game picks (the people panel's).
  void _spawn_blast_people(const PeopleBurstEvent& e, int team);
  // A note was played: most of the living dance a while; any thread (npc_dance.cpp).
  void _trigger_npc_dance();

  // ---- Projectiles (projectiles.cpp) ----
  // Sets a projectile in flight: arrows, rocks, and the bomber's bombs, which fly by bomb_flight.
  void _launch_projectile(const ProjectileRecord& p) { shots_.active_projectiles.push_back(p); }
  void _shoot_arrow(NpcRecord& npc, const NpcRecord& target);
  // Takes arrows and rocks out of the grid before the step, so the step never moves them.
  void _lift_projectiles();
  void _trigger_rock_impact(int gx, int gy, const ProjectileRecord& p);
  Color _material_color_1(int id, Color fallback) const;

  // ---- War: combat, healing, zombies, miners (npc_combat.cpp, npc_zombies.cpp, npc_miners.cpp) ----
  void _attack_npc(NpcRecord& attacker, NpcRecord& victim);
  void _convert_to_zombie(NpcRecord& npc);
  void _zombie_tank_throw(NpcTurn& t, const NpcRecord& target);

  // ---- Model, placement, sprites, queries (npc_placement.cpp, npc_queries.cpp, npc_spawn.cpp,
  // npc_sprite.cpp, npc_nearby.h) ----
  // Candidates near a point from the spatial grid, in bucket order; callers test distances.
  std::vector<NpcRef> _get_nearby_npcs(double px, double py, double radius) const;
  // The same candidates without building a list; fn returns true to stop.
  template <class Fn>
  void _for_each_nearby_npc(double px, double py, double radius, Fn&& fn) const;
  NpcRef _spawn_explosion_npc(int x, int y, int team = 0);
  static bool _is_zombie(const NpcRecord& npc);
  bool _has_active_zombies() const { return state_._cached_has_zombies; }
  // Recomputed first thing every frame.
  void _update_zombie_presence();
  static bool _is_ally(const NpcRecord& me, const NpcRecord& other, bool has_zombies);
  NpcRef _find_closest_enemy(const NpcRecord& me, double radar_range) const;
  bool _can_npc_fit(int gx, int gy, const NpcRecord* moving_npc = nullptr) const;
  void _set_npc_emoji(NpcRecord& npc, std::string_view emoji_text, double duration = 2.0);
  // Paints the sprite; with override_mat 0, erases it.
  void _draw_npc_pixels(NpcRecord& npc, int override_mat = -1);
  // A record of a kind at a cell with the creation values of a player placement.
  NpcRef _make_player_npc(int kind_menu_id, int x, int y);
  // Milliseconds since the program started, the clock of bubbles and dances.
  std::int64_t _npc_clock_msec() const;

  // ---- The tick (npc_tick.cpp, npc_mind.cpp, npc_movement.cpp) ----
  bool _check_npc_environment_damage(NpcRecord& npc);
  void _npc_choose_bubble(NpcRecord& npc, bool winning, bool losing);
  void _npc_move(NpcTurn& t);
  void _run_miner_rules(NpcTurn& t);

 private:
  // Scenes set by hand (tests, benchmarks, the pictures tool) reach the state through it.
  friend struct PeopleRig;

  // ---- The tick's parts, run from _process_npcs and _process_projectiles ----
  // The tank's block: the first one near it, cleared with a puff of its colour; water without one.
  int _tear_out_block(int px, int py);
  void _miner_dig(NpcRecord& npc, bool dig_down = false);
  // Pitch of an NPC's voice: zombies each have their own, everyone else speaks at 1.0.
  static double _npc_voice_pitch(const NpcRecord& npc);
  // Whether a cell lies in an NPC's body box.
  static bool _npc_body_contains(const NpcRecord& npc, int x, int y);
  void _lift_projectile(ProjectileRecord& p);
  void _draw_projectile(ProjectileRecord& p, int gx, int gy);
  NpcRef _projectile_victim(const ProjectileRecord& p, int gx, int gy) const;
  bool _projectile_blocked(const ProjectileRecord& p, int gx, int gy) const;
  // Enemies of a projectile's team: team -1 hits the living; others hit zombies while any walk.
  static bool _is_projectile_enemy(int team, const NpcRecord& npc, bool zombies);
  // A new direction now and then for an NPC without a target: right, left or standing.
  void _npc_wander(NpcRecord& npc, float p_standing, float p_walking, float right_below, float left_below);
  void _npc_shed_tear(const NpcTurn& t);
  void _run_zombie_kind_rules(NpcTurn& t, bool tank);
  void _npc_take_turn(const NpcRef& npc, int winning_team, bool dominance, bool& died);
  void _npc_mind(NpcTurn& t);
  void _npc_mind_lying(NpcTurn& t);
  void _npc_mind_chat(NpcTurn& t);
  void _npc_mind_leadership(NpcTurn& t);
  void _npc_mind_celebration_fuse(NpcTurn& t);
  void _npc_mind_dance(NpcTurn& t);
  void _npc_mind_contagion(NpcTurn& t);
  void _npc_acquire_target(NpcTurn& t);
  void _npc_mind_disasters(NpcTurn& t);
  void _npc_mind_moods(NpcTurn& t);
  void _npc_mind_morale(NpcTurn& t);
  void _npc_start_celebration(NpcRecord& npc, double fw_timer);
  void _npc_celebration_fireworks(NpcRecord& npc, int x, int y);
  // The column of the tsunami's wave while one runs.
  bool _npc_tsunami_wave_x(double& wave_x) const;
  void _npc_physics_step(NpcTurn& t);
  void _npc_walk_step(NpcTurn& t);
  bool _npc_bumps_ally(const NpcTurn& t, int column) const;
  // Kind rules, run from the turn (npc_combat.cpp, npc_zombies.cpp, npc_miners.cpp).
  void _run_medic_rules(NpcTurn& t);
  void _run_fighter_rules(NpcTurn& t);
  void _run_zombie_tank_rules(NpcTurn& t);
  void _run_zombie_rules(NpcTurn& t);
  // The infection roll of a bitten or acid-burnt NPC.
  void _roll_zombie_infection(NpcRecord& npc);

  void _play_action_sound(std::string_view action, double min_interval = 0.08, double volume_boost = 0.0,
                          double pitch_scale = 1.0) {
    if (sound.cue) sound.cue(action, min_interval, volume_boost, pitch_scale);
  }
  void _add_spark(float px, float py, float p_vx, float p_vy, Color p_color, float p_life) {
    if (sparks.add) sparks.add(px, py, p_vx, p_vy, p_color, p_life);
  }
  void _launch_firework(int x, int y) {
    if (sparks.launch_firework) sparks.launch_firework(x, y);
  }
  void _explode_firework(int x, int y, Color color) {
    if (sparks.burst_firework) sparks.burst_firework(x, y, color);
  }
  void _unlock_achievement(const std::string& id) {
    if (listeners.unlock) listeners.unlock(id);
  }

  World& world_;
  NpcState state_;
  ProjectileState shots_;
};

#include "granul/npc/npc_nearby.h"
