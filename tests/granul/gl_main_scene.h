#pragma once
// The game's main scene in an app already started (a real window or an offscreen GL context):
// seeded, on the given pool, past its start-up's first 30 frames. Shared by the GL tests and the
// pictures tool.
#include <cstdint>

#include "engine/core/app.h"
#include "engine/jobs/worker_pool.h"
#include "granul/game/granul_main.h"

// The world's grid once start-up has made it ready, else null.
inline GranulGrid* run_main_scene(engine::App& app, engine::WorkerPool& pool, std::uint64_t seed) {
  SceneOptions so;
  so.pool = &pool;
  so.seeded = true;
  so.seed = seed;
  app.set_scene_factory([so](engine::App& a) { return build_main_scene(a, so); });
  app.run(30);
  GranulWorldNode* node = find_world_node(app.scene());
  return node && node->grid().is_grid_ready ? &node->grid() : nullptr;
}
