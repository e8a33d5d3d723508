/*
 * Measures the peak memory of several worlds by starting this same program once for each, since a
 * process's peak never falls and one world would hide the next. The parent passes the kind and
 * size as arguments; the child builds and steps that world, then prints its cell count and peak to
 * a pipe the parent reads. main has to offer its arguments to the child's entry before anything
 * else, or the child would go on to the benchmarks.
 */
#include "peak_memory.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/app.h"
#include "granul/game/headless_world.h"

extern char** environ;

namespace {

// Linux gives this figure in KiB, as the highest the process has reached so far.
long peak_kib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

struct Case {
  const char* what;
  const char* kind;   // "bare" or "game"
  int width, height;  // cells for a bare world; window pixels for the game
};

// Runs this program again for one case and reads back "cells peak_kib".
bool measure(const Case& c, long& cells, long& kib) {
  const std::string w = std::to_string(c.width), h = std::to_string(c.height);
  // Five arguments before the closing null: the child's entry accepts exactly that count.
  const char* args[] = {"/proc/self/exe", "--peak-memory", c.kind, w.c_str(), h.c_str(), nullptr};
  int fds[2];
  if (pipe(fds) != 0) return false;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  pid_t pid = 0;
  const int err = posix_spawn(&pid, "/proc/self/exe", &fa, nullptr, const_cast<char**>(args), environ);
  posix_spawn_file_actions_destroy(&fa);
  // The parent's copy of the write end must go, or the read loop below would never see the end of
  // the output.
  close(fds[1]);
  if (err != 0) {
    close(fds[0]);
    return false;
  }
  std::string out;
  char buf[256];
  // Reading comes before waiting: a child that filled the pipe would block, and waiting first
  // would then hang both.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // The child's own log lines come first; its answer is the last line.
  const auto at = out.rfind("peak ");
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && at != std::string::npos &&
         std::sscanf(out.c_str() + at, "peak %ld %ld", &cells, &kib) == 2;
}

}  // namespace

// Returns false for a plain "--peak-memory", which main takes as a request for the whole report.
bool run_peak_memory_child(int argc, char** argv) {
  if (argc != 5 || std::strcmp(argv[1], "--peak-memory") != 0) return false;
  const bool game = std::strcmp(argv[2], "game") == 0;
  WorldOptions o;
  o.threads = 1;
  if (game) {
    o.full_startup = true;
    o.screen_width = std::atoi(argv[3]);
    o.screen_height = std::atoi(argv[4]);
  } else {
    o.grid_width = std::atoi(argv[3]);
    o.grid_height = std::atoi(argv[4]);
  }
  HeadlessWorld world(o);
  GranulGrid& g = world.grid();
  // A grain in every fourth cell, stepped for a second: the arrays are touched, not just reserved.
  for (int y = 0; y < g.dynamic_grid_height; y += 2)
    for (int x = 0; x < g.grid_width; x += 2) g._set_cell(x, y, 1);
  world.step(60);
  // The child reports the cells itself because the parent knows only window pixels for the game:
  // 1080 x 1528 becomes 135 x 191 cells.
  std::printf("\npeak %ld %ld\n", static_cast<long>(g.grid_width) * g.grid_height, peak_kib());
  return true;
}

void print_peak_memory() {
  const int long_side = static_cast<int>(engine::LOGICAL_SHORT_SIDE * engine::MAX_ASPECT);
  const Case base{"a one-cell bare world", "bare", 1, 1};
  const Case cases[] = {
      {"bare world 1024 x 1024", "bare", 1024, 1024},
      {"the game at its widest window", "game", long_side, static_cast<int>(engine::LOGICAL_SHORT_SIDE)},
      {"the game on a portrait phone", "game", 1080, 1528},
  };
  long base_cells = 0, base_kib = 0;
  std::printf("\nPeak resident memory (a process each):\n");
  // Every later line subtracts this baseline, so its failure ends the report, while a failed case
  // only loses its own line.
  if (!measure(base, base_cells, base_kib)) {
    std::printf("  could not run the measurement\n");
    return;
  }
  std::printf("  %-36s %9.1f MiB\n", base.what, base_kib / 1024.0);
  for (const Case& c : cases) {
    long cells = 0, kib = 0;
    if (!measure(c, cells, kib)) {
      std::printf("  %-36s failed\n", c.what);
      continue;
    }
    // For 1024 x 1024 cells, 10240 KiB above the baseline prints as 10 bytes per cell. For the
    // game cases the difference also holds what a full start-up loads.
    std::printf("  %-36s %9.1f MiB, %ld cells, %.1f bytes per cell over the one-cell world\n", c.what, kib / 1024.0,
                cells, static_cast<double>(kib - base_kib) * 1024.0 / static_cast<double>(cells));
  }
}
