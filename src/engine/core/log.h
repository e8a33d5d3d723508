#pragma once
// Plain console lines. A prefix (such as a service's tag) goes in front of the text as given.
#include <string_view>

namespace engine {

void log_line(std::string_view text);
void log_line(std::string_view prefix, std::string_view text);

// Tests capture what the game prints; nullptr restores stderr.
using LogSink = void (*)(std::string_view line);
void set_log_sink(LogSink sink);

}  // namespace engine
