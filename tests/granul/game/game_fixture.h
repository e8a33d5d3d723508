#pragma once
// Worlds that ran the whole start-up in a headless app, with a scripted pointer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/app.h"
#include "engine/platform/platform.h"
#include "test_temp_dirs.h"
#include "world_fixture.h"

// A private per-user folder for the test, so no real settings are read; removed when the test ends.
inline std::string fresh_user_dir(const std::string& name) {
  const auto dir = test_temp_dir("game_test_" + name);
  engine::platform::set_user_data_dir(dir.string());
  mark_returning_player();
  return dir.string() + "/";
}

inline std::unique_ptr<HeadlessWorld> make_full_world(int screen_w = 1080, int screen_h = 1528, bool wait = true,
                                                      std::uint64_t seed = 1) {
  WorldOptions o;
  o.full_startup = true;
  o.screen_width = screen_w;
  o.screen_height = screen_h;
  o.skip_startup_wait = wait;
  o.seed = seed;
  o.threads = 2;
  return std::make_unique<HeadlessWorld>(o);
}

// The screen point (logical pixels) at the middle of a cell, at zoom 1.
inline engine::Vec2 cell_point(const GranulGrid& g, int x, int y) {
  return {(x + 0.5f) * g.grid_scale, (y + 0.5f) * g.grid_scale};
}

inline int count_nonzero(const GranulGrid& g) {
  int n = 0;
  for (auto w : g.cells) n += cell_id(w) != 0;
  return n;
}
