// Soak: a full start-up world (interface, sounds, every subsystem) stepped with every worker
// thread while random discs of every registered material are painted into it, at a player's
// pace and at a stress pace in turn. Every few thousand frames it prints the frames run, the
// worst and mean frame time and the resident memory. It exits non-zero when the game logs a
// line of an error kind (1) or when memory keeps growing after the warm-up (3).
//
//   soak [--minutes M] [--frames N] [--seed S] [--report-every N] [--phase-frames N]
//        [--warmup-frames N] [--max-growth-mb MB] [--threads N] [--pace player|stress|both]
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "granul/game/headless_world.h"
#include "granul/npc/people.h"

namespace {

using Clock = std::chrono::steady_clock;

// Defaults describe a full run: a 12000-frame warm-up covers one player phase and one stress phase
// of 6000 frames, with a report every 3000 frames. A frames value below zero means the clock
// decides; parse refuses negative numbers, so only the default gives that, and --frames 0 runs no
// frame at all.
struct Options {
  double minutes = 15.0;
  long frames = -1;  // when set, the run stops after this many frames instead
  std::uint64_t seed = 1;
  long report_every = 3000;
  long phase_frames = 6000;
  long warmup_frames = 12000;
  double max_growth_mb = 64.0;
  int threads = 0;
  std::string pace = "both";
};

// Console lines of the game, kept for the report; error kinds fail the run.
std::mutex g_log_mutex;
// Guarded by g_log_mutex, like the counter below. The list stops at 1000 lines, while the counter
// goes on, so a long run cannot lose an error from the count.
std::vector<std::string> g_lines;
long g_error_lines = 0;

// Looks for each mark anywhere in the lowercased line, so "Could not open" counts. The marks
// themselves must stay lowercase or they can never match.
bool is_error_kind(std::string_view line) {
  static constexpr std::array<std::string_view, 9> marks = {"cannot",  "could not", "failed",
                                                            "error",   "not valid", "not a regular file",
                                                            "refused", "no usable", "did not build"};
  std::string lower(line);
  // The cast to unsigned char matters: tolower is undefined for negative values, which bytes above
  // 127 become where char is signed.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::any_of(marks.begin(), marks.end(),
                     [&](std::string_view m) { return lower.find(m) != std::string::npos; });
}

// The log sink. The lock is held across the count, the print and the append, so lines arriving
// from several threads stay whole and in one order.
void keep_line(std::string_view line) {
  std::lock_guard lock(g_log_mutex);
  const bool error = is_error_kind(line);
  g_error_lines += error;
  // A string_view need not end in a zero byte, so the length is passed with the text.
  std::fprintf(stderr, "%s%.*s\n", error ? "soak: ERROR LINE: " : "game: ", static_cast<int>(line.size()), line.data());
  if (g_lines.size() < 1000) g_lines.emplace_back(line);
}

// The second field of statm is the resident size in pages: 25600 pages of 4096 bytes give 100 MB.
// If the file cannot be read, the result is 0.
double rss_mb() {
  std::ifstream statm("/proc/self/statm");
  long pages_total = 0, pages_resident = 0;
  statm >> pages_total >> pages_resident;
  return static_cast<double>(pages_resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// An id counts as registered when it has a tag or when either of its colours differs from the
// placeholder. The id must lie within the material arrays.
bool registered(const GranulGrid& g, int id) {
  const auto i = static_cast<std::size_t>(id);
  return g.material_tags_raw[i] != 0 || !(g.mat_colors_1[i] == CatalogueState::UNREGISTERED_COLOR) ||
         !(g.mat_colors_2[i] == CatalogueState::UNREGISTERED_COLOR);
}

// The name is compared before number() runs, so the value is consumed only by the option that
// matched. A value out of range, such as --report-every 0, falls through to the error branch; that
// option and --phase-frames need at least 1 because main divides by them.
bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    auto number = [&](double& out) {
      if (!v) return false;
      char* end = nullptr;
      out = std::strtod(v, &end);
      ++i;
      // The whole text must be a number: "10x", an empty value and "-5" are all refused.
      return end != v && !*end && out >= 0;
    };
    double d = 0;
    if (a == "--minutes" && number(d))
      o.minutes = d;
    else if (a == "--frames" && number(d))
      o.frames = static_cast<long>(d);
    else if (a == "--seed" && number(d))
      o.seed = static_cast<std::uint64_t>(d);
    else if (a == "--report-every" && number(d) && d >= 1)
      o.report_every = static_cast<long>(d);
    else if (a == "--phase-frames" && number(d) && d >= 1)
      o.phase_frames = static_cast<long>(d);
    else if (a == "--warmup-frames" && number(d))
      o.warmup_frames = static_cast<long>(d);
    else if (a == "--max-growth-mb" && number(d))
      o.max_growth_mb = d;
    else if (a == "--threads" && number(d))
      o.threads = static_cast<int>(d);
    else if (a == "--pace" && v &&
             (std::string(v) == "player" || std::string(v) == "stress" || std::string(v) == "both")) {
      o.pace = v;
      ++i;
    } else {
      std::fprintf(stderr, "soak: bad option %s (see the head of tools/soak/soak.cpp)\n", a.c_str());
      return false;
    }
  }
  return true;
}

