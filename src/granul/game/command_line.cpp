/*
 * Turns the arguments into a CommandLine, then either answers at once (help, version, a usage
 * error, a share link) or builds the app and runs it. Parsing has no side effects: it collects
 * messages and an exit code, and granul_main prints and acts on them. The services, app, worker
 * pool and audio live in one heap session, because timers, listeners and the scene factory keep
 * references to them. The world appears some time after the start, so callbacks look it up when
 * they run and wait or do nothing until its grid is ready. Pictures and clips are written after
 * the last frame, and a failure there turns the exit status non-zero.
 */
#include "granul/game/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string_view>

#include "engine/audio/audio_engine.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/gfx/image.h"
#include "engine/io/files.h"
#include "engine/jobs/worker_pool.h"
#include "engine/platform/mobile_plugins.h"
#include "engine/platform/platform.h"
#include "engine/platform/web.h"
#include "granul/game/demo_scene.h"
#include "granul/game/granul_main.h"
#include "granul/persistence/saves.h"
#include "granul/hud/hud.h"
#include "granul/persistence/save_slots.h"
#include "granul/persistence/snapshot.h"
#include "granul/render/cell_composition.h"
#include "granul/render/render.h"
#include "granul/share/clip_encoder.h"
#include "granul/share/share.h"
#include "granul/share/world_file.h"
#include "services/admob_manager.h"
#include "services/reminder_notifications.h"

namespace {

// A whole decimal number with nothing after it, in [lo, hi]. Signs are read, so "-1" is a
// negative number rather than a huge unsigned one.
enum class Num { Ok, NotANumber, OutOfRange };
// The whole text must be used up, so "12x" is NotANumber, while a clean number beyond the bounds
// is OutOfRange. out is written only on Ok, so callers keep their own default otherwise.
Num parse_whole(const char* s, long long lo, long long hi, long long& out) {
  if (!s || !*s) return Num::NotANumber;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE would
  // reject a good number.
  errno = 0;
  const long long v = std::strtoll(s, &end, 10);
  if (end == s || *end) return Num::NotANumber;
  if (errno == ERANGE || v < lo || v > hi) return Num::OutOfRange;
  out = v;
  return Num::Ok;
}

// Separate from parse_whole because seeds use all 64 unsigned bits: 18446744073709551615 is
// accepted here and would overflow a long long. One more than that sets ERANGE and gives
// OutOfRange.
Num parse_seed(const char* s, std::uint64_t& out) {
  if (!s || !*s) return Num::NotANumber;
  const char* p = s;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '-') return Num::OutOfRange;  // strtoull would wrap it into a large seed
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(s, &end, 10);
  if (end == s || *end) return Num::NotANumber;
  if (errno == ERANGE) return Num::OutOfRange;
  out = v;
  return Num::Ok;
}

// --share-link: the world file of w (a path, or a save slot's number) re-encoded for a link.
int print_share_link(const std::string& w) {
  // The slot number is tried first, so "3" means save slot 3 even if a file has that name; "./3"
  // reaches the file. A number above SAVE_SLOT_COUNT is not a slot and falls through to the path
  // branch.
  long long slot = 0;
  std::optional<WorldFile> file;
  ShareError error = ShareError::None;
  std::string reason;
  if (parse_whole(w.c_str(), 1, SAVE_SLOT_COUNT, slot) == Num::Ok) {
    auto bytes =
        engine::io::read_data_file(slot_snapshot_file(static_cast<int>(slot)), engine::io::SNAPSHOT_FILE_LIMIT);
    auto snapshot = bytes ? decode_snapshot(*bytes, &reason) : std::nullopt;
    if (!snapshot || !snapshot->has("width")) {
      std::fprintf(stderr, "granul: save slot %lld holds no world\n", slot);
      return 1;
    }
    const auto sw = snapshot->find("width")->as_int(), sh = snapshot->find("height")->as_int();
    // The slot's snapshot is wrapped as a world file and decoded straight back, so a slot passes
    // through the same decoder as a file from disk and ends up as the same type.
    file =
        decode_world_file(encode_world_file(static_cast<int>(sw), static_cast<int>(sh), *bytes, {}), &error, &reason);
  } else if (w.find(LINK_MARKER) != std::string::npos) {
    // A link (the browser's, say): read back and printed for this build's page.
    auto bytes = world_file_from_link(w, &error);
    if (!bytes) {
      std::fprintf(stderr, "granul: the link holds no readable world\n");
      return 1;
    }
    file = decode_world_file(*bytes, &error, &reason);
  } else {
    auto bytes = engine::io::read_file_path(w, MAX_WORLD_FILE_BYTES);
    if (!bytes) {
      std::fprintf(stderr, "granul: %s cannot be read\n", w.c_str());
      return 1;
    }
    file = decode_world_file(*bytes, &error, &reason);
  }
  // All three branches meet here: file is still empty if decoding failed, whichever way the bytes
  // came in.
  if (!file) {
    std::fprintf(stderr, "granul: %s is not a world that can be shared (%s)\n", w.c_str(), reason.c_str());
    return 1;
  }
  const std::string link = world_link(GRANUL_SHARE_PAGE_URL, link_file_of(*file));
  if (link.empty()) {
    std::fprintf(stderr, "granul: the world of %s is too large for a link (at most %zu characters)\n", w.c_str(),
                 MAX_LINK_CHARS);
    return 1;
  }
  // Only the link goes to stdout; errors go to stderr, so the output can be piped or captured by a
  // script.
  std::puts(link.c_str());
  return 0;
}

}  // namespace

