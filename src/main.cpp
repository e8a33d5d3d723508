// Granul: command line and start-up.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "engine/audio/audio_engine.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/gfx/image.h"
#include "engine/jobs/worker_pool.h"
#include "engine/platform/mobile_plugins.h"
#include "engine/platform/platform.h"
#include "granul/game/demo_scene.h"
#include "granul/game/granul_main.h"
#include "granul/render/cell_composition.h"
#include "services/admob_manager.h"
#include "services/reminder_notifications.h"

namespace {
void print_help() {
  std::puts(
      "usage: granul [options]\n"
      "  --headless          run without a window, GPU or sound device\n"
      "  --frames N          run N frames, then quit (default: until the window closes;\n"
      "                      headless runs default to 60)\n"
      "  --seed S            seed the random generators (reproducible runs)\n"
      "  --screenshot F.png  after the last frame write the picture to F.png: through the GPU\n"
      "                      with a window, through the same per-cell composition as the\n"
      "                      save-slot pictures when headless\n"
      "  --demo              paint a small scene: a sand pile, water, fire on wood, fireworks\n"
      "  --size WxH          window size in screen points (default: portrait, fitted to the\n"
      "                      screen); the pretend screen of headless runs (default 1080x1920)\n"
      "  --threads N         simulation worker threads (default: every CPU the process may use)\n"
      "  --version           print the version\n"
      "  --help              this text");
}

// Accepts exactly two decimal numbers joined by x or X, and writes w and h only on success. For
// "800x600" the first strtol stops at the x and the second must reach the end of the text, so
// "800x600px" is refused. An overflowing number is clamped by strtol to the largest long, which
// the 16384 limit then rejects.
bool parse_size(const char* s, int& w, int& h) {
  char* end = nullptr;
  const long a = std::strtol(s, &end, 10);
  if (end == s || (*end != 'x' && *end != 'X')) return false;
  const char* rest = end + 1;
  const long b = std::strtol(rest, &end, 10);
  if (end == rest || *end) return false;
  if (a <= 0 || b <= 0 || a > 16384 || b > 16384) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  bool headless = false, demo = false, seeded = false;
  // -1 means that no frame count was given: it lets a windowed run go on until it is closed and a
  // headless one take its default.
  long frames = -1;
  std::uint64_t seed = 0;
  std::string screenshot;
  int width = 0, height = 0, threads = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Reads the argument after the current option and moves i past it, so the loop does not take
    // the value for an option. When nothing follows, the process ends here with status 2, so
    // callers never get null.
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "granul: %s needs a value\n", arg.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      print_help();
      return 0;
    } else if (arg == "--version") {
      std::printf("granul %s\n", GRANUL_VERSION);
      return 0;
    } else if (arg == "--headless") {
      headless = true;
    } else if (arg == "--demo") {
      demo = true;
    } else if (arg == "--frames") {
      const char* v = value();
      char* end = nullptr;
      frames = std::strtol(v, &end, 10);
      // end == v catches text without any digit and *end catches trailing characters, as in "10x".
      // The numeric options below use the same pair of tests.
      if (end == v || *end || frames < 0) {
        std::fprintf(stderr, "granul: --frames %s is not a whole number of frames; ignored\n", v);
        frames = -1;
      }
    } else if (arg == "--seed") {
      const char* v = value();
      char* end = nullptr;
      seed = std::strtoull(v, &end, 10);
      // Success is kept in a flag apart from the number, so that --seed 0 counts as a real seed.
      seeded = end != v && !*end;
      if (!seeded) std::fprintf(stderr, "granul: --seed %s is not a whole number; using a random seed\n", v);
    } else if (arg == "--screenshot") {
      screenshot = value();
    } else if (arg == "--size") {
      const char* v = value();
      if (!parse_size(v, width, height)) {
        std::fprintf(stderr, "granul: --size %s is not WIDTHxHEIGHT; using the default size\n", v);
        // Clears what an earlier valid --size on the same command line may have set, so the
        // message about the default size holds.
        width = height = 0;
      }
    } else if (arg == "--threads") {
      const char* v = value();
      char* end = nullptr;
      const long n = std::strtol(v, &end, 10);
      // 0 stands for the default number of threads, so "4" gives 4, while "0", "2000" and "4x" all
      // fall back to every CPU.
      threads = end != v && !*end && n > 0 && n <= 1024 ? static_cast<int>(n) : 0;
      if (!threads) std::fprintf(stderr, "granul: --threads %s: using every CPU\n", v);
    } else {
      std::fprintf(stderr, "granul: unknown option %s (see --help)\n", arg.c_str());
      return 2;
    }
  }
  if (!seeded) seed = std::random_device{}();
  // Checked before the window, the workers and the audio exist, so a missing asset folder ends the
  // run with a message and nothing to undo.
  if (!engine::platform::asset_dir()) {
    std::string looked;
    for (const auto& d : engine::platform::asset_search_dirs()) looked += "\n        " + d;
    std::fprintf(stderr,
                 "granul: the game's assets are not in any of the folders it looked in:%s\n"
                 "        Set GRANUL_ASSETS to the folder that holds shaders/, audio/ and translations/.\n",
                 looked.c_str());
    return 1;
  }
  if (headless && frames < 0) frames = 60;

  // The services live beside the world from the start and outlive every scene.
  services::AdMobManager ads;
  // Both services are declared before app and so destroyed after it; the listeners that app holds
  // capture them by reference.
  services::ReminderNotifications reminders;
  engine::platform::MobilePlugins& plugins = engine::platform::mobile_plugins();

  engine::AppOptions ao;
  ao.title = "Granul";
  ao.icon_path = engine::platform::asset_path("icons/granul_64.png");
  ao.headless = headless;
  ao.window_width = width;
  ao.window_height = height;
  // Without --size the headless fields keep the defaults of AppOptions instead of being
  // overwritten with 0.
  if (headless && width > 0) {
    ao.headless_width = width;
    ao.headless_height = height;
  }
  engine::App app(ao);
  if (!app.start()) {
    std::fprintf(stderr,
                 "granul: the game window could not be opened (see the line above).\n"
                 "        --headless runs the world without a window.\n");
    return 1;
  }
  engine::WorkerPool pool(threads);
  std::unique_ptr<engine::AudioEngine> audio =
      headless ? engine::AudioEngine::open_headless() : engine::AudioEngine::open_default();

  SceneOptions so;
  so.pool = &pool;
  so.audio = audio.get();
  // Set in every case, because seed already holds either the given number or one drawn from
  // random_device.
  so.seeded = true;
  so.seed = seed;
  so.ads = &ads;
  so.review = plugins.review;
  // The factory keeps its own copy of so, but the pool, audio and ads pointers in it refer to
  // locals of main and are good only while main runs.
  app.set_scene_factory([so](engine::App& a) { return build_main_scene(a, so); });

  // Looks the world up on each call instead of keeping a pointer, since the scene is built by a
  // factory and may not be there yet. Without a world the key itself comes back.
  auto translate = [&app](std::string_view key) {
    GranulWorldNode* node = find_world_node(app.scene());
    return node ? node->grid()._tr(key) : std::string(key);
  };
  services::AdEnvironment ad_env;
  ad_env.platform_name = engine::platform::platform_name();
  ad_env.plugin = plugins.ads;
  ad_env.timers = &app.timers();
  ad_env.gpu_adapter_name = [] { return engine::platform::gpu_adapter_name(); };
  // Null while there is no world; the ad manager then shows its short messages through alert
  // instead of a label.
  ad_env.ui_layer = [&app]() -> engine::ui::Control* {
    GranulWorldNode* node = find_world_node(app.scene());
    return node ? node->grid().ui_root : nullptr;
  };
  ad_env.alert = [](std::string_view title, std::string_view text) { engine::platform::alert(title, text); };
  ad_env.translate = translate;
  ads.start(std::move(ad_env));
  services::NotificationEnvironment reminder_env;
  reminder_env.platform_name = engine::platform::platform_name();
  reminder_env.plugin = plugins.notifications;
  reminder_env.timers = &app.timers();
  reminder_env.translate = translate;
  reminder_env.seed = seed;
  reminders.start(std::move(reminder_env));
  app.add_frame_listener([&ads](double delta) { ads.process(delta); });
  app.add_lifecycle_listener([&ads, &reminders](bool background) {
    if (background) {
      ads.on_app_paused();
      reminders.on_app_paused();
    } else {
      ads.on_app_resumed();
      reminders.on_app_resumed();
    }
  });

  if (demo) {
    // Painted once the world is ready (after its 0.2 s start-up wait), then a burst every 0.8 s.
    struct Demo {
      // Reschedules itself after each call. Round 0 repeats every 0.05 s until the grid is ready
      // and then paints the scene; round becomes 1 before the timer is set, so the next call comes
      // 0.8 s later and fires the first burst.
      static void tick(engine::App& a, int round) {
        GranulWorldNode* node = find_world_node(a.scene());
        if (node && node->grid().is_grid_ready) {
          if (round == 0) paint_demo_scene(node->grid());
          else demo_firework_burst(node->grid(), round);
          ++round;
        }
        a.start_timer(round == 0 ? 0.05 : 0.8, [&a, round] { tick(a, round); });
      }
    };
    app.start_timer(0.25, [&app] { Demo::tick(app, 0); });
  }

  int rc = 0;
  if (frames < 0) {
    rc = app.run();
  } else {
    // The last frame is run on its own so that the screenshot request falls just before it:
    // --frames 10 runs 9 frames, makes the request and runs 1 more. A count of 0 is raised to 1.
    const long last = std::max(1L, frames);
    rc = app.run(last - 1);
    if (!screenshot.empty() && !headless)
      app.request_screenshot([&](const engine::Image& img) {
        if (engine::save_png(img, screenshot)) engine::log_line("granul: wrote " + screenshot);
      });
    // Skipped when the first part failed or the application is already quitting, so a window
    // closed early is not run again.
    if (rc == 0 && !app.quitting()) rc = app.run(1);
  }
  // Looked up only now, after the last frame, because the scene may have changed during the run.
  // It can be null, which the lines below allow for.
  GranulWorldNode* node = find_world_node(app.scene());
  if (!screenshot.empty() && headless) {
    if (!node) {
      engine::log_line("granul: no world to picture");
      return 1;
    }
    const GranulGrid& g = node->grid();
    const engine::Rgba c = app.clear_color();
    // No GPU picture exists in a headless run, so the image is composed from the cells over the
    // clear color. A failed write turns the exit status into 1 whatever rc holds.
    if (!engine::save_png(compose_screen_picture(g, g.grid_scale, {c.r, c.g, c.b}), screenshot)) return 1;
    engine::log_line("granul: wrote " + screenshot);
  }
  if (node)
    engine::log_line("granul: ran " + std::to_string(app.clock().frames_drawn()) + " frames (" +
                     std::to_string(node->grid()._frame_count) + " world updates)");
  return rc;
}