// A player's finger: strokes of 0.5-2 s at one material and brush size, drifting a few cells a
// frame, with pauses of 0.5-1.5 s between them.
struct Player {
  // left and pause count frames: those remaining in the stroke, then those remaining before the
  // next one. main fills this by position, so the order of the fields matters.
  int material = 1, radius = 2, left = 0, pause = 0;
  double x = 0, y = 0;
};

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!parse(argc, argv, opt)) return 2;

  const auto dir = std::filesystem::temp_directory_path() / ("granul_soak_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  engine::platform::set_user_data_dir(dir.string());
  // Installed before the world is built, so error lines logged during start-up fail the run too.
  engine::set_log_sink(keep_line);

  WorldOptions wo;
  wo.full_startup = true;
  wo.screen_width = 1080;
  wo.screen_height = 1920;
  wo.threads = opt.threads;
  wo.seed = opt.seed;
  HeadlessWorld world(wo);
  std::mt19937_64 rng(opt.seed);

  std::vector<int> materials;
  for (int id = 1; id < MATERIAL_COUNT; ++id)
    if (registered(world.grid(), id)) materials.push_back(id);
  std::printf("soak: %dx%d cells (%d rows of playfield), %zu materials, %s pace, seed %llu\n", world->grid_width,
              world->grid_height, world->dynamic_grid_height, materials.size(), opt.pace.c_str(),
              static_cast<unsigned long long>(opt.seed));
  std::fflush(stdout);

  constexpr std::array<int, 6> BRUSHES = {0, 1, 2, 5, 7, 12};
  // Both ends are inclusive, and lo must not exceed hi.
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto any_material = [&] {
    return materials[static_cast<std::size_t>(pick(0, static_cast<int>(materials.size()) - 1))];
  };
  Player player;

  const auto started = Clock::now();
  const auto deadline =
      started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(opt.minutes * 60.0));
  // worst_ms and sum_ms restart at each report, while worst_all_ms spans the run. peak_mb is
  // sampled only at reports.
  double worst_ms = 0, worst_all_ms = 0, sum_ms = 0, baseline_mb = 0, peak_mb = 0;
  std::vector<double> rss_reports;
  int exit_code = 0;
  long frame = 0, done = 0;
  for (;; ++frame) {
    if (opt.frames >= 0 ? frame >= opt.frames : Clock::now() >= deadline) break;
    GranulGrid& g = world.grid();
    // With 6000-frame phases, frames 0 to 5999 give 0 and play, 6000 to 11999 give 1 and stress,
    // and 12000 plays again. The player's state is untouched during stress, so an interrupted
    // stroke resumes where it stopped.
    const bool stress = opt.pace == "stress" || (opt.pace == "both" && (frame / opt.phase_frames) % 2 == 1);
    const int w = g.grid_width, h = std::max(1, g.dynamic_grid_height);
    if (stress) {
      for (int i = 0; i < 24; ++i) g._draw_circle(pick(0, w - 1), pick(0, h - 1), pick(0, 12), any_material());
    } else if (player.pause > 0) {
      --player.pause;
    } else {
      if (player.left <= 0) {
        player = {any_material(),
                  BRUSHES[static_cast<std::size_t>(pick(0, 5))],
                  pick(30, 120),
                  0,
                  static_cast<double>(pick(0, w - 1)),
                  static_cast<double>(pick(0, h - 1))};
      }
      player.x = std::clamp(player.x + pick(-3, 3), 0.0, w - 1.0);
      player.y = std::clamp(player.y + pick(-3, 3), 0.0, h - 1.0);
      g._draw_circle(player.x, player.y, player.radius, player.material);
      // left is now 0, so the first frame after the pause begins a new stroke.
      if (--player.left <= 0) player.pause = pick(30, 90);
    }

    // Painting is done by now, so the frame time covers the step alone.
    const auto t0 = Clock::now();
    world.step(1);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    worst_ms = std::max(worst_ms, ms);
    worst_all_ms = std::max(worst_all_ms, ms);
    sum_ms += ms;
    ++done;

    if ((frame + 1) % opt.report_every == 0) {
      const double rss = rss_mb();
      peak_mb = std::max(peak_mb, rss);
      std::size_t queued = 0;
      {
        std::lock_guard lock(g.sim_mutex);
        queued = g._explosion_queue.size();
      }
      const double minutes = std::chrono::duration<double>(Clock::now() - started).count() / 60.0;
      std::printf(
          "soak: %8ld frames  %5.1f min  %-6s  worst %7.2f ms  mean %6.2f ms  rss %7.1f MB  queued blasts %5zu  npcs "
          "%zu\n",
          frame + 1, minutes, stress ? "stress" : "player", worst_ms, sum_ms / static_cast<double>(opt.report_every),
          rss, queued, g.people._npcs().size());
      std::fflush(stdout);
      worst_ms = 0;
      sum_ms = 0;
      long errors = 0;
      {
        std::lock_guard lock(g_log_mutex);
        errors = g_error_lines;
      }
      // Errors are looked at only here, so the run may continue for a while after the line was
      // logged.
      if (errors > 0) {
        std::printf("soak: FAILED: the game logged %ld line(s) of an error kind (above)\n", errors);
        exit_code = 1;
        break;
      }
      // The baseline is the highest reading of the warm-up, and the growth tests are skipped until
      // it ends. By default the first report tested is at frame 15000.
      if (frame + 1 <= opt.warmup_frames) {
        baseline_mb = std::max(baseline_mb, rss);
        continue;
      }
      // Reached with no baseline when the warm-up is shorter than one report interval; the first
      // reading then serves.
      if (baseline_mb == 0) baseline_mb = rss;
      rss_reports.push_back(rss);
      const std::size_t n = rss_reports.size();
      constexpr std::size_t RISING = 10;
      // Needs eleven readings, each strictly above the one before, since less_equal makes equal
      // neighbours count as unsorted. The total rise must also pass 8 MB: steps of 1 MB add up to
      // 10 and fail, steps of 0.5 MB add up to 5 and pass. This catches a slow leak long before
      // the growth limit does.
      const bool always_rising =
          n > RISING && std::is_sorted(rss_reports.end() - RISING - 1, rss_reports.end(), std::less_equal<>()) &&
          rss_reports.back() - rss_reports[n - RISING - 1] > 8.0;
      if (rss > baseline_mb + opt.max_growth_mb || always_rising) {
        std::printf("soak: FAILED: memory keeps growing: %.1f MB after the warm-up, %.1f MB now\n", baseline_mb, rss);
        exit_code = 3;
        break;
      }
    }
  }
  std::printf(
      "soak: %s after %ld frames in %.1f min: worst frame %.2f ms, peak rss %.1f MB (%.1f MB after the warm-up)\n",
      exit_code == 0 ? "passed" : "stopped", done, std::chrono::duration<double>(Clock::now() - started).count() / 60.0,
      worst_all_ms, peak_mb, baseline_mb);
  engine::set_log_sink(nullptr);
  std::error_code ec;
  // The error_code form does not throw on a file system error, so a failed clean-up leaves the
  // exit code as it is.
  std::filesystem::remove_all(dir, ec);
  return exit_code;
}
