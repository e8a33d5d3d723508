#include "granul/game/headless_world.h"

HeadlessWorld::HeadlessWorld(const WorldOptions& options) : pool_(options.threads) {
  world_ = std::make_unique<GranulGrid>(clock, pool_);
  GranulGrid& g = *world_;
  g.rng.seed(options.seed);
  g._allocate_grid(options.grid_width, options.grid_height);
  if (options.playfield_height >= 0) g.dynamic_grid_height = std::min(options.playfield_height, g.grid_height);
  g._init_random_tables();
  g._register_musical_materials();
  g._register_builtin_materials();
  audio_ = engine::AudioEngine::open_headless();
  g.audio = audio_.get();
  g._create_sound_players();
}

void HeadlessWorld::step(int frames) {
  for (int i = 0; i < frames; ++i) {
    ++world_->_frame_count;
    world_->_step_simulation();
    world_->main_thread_queue.run_pending();
    clock.advance();
  }
}
