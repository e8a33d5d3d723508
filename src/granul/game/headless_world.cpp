/*
 * Runs a world without a window in one of two forms. A full start-up builds the main scene in a
 * headless app, and step() runs whole app frames. Otherwise the constructor sets up a grid by
 * itself, and step() repeats the simulation part of a frame. In both forms grid_ points at the
 * world in use.
 */
#include "granul/game/headless_world.h"

#include "engine/core/app.h"
#include "granul/game/granul_main.h"
#include "granul/hud/hud.h"
#include "granul/music/music.h"
#include "granul/npc/people.h"

HeadlessWorld::HeadlessWorld(const WorldOptions& options)
    : pool_(options.threads), audio_(engine::AudioEngine::open_headless()) {
  if (options.full_startup) {
    engine::AppOptions ao;
    ao.headless = true;
    ao.headless_width = options.screen_width;
    ao.headless_height = options.screen_height;
    app_ = std::make_unique<engine::App>(ao);
    app_->start();
    SceneOptions so;
    so.pool = &pool_;
    so.audio = audio_.get();
    so.seeded = true;
    so.seed = options.seed;
    // Captured by value, since the app keeps the factory after this constructor's local is gone.
    app_->set_scene_factory([so](engine::App& a) { return build_main_scene(a, so); });
    grid_ = &find_world_node(app_->scene())->grid();
    if (options.playfield_height >= 0) grid_->_set_playfield_height(options.playfield_height);
    // The 0.2 s wait: twelve frames of 1/60 s that do nothing.
    for (int i = 0; options.skip_startup_wait && !grid_->is_grid_ready && i < 120; ++i) step(1);
    // Applied again because the HUD's set-up sets a playfield height of its own from the strip's
    // size.
    if (options.playfield_height >= 0) grid_->_set_playfield_height(options.playfield_height);
    return;
  }
  world_ = std::make_unique<GranulGrid>(clock, pool_);
  grid_ = world_.get();
  GranulGrid& g = *world_;
  g.rng.seed(options.seed);
  g._allocate_grid(options.grid_width, options.grid_height);
  if (options.playfield_height >= 0) g._set_playfield_height(options.playfield_height);
  g._precalculate_optimization_tables();
  g._init_random_tables();
  g.music._register_musical_materials();
  g._register_builtin_materials();
  g.people._init_npc_spatial_hash();
  g.hud.audio() = audio_.get();
  g.hud._create_sound_players();
}

HeadlessWorld::~HeadlessWorld() = default;

void HeadlessWorld::step(int frames) {
  for (int i = 0; i < frames; ++i) {
    if (app_) {
      app_->frame(1.0 / 60.0);
      // A frame can replace the scene, and its grid with it, so the pointer is read again;
      // references taken earlier may no longer hold.
      if (GranulWorldNode* node = find_world_node(app_->scene())) grid_ = &node->grid();
      continue;
    }
    // The frame's simulation side, in the frame's order; the interface, the pointer, the
    // achievement scan and the upload are left out.
    constexpr double FRAME = 1.0 / 60.0;
    GranulGrid& g = *world_;
    g.people._update_zombie_presence();
    g._clear_tnt_buckets();
    // Counted before _advance_world, which refreshes the NPC hash on even counts: from 0, the
    // first step skips it and the second does it.
    ++g._frame_count;
    g._update_explosion_budgets(FRAME);
    if (!g.is_paused) g._advance_world(FRAME);
    g._drain_world_events();
    g.main_thread_queue.run_pending();
    clock.advance();
  }
}
