// The parts subscribe to what the world tells them. The world's rules name none of them: a
// blast, an erased disc or a note is raised, and the subscriptions here decide who hears it.
#include "engine/audio/audio_engine.h"
#include "engine/platform/platform.h"
#include "granul/disasters/disaster_tables.h"
#include "granul/disasters/disasters.h"
#include "granul/granul_grid.h"
#include "granul/history/history.h"
#include "granul/hud/hud.h"
#include "granul/lab/lab.h"
#include "granul/music/music.h"
#include "granul/npc/people.h"
#include "granul/onboarding/onboarding.h"
#include "granul/paint/paint.h"
#include "granul/persistence/saves.h"
#include "granul/progress/progress.h"
#include "granul/render/render.h"
#include "granul/share/share.h"

// Builds the game's parts and joins them, so that a part reaches another through a callable set
// here and not by naming it. The constructor makes each part on the heap, binds a reference to it,
// and then runs the wiring functions. Two kinds of link result: hooks, which a part calls directly
// and which may return an answer, and subscriptions on world_events, whose posted events wait for
// _drain_world_events. The closures capture this, so the grid has to stay at one address. Members
// initialize in the header's declaration order: hud_part must stay declared after people,
// disasters and progress, which its constructor takes.
GranulGrid::GranulGrid(engine::FrameClock& clock, engine::WorkerPool& pool)
    : World(clock, pool),
      progress_part(std::make_unique<Progress>(main_thread_queue)),
      progress(*progress_part),
      render_part(std::make_unique<Render>(*this)),
      render(*render_part),
      paint_part(std::make_unique<Paint>(*this)),
      paint(*paint_part),
      disasters_part(std::make_unique<Disasters>(*this)),
      disasters(*disasters_part),
      people_part(std::make_unique<People>(*this)),
      people(*people_part),
      onboarding_part(std::make_unique<Onboarding>()),
      onboarding(*onboarding_part),
      saves_part(_make_saves()),
      saves(*saves_part),
      share_part(_make_share()),
      share(*share_part),
      lab_part(std::make_unique<Lab>(*this)),
      lab(*lab_part),
      music_part(std::make_unique<Music>(*this, main_thread_queue)),
      music(*music_part),

      hud_part(std::make_unique<Hud>(*this, people, disasters, progress, main_thread_queue)),
      hud(*hud_part),
      history_part(std::make_unique<History>(*this)),
      history(*history_part) {
  // The initializers have run by now, so the calls below may use any part through its reference.
  rain_source = disasters._rain_level_source();
  _wire_music();
  _wire_people();
  _wire_disasters();
  _subscribe_to_world_events();
  _connect_progress();
  _wire_paint();
  _connect_onboarding();
  _connect_lab();
  _connect_interface();
  _connect_history();
  _connect_render();
}

void GranulGrid::_wire_people() {
  // A bomb in the people's list flies by the bomber's rule.
  people.bomb_flight = [this](ProjectileRecord& p, double delta) {
    // The bomber's rule steps its own bomb type, so the flight fields travel through a temporary
    // copy.
    BomberBomb bomb{p.x, p.y, p.vx, p.vy, p.life, p.explosion_radius};
    const bool spent = disasters._step_bomber_bomb(bomb, delta);
    // Copied back even when the bomb is spent, so the record holds the last step's position. The
    // explosion radius is not copied back: a change made to it by the step would be lost.
    p.x = bomb.x, p.y = bomb.y, p.vx = bomb.vx, p.vy = bomb.vy, p.life = bomb.life;
    return spent;
  };
  // What the people feel of the disasters: their minds and the arcade's choice read this, never
  // the disasters themselves.
  people.surroundings = [this] {
    // Filled anew on each call and returned by value, so the reader holds the levels of that
    // moment. The two x positions are copied whatever the intensities are.
    NpcSurroundings s;
    s.rain = disasters.current_weather();
    s.acid_rain = disasters.acid_rain_intensity();
    s.quake = disasters.earthquake_intensity();
    s.tornado = disasters.tornado_intensity();
    s.tsunami = disasters.tsunami_intensity();
    s.bomber = disasters.bombardero_intensity();
    s.tornado_x = disasters.tornado_x();
    s.wave_x = disasters.tsunami_wave_x();
    return s;
  };
  people.sound.cue = [this](std::string_view action, double min_interval, double volume_boost, double pitch_scale) {
    hud._play_action_sound(action, min_interval, volume_boost, pitch_scale);
  };
  people.sparks.add = [this](float x, float y, float vx, float vy, Color color, float life) {
    render._add_spark(x, y, vx, vy, color, life);
  };
  people.sparks.launch_firework = [this](int x, int y) { render._launch_firework(x, y); };
  people.sparks.burst_firework = [this](int x, int y, Color color) { render._explode_firework(x, y, color); };
  people.listeners.unlock = [this](const std::string& id) { progress._unlock_achievement(id); };
  // The source is chosen on each call: the audio engine's ticks while there is one, the platform's
  // otherwise.
  people.listeners.clock_msec = [this] { return hud.audio() ? hud.audio()->ticks_msec() : engine::platform::ticks_msec(); };
}

