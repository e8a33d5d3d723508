// The parts subscribe to what the world tells them. The world's rules name none of them: a
// blast, an erased disc or a note is raised, and the subscriptions here decide who hears it.
#include "granul/granul_grid.h"

GranulGrid::GranulGrid(engine::FrameClock& clock, engine::WorkerPool& pool) : World(clock, pool) {
  rain_source = &current_weather;
  bomb_flight = [this](ProjectileRecord& bomb, double delta) { return _step_bomber_bomb(bomb, delta); };
  _subscribe_to_world_events();
  _connect_progress();
}

GranulGrid::~GranulGrid() = default;

void GranulGrid::_subscribe_to_world_events() {
  // People.
  world_events.subscribe<BlastEvent>([this](const BlastEvent& e) { _blast_npcs(e.x, e.y, e.radius); });
  world_events.subscribe<CellsErasedEvent>(
      [this](const CellsErasedEvent& e) { _kill_npcs_in_disc(e.x, e.y, e.radius); });
  world_events.subscribe<ForceEvent>([this](const ForceEvent& e) { _push_npcs_by_force(e); });
  // A blast that holds no team of its own sets down people of the team the panel gives.
  world_events.subscribe<PeopleBurstEvent>(
      [this](const PeopleBurstEvent& e) { _spawn_blast_people(e, e.team ? *e.team : _people_panel_team()); });
  // Disasters.
  world_events.subscribe<QuakeEvent>([this](const QuakeEvent& e) { _shake_from_blast(e); });
  // The picture's sparks and rockets.
  world_events.subscribe<SparkEvent>(
      [this](const SparkEvent& e) { _add_spark(e.x, e.y, e.vx, e.vy, e.color, e.life); });
  world_events.subscribe<FireworkEvent>([this](const FireworkEvent& e) {
    if (e.burst)
      _explode_firework(e.x, e.y, e.color);
    else
      _launch_firework(e.x, e.y);
  });
  // Music (the note also sets people dancing, so it is heard where it is played) and sound.
  world_events.subscribe<NoteEvent>([this](const NoteEvent& e) { _play_music_note(e.instrument, e.note); });
  world_events.subscribe<SoundCueEvent>(
      [this](const SoundCueEvent& e) { _play_action_sound(e.action, e.min_interval, e.volume_boost); });
  world_events.subscribe<AmbienceEvent>([this](const AmbienceEvent& e) {
    if (e.volcano_active)
      _manage_looping_player(volcano_loop_player, "volcan_active");
    else
      _stop_looping_player(volcano_loop_player);
    if (e.fire_active)
      _manage_looping_player(fire_loop_player, "burn_loop");
    else
      _stop_looping_player(fire_loop_player);
  });
}
