#pragma once
// The photo and message cycle of the thank-you popup, kept in creator_support.cfg: a sectioned
// key-value file, section [creator_support], keys remaining_images and remaining_messages, each
// a list of the indices 0-5 not yet shown in this cycle.
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

constexpr int SUPPORT_ITEMS = 6;
inline constexpr const char* CREATOR_SUPPORT_FILE = "creator_support.cfg";

struct CreatorSupportCycle {
  std::vector<int> remaining_images;
  std::vector<int> remaining_messages;
};

// Nullopt (logged) when the text is not such a file. Indices outside 0-5 and repeats are
// dropped (logged); a missing key is an empty list.
std::optional<CreatorSupportCycle> parse_creator_support(std::string_view text);
std::string format_creator_support(const CreatorSupportCycle& cycle);

// Reads the file (absent or damaged: both lists empty), refills an empty list with 0-5 in a
// fresh order, takes the last of each and writes both shortened lists back at once.
struct SupportPick {
  int image = 0;
  int message = 0;
};
SupportPick next_creator_support_pick(std::mt19937_64& rng);