const char* command_line_help() {
  return "usage: granul [options] [WORLD]\n"
         "  --headless          run without a window, GPU or sound device\n"
         "  --frames N          run N frames, then quit (default: until the window closes;\n"
         "                      headless runs default to 60)\n"
         "  --seed S            seed the random generators (reproducible runs; 0 or more)\n"
         "  --screenshot F.png  after the last frame write the picture to F.png: through the GPU\n"
         "                      with a window, through the same per-cell composition as the\n"
         "                      save-slot pictures when headless\n"
         "  --clip F.webp       after the last frame write the clip of the last 10 seconds (the\n"
         "                      game's \"share a clip\") to F.webp\n"
         "  --demo              paint a small scene: a sand pile, water, fire on wood, fireworks\n"
         "  --size WxH          window size in screen points (default: portrait, fitted to the\n"
         "                      screen); the pretend screen of headless runs (default 1080x1920);\n"
         "                      at most 16384 a side and 7680x4320 in area\n"
         "  --threads N         simulation worker threads (default: every CPU the process may use)\n"
         "  --fps               show the frame rate and the mean work per frame in the top-left\n"
         "                      corner (F3 shows or hides it while playing)\n"
         "  --share-link W      print the link that holds the world W (a .granul file, a save slot\n"
         "                      from 1 to 10, or a link to read back) and quit\n"
         "  WORLD               a .granul world file (or a link holding one) to open once started\n"
         "  --version           print the version\n"
         "  --help              this text";
}

