// Saves killed at random moments: a child process saves slot 1 in a loop, one generation of the
// world after another, and is killed (SIGKILL) a random few milliseconds after its first save.
// Afterwards the slot holds the last generation the child finished or the one it was writing,
// its picture (when shown) is that world's, and no temporary file outlives the next start.
// GRANUL_KILL_TRIALS sets the number of kills (default 60, about a second).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "granul/persistence/save_slots.h"
#include "granul/persistence/saves.h"
#include "granul/persistence/slot_picture.h"
#include "persistence_fixture.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* CHILD_TEST = "SaveKillChild.DISABLED_SavesInALoop";
void quiet(std::string_view) {}

// Generation k of the child's world: a seeded pattern, named after k.
std::unique_ptr<HeadlessWorld> world_of_generation(long k) {
  auto w = make_world(48, 40);
  GranulGrid& g = w->grid();
  std::mt19937 rng(static_cast<std::uint32_t>(k));
  for (std::size_t i = 0; i < g.cells.size(); ++i)
    g.cells[i] = rng() % 3 ? make_cell(1 + static_cast<int>(rng() % 20), static_cast<int>(rng() % 3)) : 0;
  return w;
}

std::string generation_name(long k) { return "gen " + std::to_string(k); }

long generation_of(const std::string& name) {
  return name.rfind("gen ", 0) == 0 ? std::strtol(name.c_str() + 4, nullptr, 10) : -1;
}

// Reads every generation number the child reported; the last one, or -1.
long drain(int fd, int timeout_ms, bool until_one) {
  long last = -1;
  char buf[256];
  std::string pending;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, until_one && last < 0 ? timeout_ms : 0) <= 0) break;
    const ::ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    pending.append(buf, static_cast<std::size_t>(n));
    for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1))
      last = std::strtol(pending.c_str(), nullptr, 10);
    if (until_one && last >= 0) break;
  }
  return last;
}

}  // namespace

// The child: runs only when the parent starts it (the name keeps it out of every ordinary run).
TEST(SaveKillChild, DISABLED_SavesInALoop) {
  const char* fd_text = std::getenv("GRANUL_SAVE_LOOP_FD");
  const char* start_text = std::getenv("GRANUL_SAVE_LOOP_START");
  const char* dir_text = std::getenv("GRANUL_SAVE_LOOP_DIR");
  if (!fd_text || !start_text || !dir_text) GTEST_SKIP() << "started by SaveKill only";
  engine::platform::set_user_data_dir(dir_text);
  engine::set_log_sink(quiet);
  const int fd = std::atoi(fd_text);
  for (long k = std::atol(start_text);; ++k) {
    auto w = world_of_generation(k);
    if (!w->grid()._save_to_slot(1, generation_name(k))) continue;
    const std::string line = std::to_string(k) + "\n";
    if (::write(fd, line.data(), line.size()) < 0) return;
  }
}

TEST(SaveKill, AKilledSaveLeavesTheOldOrTheNewSlotWithItsOwnPictureAndNoTemporaryFile) {
  TempDataDir dir;
  const fs::path child_tmp = dir.path() / "child_tmp";
  fs::create_directories(child_tmp);
  const char* trials_text = std::getenv("GRANUL_KILL_TRIALS");
  const int trials = trials_text ? std::max(1, std::atoi(trials_text)) : 60;
  std::mt19937 rng(26);
  long next_start = 1;
  int cut_mid_save = 0;
  engine::set_log_sink(quiet);
  for (int trial = 0; trial < trials; ++trial) {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const int child_fd = ::dup(fds[1]);  // without close-on-exec: the child's end
    ::close(fds[1]);
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e)
      if (std::string_view(*e).rfind("TMPDIR=", 0) != 0) env_text.emplace_back(*e);
    env_text.push_back("GRANUL_SAVE_LOOP_DIR=" + dir.path().string());
    // The test binary makes a folder of its own in the temporary folder, which a killed child
    // cannot remove: it goes here, and with this test's folder.
    env_text.push_back("TMPDIR=" + child_tmp.string());
    env_text.push_back("GRANUL_SAVE_LOOP_FD=" + std::to_string(child_fd));
    env_text.push_back("GRANUL_SAVE_LOOP_START=" + std::to_string(next_start));
    std::vector<char*> envp;
    for (auto& s : env_text) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string filter = std::string("--gtest_filter=") + CHILD_TEST;
    std::string also = "--gtest_also_run_disabled_tests";
    std::string exe = "/proc/self/exe";
    char* argv[] = {exe.data(), filter.data(), also.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, exe.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    ::close(child_fd);
    // Whatever happens below, the child does not outlive the trial.
    struct Reaper {
      pid_t pid;
      int fd;
      ~Reaper() {
        if (pid > 0) {
          ::kill(pid, SIGKILL);
          ::waitpid(pid, nullptr, 0);
        }
        ::close(fd);
      }
    } reaper{child, fds[0]};
    // Killed only once it has saved at least once: from then on it is always inside a save or
    // between two.
    const long first = drain(fds[0], 20000, true);
    ASSERT_GE(first, next_start) << "the child never saved";
    ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 15000)(rng)));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    reaper.pid = 0;
    const long rest = drain(fds[0], 0, false);
    const long done = std::max(first, rest);

    // The next start removes what the killed save left behind.
    engine::io::remove_stale_temp_files();
    for (const auto& e : fs::directory_iterator(dir.path()))
      ASSERT_FALSE(engine::io::is_temp_file_name(e.path().filename().string()))
          << "trial " << trial << ": " << e.path();

    auto reader = make_world(48, 40);
    GranulGrid& g = reader->grid();
    const SaveSlotData d = g.saves._get_slot_data(1);
    ASSERT_TRUE(d.filled) << "trial " << trial;
    const long k = generation_of(d.name);
    ASSERT_TRUE(k == done || k == done + 1) << "trial " << trial << ": slot holds " << k << ", done " << done;
    ASSERT_TRUE(g.saves._load_from_slot(1));
    auto expected = world_of_generation(k);
    ASSERT_EQ(g.cells, expected->grid().cells) << "trial " << trial;
    // The picture: that world's own, or, cut between the renames, the next one's, which is not shown.
    const auto png = engine::io::read_data_file(slot_picture_file(1), engine::io::PICTURE_FILE_LIMIT);
    ASSERT_TRUE(png.has_value());
    const auto record = picture_record(*png);
    ASSERT_TRUE(record.has_value());
    if (d.thumbnail) {
      ASSERT_EQ(record->name, generation_name(k));
      ASSERT_EQ(d.thumbnail->pixels, expected->grid()._compose_slot_picture().pixels) << "trial " << trial;
    } else {
      ASSERT_EQ(record->name, generation_name(k + 1)) << "trial " << trial;
      ++cut_mid_save;
    }
    next_start = std::max(k, done) + 2;
  }
  engine::set_log_sink(nullptr);
  std::printf("%d kills, %d between the picture and the world\n", trials, cut_mid_save);
}
