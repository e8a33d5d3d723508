#pragma once
// What a slot's picture says about the world it shows. The PNG carries, in an international text
// chunk "Granul world", the checksum of the world file saved with it (the Zstandard content
// checksum that file ends with) and the slot's name and date. The world file stays a plain
// snapshot; the picture, which depends on it, is the one that points at the other.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct SlotPictureRecord {
  std::uint32_t world = 0;
  std::string name;
  std::string date;
  bool operator==(const SlotPictureRecord&) const = default;
};

// The PNG with the record inserted after its header chunk; empty when png is not a PNG.
std::string png_with_record(std::string_view png, const SlotPictureRecord& record);
// The record, when the PNG has one whose chunk checksum and content are sound.
std::optional<SlotPictureRecord> picture_record(std::string_view png);