// Two kinds of mistake are told apart. A bad number for frames, seed, size or threads adds a
// message and keeps the default, so the game still starts. A missing value, an empty file name or
// an unknown option sets exit_code to 2, which also ends the loop, so later arguments are not
// read.
CommandLine parse_command_line(int argc, const char* const* argv) {
  CommandLine c;
  auto say = [&](std::string line) { c.messages.push_back("granul: " + std::move(line)); };
  for (int i = 1; i < argc && c.exit_code < 0; ++i) {
    const std::string arg = argv[i] ? argv[i] : "";
    // Each option whose branch below reads v must be listed here, or v stays null and that branch
    // dereferences it.
    const bool takes_value = arg == "--frames" || arg == "--seed" || arg == "--screenshot" || arg == "--size" ||
                             arg == "--threads" || arg == "--share-link" || arg == "--clip";
    if (takes_value && i + 1 >= argc) {
      say(arg + " needs a value");
      c.exit_code = 2;
      break;
    }
    // The next argument is taken whatever it looks like: in "--seed --demo" the text "--demo" is
    // the seed's value, is refused as a number, and the demo is not switched on.
    const char* v = takes_value ? argv[++i] : nullptr;
    if (takes_value && !v) v = "";
    if (arg == "--help" || arg == "-h") {
      c.help = true;
      c.exit_code = 0;
    } else if (arg == "--version") {
      c.version = true;
      c.exit_code = 0;
    } else if (arg == "--headless") {
      c.headless = true;
    } else if (arg == "--demo") {
      c.demo = true;
    } else if (arg == "--fps") {
      c.fps = true;
    } else if (arg == "--frames") {
      long long n = 0;
      switch (parse_whole(v, 0, MAX_FRAMES, n)) {
        case Num::Ok: c.frames = static_cast<long>(n); break;
        case Num::NotANumber: say("--frames " + std::string(v) + " is not a whole number of frames; ignored"); break;
        case Num::OutOfRange:
          say("--frames " + std::string(v) + " does not fit: from 0 to " + std::to_string(MAX_FRAMES) +
              " frames; ignored");
          break;
      }
    } else if (arg == "--seed") {
      std::uint64_t s = 0;
      switch (parse_seed(v, s)) {
        case Num::Ok:
          c.seed = s;
          // Set only for a seed that was accepted; after a refused one granul_main sees seeded
          // still false and draws its own.
          c.seeded = true;
          break;
        case Num::NotANumber: say("--seed " + std::string(v) + " is not a whole number; using a random seed"); break;
        case Num::OutOfRange:
          say("--seed " + std::string(v) + " does not fit: seeds are whole numbers from 0 to 18446744073709551615; " +
              "using a random seed");
          break;
      }
    } else if (arg == "--screenshot") {
      if (!*v) {
        say("--screenshot needs a file name (for example --screenshot shot.png)");
        c.exit_code = 2;
      } else {
        c.screenshot = v;
      }
    } else if (arg == "--size") {
      const std::string_view s(v);
      // Splits at the first x of either case: "1920x1080" gives "1920" and "1080". A second x, as
      // in "800x600x2", stays in the height text and makes it NotANumber.
      const auto x = s.find_first_of("xX");
      long long w = 0, h = 0;
      const std::string ws(s.substr(0, x == std::string_view::npos ? s.size() : x));
      const std::string hs(x == std::string_view::npos ? "" : s.substr(x + 1));
      const Num nw = x == std::string_view::npos ? Num::NotANumber : parse_whole(ws.c_str(), 1, MAX_SIZE_SIDE, w);
      const Num nh = x == std::string_view::npos ? Num::NotANumber : parse_whole(hs.c_str(), 1, MAX_SIZE_SIDE, h);
      if (nw == Num::NotANumber || nh == Num::NotANumber) {
        say("--size " + std::string(v) + " is not WIDTHxHEIGHT; using the default size");
      } else if (nw == Num::OutOfRange || nh == Num::OutOfRange) {
        say("--size " + std::string(v) + " does not fit: each side from 1 to " + std::to_string(MAX_SIZE_SIDE) +
            "; using the default size");
      } else if (w * h > MAX_SIZE_AREA) {
        // Each side may be legal while the area is not: 10000x10000 is 100,000,000 pixels against
        // a limit of 33,177,600. Because the sides were bounded first, at most 16384 each, the
        // product cannot overflow.
        say("--size " + std::string(v) + " is too large: at most " + std::to_string(MAX_SIZE_AREA) +
            " pixels in all (7680x4320); using the default size");
      } else {
        // Width and height are set together or not at all, so the size is never half default and
        // half given.
        c.width = static_cast<int>(w);
        c.height = static_cast<int>(h);
      }
    } else if (arg == "--threads") {
      long long n = 0;
      if (parse_whole(v, 1, MAX_THREADS, n) == Num::Ok) {
        c.threads = static_cast<int>(n);
      } else {
        // Text that is no number and a number out of range share this message; threads stays 0 in
        // both cases.
        say("--threads " + std::string(v) + " is not from 1 to " + std::to_string(MAX_THREADS) + "; using every CPU");
      }
    } else if (arg == "--clip") {
      if (!*v) {
        say("--clip needs a file name (for example --clip clip.webp)");
        c.exit_code = 2;
      } else {
        c.clip = v;
      }
    } else if (arg == "--share-link") {
      if (!*v) {
        say("--share-link needs a world file or a save slot (for example --share-link 3)");
        c.exit_code = 2;
      } else {
        c.share_link_of = v;
      }
    } else if (!arg.empty() && arg[0] != '-' && c.open_world.empty()) {
      // The first word without a leading dash is the world, path or link. A second one finds
      // open_world filled and ends up as an unknown option, as does an empty argument.
      c.open_world = arg;
    } else {
      say("unknown option " + arg + " (see --help)");
      c.exit_code = 2;
    }
  }
  // Done after the loop so that the order of --headless and --frames does not matter. An explicit
  // --frames 0 is not negative and is kept.
  if (c.headless && c.frames < 0) c.frames = 60;
  return c;
}

