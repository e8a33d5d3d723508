#pragma once
// The ten save slots: slot N is the snapshot "save_slot_N.dat" and the picture "save_slot_N.png".
// Only the slot number ever reaches a file name; the player's name for a slot lives inside it.
#include <optional>
#include <string>
#include <vector>

#include "engine/gfx/image.h"
#include "engine/platform/platform.h"

struct SaveSlotData {
  // Filled when the snapshot file exists and decodes; name and date are then set.
  bool filled = false;
  std::string name;
  std::string date;
  // The snapshot file is there but fails its check or does not decode: the slot cannot be
  // loaded. name and date are then the picture's record of them, when the picture belongs to it.
  bool damaged = false;
  // The picture, when its file loads and belongs to the world the slot holds: it records the
  // checksum of the world saved with it (a picture of another world is not shown). A picture
  // from before pictures carried the record shows beside a world from before files were checked.
  std::optional<engine::Image> thumbnail;
};

// "save_slot_" + N + ".dat" / ".png" for N in 1-10; empty for any other number.
std::string slot_snapshot_file(int slot);
std::string slot_picture_file(int slot);
// "Save " + N, the name of a slot saved without one.
std::string default_slot_name(int slot);
// "{0}", "{1}"... in format replaced by the values in order.
std::string format_placeholders(std::string format, const std::vector<std::string>& values);
// day/month/year hour:minute, plain numbers without leading zeros.
std::string save_date_text(const engine::platform::LocalDateTime& t);
