/*
 * Joins prefix and text into one line and hands it to the installed sink, or to stderr when none
 * is set.
 */
#include "engine/core/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

namespace engine {
namespace {
std::atomic<LogSink> g_sink{nullptr};
std::mutex g_out_mutex;
}  // namespace

void set_log_sink(LogSink sink) { g_sink.store(sink); }

void log_line(std::string_view text) { log_line({}, text); }

void log_line(std::string_view prefix, std::string_view text) {
  std::string line;
  line.reserve(prefix.size() + text.size());
  line.append(prefix).append(text);
  // Loaded once, so the sink tested is the sink called.
  if (LogSink sink = g_sink.load()) {
    sink(line);
    return;
  }
  std::lock_guard lock(g_out_mutex);
  std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace engine