// A world to open: from the command line once the world is ready, from the window or the page
// whenever one arrives.
void install_world_openers(engine::App& app, const std::string& open_world) {
  // tick polls for the world, setting a new timer every 0.05 s until the grid is ready, and then
  // imports once and sets no more timers. The text is passed and captured by value because each
  // timer fires after the call that set it has returned.
  struct Opener {
    static void tick(engine::App& a, std::string world) {
      GranulWorldNode* node = find_world_node(a.scene());
      if (!node || !node->grid().is_grid_ready) {
        a.start_timer(0.05, [&a, world] { tick(a, world); });
        return;
      }
      if (world.find(LINK_MARKER) != std::string::npos)
        node->grid().share._import_world_link(world);
      else
        node->grid().share._import_world_path(world);
    }
  };
  // The string is copied into the timer: in the browser granul_main can return, and its
  // CommandLine with it, before the timer fires.
  if (!open_world.empty()) app.start_timer(0.25, [&app, w = open_world] { Opener::tick(app, w); });
  app.set_file_drop_listener([&app](const std::string& path) {
    // Looked up at each drop rather than kept, since the world may not exist yet. A file dropped
    // before the grid is ready is ignored, not queued.
    GranulWorldNode* node = find_world_node(app.scene());
    if (node && node->grid().is_grid_ready) node->grid().share._import_world_path(path);
  });
  if (engine::web::in_browser())
    app.add_frame_listener([&app](double) {
      GranulWorldNode* node = find_world_node(app.scene());
      if (!node || !node->grid().is_grid_ready) return;  // the page keeps it until the world is there
      std::string data;
      // Asked once per frame, so what the page hands over is taken at the first frame that finds
      // the world ready. The same size limit applies as for files read from disk by --share-link.
      switch (engine::web::take_received(data, MAX_WORLD_FILE_BYTES)) {
        case engine::web::Received::None: break;
        case engine::web::Received::File: node->grid().share._import_world_bytes(data); break;
        case engine::web::Received::Link: node->grid().share._import_world_link(data); break;
        case engine::web::Received::TooLarge: node->grid().share._refuse_import(ShareError::TooLarge); break;
      }
    });
}

