/*
 * Deals out one image index and one message index per call, so that within a stored cycle neither
 * repeats before its list runs out. The text goes through parse_creator_support into a
 * CreatorSupportCycle, the draw shortens both lists, and format_creator_support turns them back
 * into text the parser accepts. Nothing is held in memory between calls: the file is the only
 * state, so progress through the cycle depends on each write succeeding.
 */
#include "granul/onboarding/creator_support.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <numeric>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "granul/sim/random_picks.h"

namespace {
// The result is a view into the caller's text and lives only as long as that does. The casts
// matter because isspace is undefined for negative char values; a trailing carriage return counts
// as space and goes too.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

void complain(const std::string& what) { engine::log_line("creator_support.cfg: " + what); }

// "[3, 1, 4]" -> the whole numbers in it; nullopt for anything else.
std::optional<std::vector<long>> parse_list(std::string_view v) {
  v = trim(v);
  // The length test comes first: it keeps front() and back() off an empty view and size() - 2 from
  // wrapping round.
  if (v.size() < 2 || v.front() != '[' || v.back() != ']') return std::nullopt;
  v = trim(v.substr(1, v.size() - 2));
  std::vector<long> out;
  // "[]" is a valid, empty list, as a used-up cycle is written. Without this return the loop would
  // meet an empty item and reject it.
  if (v.empty()) return out;
  while (true) {
    const std::size_t comma = v.find(',');
    std::string item(trim(v.substr(0, comma)));
    // An empty item rejects "[1,,2]" and also "[1,]", whose last pass sees nothing after the
    // comma.
    if (item.empty() || item.size() > 12) return std::nullopt;
    char* end = nullptr;
    const long n = std::strtol(item.c_str(), &end, 10);
    // strtol stops at the first character it can't use, so "3x" and "2.5" leave end short of the
    // terminator and fail here.
    if (*end) return std::nullopt;
    out.push_back(n);
    if (comma == std::string_view::npos) break;
    v.remove_prefix(comma + 1);
  }
  return out;
}

// Keeps the order of what survives, since draws come off the back: [2, 9, 2, 0] becomes {2, 0}
// with two log lines, and 0 is drawn next.
std::vector<int> keep_valid(const std::vector<long>& raw, const char* key) {
  std::vector<int> out;
  for (long n : raw) {
    // Tested while still a long, so a huge number can't wrap into the valid range when narrowed to
    // int.
    if (n < 0 || n >= SUPPORT_ITEMS) {
      complain(std::string(key) + " holds " + std::to_string(n) + ", outside 0-5; dropped");
      continue;
    }
    if (std::find(out.begin(), out.end(), static_cast<int>(n)) != out.end()) {
      complain(std::string(key) + " holds " + std::to_string(n) + " twice; kept once");
      continue;
    }
    out.push_back(static_cast<int>(n));
  }
  return out;
}

std::string list_text(const std::vector<int>& v) {
  std::string s = "[";
  for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + std::to_string(v[i]);
  return s + "]";
}
}  // namespace

std::optional<CreatorSupportCycle> parse_creator_support(std::string_view text) {
  CreatorSupportCycle cycle;
  std::string section;
  bool seen_section = false;
  std::size_t line_no = 0;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = trim(text.substr(0, nl));
    // Moves on before the line is judged, so each continue below still makes progress; a last line
    // without a newline empties text and ends the loop.
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    ++line_no;
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']') {
        complain("line " + std::to_string(line_no) + " is not a section header; file ignored");
        return std::nullopt;
      }
      section = std::string(trim(line.substr(1, line.size() - 2)));
      seen_section = seen_section || section == "creator_support";
      continue;
    }
    const std::size_t eq = line.find('=');
    // Comes before the section test, so a malformed line in a foreign section rejects the file as
    // well.
    if (eq == std::string_view::npos) {
      complain("line " + std::to_string(line_no) + " is not key=value; file ignored");
      return std::nullopt;
    }
    if (section != "creator_support") continue;  // other sections are not ours
    const std::string key(trim(line.substr(0, eq)));
    if (key != "remaining_images" && key != "remaining_messages") continue;
    auto list = parse_list(line.substr(eq + 1));
    if (!list) {
      complain(key + " is not a list of whole numbers; file ignored");
      return std::nullopt;
    }
    (key == "remaining_images" ? cycle.remaining_images : cycle.remaining_messages) = keep_valid(*list, key.c_str());
  }
  if (!seen_section) {
    complain("no [creator_support] section; file ignored");
    return std::nullopt;
  }
  return cycle;
}

std::string format_creator_support(const CreatorSupportCycle& cycle) {
  return "[creator_support]\n\nremaining_images=" + list_text(cycle.remaining_images) +
         "\nremaining_messages=" + list_text(cycle.remaining_messages) + "\n";
}

SupportPick next_creator_support_pick(std::mt19937_64& rng) {
  CreatorSupportCycle cycle;
  if (auto text = engine::io::read_checked_text(CREATOR_SUPPORT_FILE, engine::io::MARKER_FILE_LIMIT))
    if (auto parsed = parse_creator_support(*text)) cycle = std::move(*parsed);
  // Each list is refilled on its own, and one with entries left keeps its order, so the two may
  // run out at different times.
  auto refill = [&rng](std::vector<int>& list) {
    if (!list.empty()) return;
    list.resize(SUPPORT_ITEMS);
    std::iota(list.begin(), list.end(), 0);
    random_shuffle(list.begin(), list.end(), rng);
  };
  // Both refills must come before the draw: back() and pop_back() on an empty vector are
  // undefined.
  refill(cycle.remaining_images);
  refill(cycle.remaining_messages);
  SupportPick pick{cycle.remaining_images.back(), cycle.remaining_messages.back()};
  cycle.remaining_images.pop_back();
  cycle.remaining_messages.pop_back();
  if (!engine::io::write_checked_text(CREATOR_SUPPORT_FILE, format_creator_support(cycle)))
    engine::log_line("creator_support.cfg: could not be written; the cycle may repeat");
  return pick;
}