void GranulGrid::_wire_disasters() {
  // People: what the disasters do to them, by the people's own operations.
  disasters.people.jolt = [this](int level) { people._jolt_npcs(level); };
  disasters.people.swirl = [this](const TornadoGust& g) {
    // Indexed by the gust's element, in step with TORNADO_PEOPLE_DAMAGE: a new element needs an
    // entry in both tables and a wider clamp.
    static constexpr NpcHit HIT_TYPE[4] = {NpcHit::None, NpcHit::Fire, NpcHit::Acid, NpcHit::Electric};
    // Clamped before the cast, since a negative int would become a huge index. An element of -1
    // gives 0 (None), and 7 gives 3 (Electric).
    const auto element = static_cast<std::size_t>(std::clamp(g.element, 0, 3));
    people._swirl_npcs(g.x, g.y, g.dx, g.dy, g.pull, disaster::TORNADO_PEOPLE_DAMAGE[element], HIT_TYPE[element]);
  };
  disasters.people.launch_bomb = [this](const BomberBomb& b) {
    // The reverse of the copy in people.bomb_flight: once launched, the bomb is a record in the
    // people's list, and that hook hands it back to the bomber's rule. Fields not set here keep
    // the record's defaults.
    ProjectileRecord bomb;
    bomb.type = ProjectileKind::BomberBomb;
    bomb.x = b.x;
    bomb.y = b.y;
    bomb.vx = b.vx;
    bomb.vy = b.vy;
    bomb.team = -1;
    bomb.life = b.life;
    bomb.explosion_radius = b.explosion_radius;
    people._launch_projectile(bomb);
  };
  disasters.people.bomb_touches = [this](int x, int y) { return people._bomb_touches_npc(x, y); };
  // Sound: the loops live with the audio.
  auto player = [this](DisasterLoop loop) -> engine::SoundPlayer* {
    // The player is looked up at each call, so the hooks below hold no pointer from construction
    // time.
    switch (loop) {
      case DisasterLoop::Weather: return hud.weather_player();
      case DisasterLoop::Quake: return hud.quake_player();
      case DisasterLoop::Tornado: return hud.tornado_player();
      case DisasterLoop::Tsunami: return hud.tsunami_player();
      case DisasterLoop::Bomber: return hud.bombardero_player();
    }
    // Reached only by a value outside the five loops.
    return nullptr;
  };
  disasters.sound.cue = [this](std::string_view action, double min_interval) {
    hud._play_action_sound(action, min_interval);
  };
  // The lookup is captured by value: it is a local of this function, and a reference to it would
  // dangle once the wiring returns.
  disasters.sound.loop = [this, player](DisasterLoop loop, std::string_view key) {
    hud._manage_looping_player(player(loop), key);
  };
  disasters.sound.stop_loop = [this, player](DisasterLoop loop) { hud._stop_looping_player(player(loop)); };
  disasters.sound.loop_volume = [player](DisasterLoop loop, float db) {
    // Without a player the volume change is dropped.
    if (engine::SoundPlayer* p = player(loop)) p->set_volume_db(db);
  };
  // The interface, the achievements and the picture.
  disasters.listeners.levels_changed = [this] { hud._update_menu_highlights(); };
  disasters.listeners.tornado_seen = [this](int kind) { progress._record_tornado_discovery(kind); };
  disasters.listeners.shake = [this](float x, float y) { render._offset_display(x, y); };
}

// Defined here because the header only forward-declares the parts, and unique_ptr needs their
// complete types to delete them. The parts go in reverse order of declaration, history first and
// progress last.
GranulGrid::~GranulGrid() = default;

// world_events comes from a base class and so outlives the parts these handlers use: no event may
// be delivered once the grid's destruction has begun.
void GranulGrid::_subscribe_to_world_events() {
  // People.
  world_events.subscribe<BlastEvent>([this](const BlastEvent& e) { people._blast_npcs(e.x, e.y, e.radius); });
  world_events.subscribe<CellsErasedEvent>(
      [this](const CellsErasedEvent& e) { people._kill_npcs_in_disc(e.x, e.y, e.radius); });
  world_events.subscribe<ForceEvent>([this](const ForceEvent& e) { people._push_npcs_by_force(e); });
  // A blast that holds no team of its own sets down people of the team the panel gives.
  world_events.subscribe<PeopleBurstEvent>([this](const PeopleBurstEvent& e) {
    // The test asks whether a team is present, not whether it is nonzero, so a burst with team 0
    // keeps 0. The panel's team is read at delivery, not when the burst was raised.
    people._spawn_blast_people(e, e.team ? *e.team : hud._people_panel_team());
  });
  // Disasters.
  world_events.subscribe<QuakeEvent>([this](const QuakeEvent& e) { disasters._shake_from_blast(e); });
  // The picture's sparks and rockets.
  world_events.subscribe<SparkEvent>(
      [this](const SparkEvent& e) { render._add_spark(e.x, e.y, e.vx, e.vy, e.color, e.life); });
  world_events.subscribe<FireworkEvent>([this](const FireworkEvent& e) {
    // Only a burst carries its colour on; a launch passes just the position.
    if (e.burst)
      render._explode_firework(e.x, e.y, e.color);
    else
      render._launch_firework(e.x, e.y);
  });
  // Music (the note also sets people dancing, so it is heard where it is played) and sound.
  world_events.subscribe<NoteEvent>([this](const NoteEvent& e) { music._play_block_note(e.block); });
  world_events.subscribe<SoundCueEvent>(
      [this](const SoundCueEvent& e) { hud._play_action_sound(e.action, e.min_interval, e.volume_boost); });
  world_events.subscribe<AmbienceEvent>([this](const AmbienceEvent& e) {
    // The event states how things are, not what changed: both flags are acted on each time,
    // independently. With the volcano active and no fire, the volcano's loop is kept going and the
    // fire's is stopped.
    if (e.volcano_active)
      hud._manage_looping_player(hud.volcano_loop_player(), "volcan_active");
    else
      hud._stop_looping_player(hud.volcano_loop_player());
    if (e.fire_active)
      hud._manage_looping_player(hud.fire_loop_player(), "burn_loop");
    else
      hud._stop_looping_player(hud.fire_loop_player());
  });
}