int granul_main(int argc, const char* const* argv) {
  CommandLine cl = parse_command_line(argc, argv);
  // Printed before any early return, so the reason for a usage error is seen, and so are warnings
  // about ignored values when the game goes on.
  for (const std::string& line : cl.messages) std::fprintf(stderr, "%s\n", line.c_str());
  if (cl.help) std::puts(command_line_help());
  if (cl.version) std::printf("granul %s\n", GRANUL_VERSION);
  if (cl.exit_code >= 0) return cl.exit_code;
  // Comes before the asset check and the app, so a link can be printed without the game's assets
  // or a screen.
  if (!cl.share_link_of.empty()) return print_share_link(cl.share_link_of);
  // The drawn value is an unsigned int, so a random seed covers a smaller range than --seed
  // accepts.
  if (!cl.seeded) cl.seed = std::random_device{}();
  // A non-empty GRANUL_ASSETS decides alone: if its folder has a problem the program stops instead
  // of falling back to the search folders. An empty value counts as unset.
  if (const char* env = std::getenv("GRANUL_ASSETS"); env && *env) {
    const std::string problem = engine::platform::asset_folder_problem(env);
    if (!problem.empty()) {
      std::fprintf(stderr,
                   "granul: GRANUL_ASSETS names %s, which %s: it is not the game's assets.\n"
                   "        Point it at the folder that holds shaders/, audio/ and translations/, or unset it.\n",
                   env, problem.c_str());
      return 1;
    }
  } else if (!engine::platform::asset_dir()) {
    std::string looked;
    for (const auto& d : engine::platform::asset_search_dirs()) looked += "\n        " + d;
    std::fprintf(stderr,
                 "granul: the game's assets are not in any of the folders it looked in:%s\n"
                 "        Set GRANUL_ASSETS to the folder that holds shaders/, audio/ and translations/.\n",
                 looked.c_str());
    return 1;
  }

  // What the frames use, off the stack: in the browser the frames go on after this function has
  // returned (App::run hands them to the page), so there the session lives as long as the page.
  struct Session {
    // The services live beside the world from the start and outlive every scene.
    services::AdMobManager ads;
    // Declared ahead of app because members are destroyed in reverse order: the app's listeners
    // hold references to both services, so the app must go first.
    services::ReminderNotifications reminders;
    std::unique_ptr<engine::App> app;
    std::unique_ptr<engine::WorkerPool> pool;
    std::unique_ptr<engine::AudioEngine> audio;
  };
  auto session = std::make_unique<Session>();
  // These references point into the heap session, not the stack, so callbacks that capture them
  // stay valid after session.release() in the browser.
  services::AdMobManager& ads = session->ads;
  services::ReminderNotifications& reminders = session->reminders;
  engine::platform::MobilePlugins& plugins = engine::platform::mobile_plugins();

  engine::AppOptions ao;
  ao.title = "Granul";
  ao.icon_path = engine::platform::asset_path("icons/granul_64.png");
  ao.headless = cl.headless;
  ao.window_width = cl.width;
  ao.window_height = cl.height;
  // Without --size the headless screen keeps the default from AppOptions; writing the zeros
  // through would replace it.
  if (cl.headless && cl.width > 0) {
    ao.headless_width = cl.width;
    ao.headless_height = cl.height;
  }
  session->app = std::make_unique<engine::App>(ao);
  engine::App& app = *session->app;
  app.show_frame_rate(cl.fps);
  if (!app.start()) {
    std::fprintf(stderr,
                 "granul: the game window could not be opened (see the line above).\n"
                 "        --headless runs the world without a window.\n");
    return 1;
  }
  session->pool = std::make_unique<engine::WorkerPool>(cl.threads);
  engine::WorkerPool& pool = *session->pool;
  session->audio = cl.headless ? engine::AudioEngine::open_headless() : engine::AudioEngine::open_default();
  std::unique_ptr<engine::AudioEngine>& audio = session->audio;

  SceneOptions so;
  so.pool = &pool;
  so.audio = audio.get();
  // True even without --seed, because cl.seed has by now been either given or drawn.
  so.seeded = true;
  so.seed = cl.seed;
  so.ads = &ads;
  so.review = plugins.review;
  // so is captured by value, since the factory may be called after this function's locals are
  // gone; the pointers inside it lead to the session, except the plugin.
  app.set_scene_factory([so](engine::App& a) { return build_main_scene(a, so); });

  // Finds the world on each call, so the services can be started before there is one; until then a
  // key is returned as its own text.
  auto translate = [&app](std::string_view key) {
    GranulWorldNode* node = find_world_node(app.scene());
    return node ? node->grid().hud._tr(key) : std::string(key);
  };
  services::AdEnvironment ad_env;
  ad_env.platform_name = engine::platform::platform_name();
  ad_env.plugin = plugins.ads;
  ad_env.timers = &app.timers();
  ad_env.gpu_adapter_name = [] { return engine::platform::gpu_adapter_name(); };
  ad_env.ui_layer = [&app]() -> engine::ui::Control* {
    GranulWorldNode* node = find_world_node(app.scene());
    return node ? node->grid().hud.ui_root() : nullptr;
  };
  ad_env.alert = [](std::string_view title, std::string_view text) { engine::platform::alert(title, text); };
  // Copied here rather than moved, because the reminders take the same function below.
  ad_env.translate = translate;
  ads.start(std::move(ad_env));
  services::NotificationEnvironment reminder_env;
  reminder_env.platform_name = engine::platform::platform_name();
  reminder_env.plugin = plugins.notifications;
  reminder_env.timers = &app.timers();
  reminder_env.translate = translate;
  reminder_env.seed = cl.seed;
  reminders.start(std::move(reminder_env));
  // The ads need a call on every frame; the reminders get only the timers and the lifecycle calls.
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

  if (cl.demo) {
    // Painted once the world is ready (after its 0.2 s start-up wait), then a burst every 0.8 s.
    struct Demo {
      // round stays 0 while the world is not ready, so the tick retries every 0.05 s. Once the
      // scene is painted it becomes 1, and the following ticks come 0.8 s apart with rounds 1, 2,
      // 3 for the bursts.
      static void tick(engine::App& a, int round) {
        GranulWorldNode* node = find_world_node(a.scene());
        if (node && node->grid().is_grid_ready) {
          if (round == 0)
            paint_demo_scene(node->grid());
          else
            demo_firework_burst(node->grid(), round);
          ++round;
        }
        a.start_timer(round == 0 ? 0.05 : 0.8, [&a, round] { tick(a, round); });
      }
    };
    app.start_timer(0.25, [&app] { Demo::tick(app, 0); });
  }

  install_world_openers(app, cl.open_world);

  int rc = 0;
  bool shot_written = false;
  if (cl.frames < 0) {
    rc = app.run();
    if (engine::web::in_browser() && !cl.headless) {
      // The page runs the frames from here on; they need the session until the tab closes.
      (void)session.release();
      // The picture and clip steps below are skipped on this path, since the frames have not been
      // run yet.
      return rc;
    }
    // The window closed: the game's last trip to the background, where the world is kept.
    app.notify_lifecycle(true);
  } else {
    // The last frame is run on its own so that the screenshot can be requested just before it:
    // --frames 60 runs 59, asks for the picture, then runs 1. --frames 0 is treated as 1.
    const long last = std::max(1L, cl.frames);
    rc = app.run(last - 1);
    if (!cl.screenshot.empty() && !cl.headless)
      app.request_screenshot([&](const engine::Image& img) {
        // shot_written stays false if this callback never runs, for instance because the app quit
        // early, and the check at the end then reports the missing picture.
        shot_written = engine::save_png(img, cl.screenshot);
        if (shot_written) engine::log_line("granul: wrote " + cl.screenshot);
      });
    if (rc == 0 && !app.quitting()) rc = app.run(1);
  }
  GranulWorldNode* node = find_world_node(app.scene());
  // Headless runs have no GPU picture to request, so the image is composed from the grid after the
  // last frame.
  if (!cl.screenshot.empty() && cl.headless) {
    if (!node) {
      engine::log_line("granul: no world to picture");
      return 1;
    }
    const GranulGrid& g = node->grid();
    const engine::Rgba c = app.clear_color();
    shot_written = engine::save_png(g.render.compose_screen_picture(g.grid_scale, {c.r, c.g, c.b}), cl.screenshot);
    if (shot_written) engine::log_line("granul: wrote " + cl.screenshot);
  }
  if (node) {
    char work[32];
    std::snprintf(work, sizeof work, "%.2f", app.mean_frame_seconds() * 1000.0);
    engine::log_line("granul: ran " + std::to_string(app.clock().frames_drawn()) + " frames (" +
                     std::to_string(node->grid()._frame_count) + " world updates), " + work + " ms of work a frame");
  }
  if (!cl.clip.empty()) {
    // Starts as the message for a missing world; it is replaced when no frame was recorded, or by
    // the encoder through the pointer it is given.
    std::string error = "no world";
    std::string bytes;
    if (node) {
      const auto frames = node->grid().share._clip_recorder().frames();
      if (!frames.empty())
        bytes = encode_clip_webp(frames, clip_scale_for(frames.front().width, frames.front().height), nullptr, &error);
      else
        error = "no frame was recorded";
    }
    // Empty bytes stand for every failure before writing, and the short circuit then leaves an
    // existing file of that name untouched.
    if (bytes.empty() || !engine::io::replace_file_atomically(cl.clip, bytes)) {
      engine::log_line("granul: the clip could not be written to " + cl.clip + " (" +
                       (bytes.empty() ? error : "cannot write") + ")");
      // An earlier non-zero status from the run is kept; only a success is turned into 1.
      if (rc == 0) rc = 1;
    } else {
      // node cannot be null here, because bytes are filled only inside the branch that checked it.
      const ClipRecorder& ring = node->grid().share._clip_recorder();
      engine::log_line("granul: wrote " + cl.clip + " (" + std::to_string(bytes.size()) + " bytes, " +
                       std::to_string(ring.size()) + " frames, held in " + std::to_string(ring.memory_bytes()) +
                       " bytes)");
    }
  }
  // Catches both routes, the windowed callback and the headless composition.
  if (!cl.screenshot.empty() && !shot_written) {
    engine::log_line("granul: the picture could not be written to " + cl.screenshot);
    if (rc == 0) rc = 1;
  }
  return rc;
}
