// The lab between runs (lab_state.json) and inside save slots. Everything read is checked for
// type and range: a bad value takes its default, is logged, and the rest still loads.
#include <cmath>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "granul/granul_grid.h"
#include "granul/hud/hud.h"

namespace {
// Writes the lab's slots out and reads them back, for the lab's own file and for save slots. Both
// readers go through SlotReader::read, which takes a set of defaults from its caller and replaces
// bad values one by one, so one damaged key does not cost the rest of the entry. Reading fills
// just the lab's own fields; _load_lab_state and _restore_lab_data then bind the materials and
// refresh what shows them. The writers use the same key names that read looks for, so a key must
// be changed on both sides.
constexpr const char* LAB_STATE_FILE = "lab_state.json";
// The file holds three small records; anything near this size is not ours.
constexpr std::uintmax_t LAB_STATE_MAX_BYTES = 64 * 1024;

using Json = nlohmann::json;

// A whole number in [lo, hi]; 1.0 counts as 1, 1.5 does not.
bool whole_in_range(const Json& v, int lo, int hi, int& out) {
  if (!v.is_number()) return false;
  // The range is tested on the double before the cast, so a number such as 1e20 is refused instead
  // of overflowing the int. On failure out is left alone.
  const double d = v.get<double>();
  if (!std::isfinite(d) || d != std::floor(d) || d < lo || d > hi) return false;
  out = static_cast<int>(d);
  return true;
}

// A name within its length, without control characters.
std::string clean_name(const std::string& raw, bool& trimmed) {
  std::string out;
  std::size_t chars = 0;
  trimmed = false;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const auto ch = static_cast<unsigned char>(raw[i]);
    if (ch < 0x20 || ch == 0x7f) {
      trimmed = true;
      continue;
    }
    // The limit counts UTF-8 characters, not bytes: a byte of the form 10xxxxxx continues a
    // character and adds nothing. The cut falls on a first byte, so it splits no character; of 33
    // two-byte letters, 32 stay, 64 bytes.
    const bool starts_char = (ch & 0xC0) != 0x80;
    if (starts_char && chars == LAB_NAME_MAX_CHARS) {
      trimmed = true;
      break;
    }
    chars += starts_char;
    out += static_cast<char>(ch);
  }
  return out;
}

// A stored word as it may appear in a log line: short, printable, on one line.
std::string printable(const std::string& raw) {
  std::string out;
  for (char ch : raw.substr(0, 40)) out += ch >= 0x20 && ch < 0x7f ? ch : '?';
  return out;
}

// Reads one stored entry onto a slot. The run-time fields (node, preview, preview_texture) are not
// touched, so a slot already shown in the panel keeps its preview block.
struct SlotReader {
  std::string where;  // "lab_state.json slot 2", for the log
  void bad(const std::string& key, const std::string& what) const {
    engine::log_line("lab: " + where + " \"" + key + "\" " + what);
  }

  // Reads every key the entry has onto `slot`; missing or damaged keys take `base`'s value.
  void read(const Json& entry, LabSlot& slot, const LabSlot& base) const {
    auto color = [&](const char* key, Color& out, const Color& def) {
      // The default goes in first: a missing key takes it silently, and a damaged one takes it
      // with a log line.
      out = def;
      auto it = entry.find(key);
      if (it == entry.end()) return;
      std::optional<Color> c;
      if (it->is_string()) c = lab_color_from_hex(it->get<std::string>());
      if (c)
        out = *c;
      else
        bad(key, "is not an RRGGBBAA colour; using " + lab_color_to_hex(def));
    };
    color("c1", slot.c1, base.c1);
    color("c2", slot.c2, base.c2);
    color("c3", slot.c3, base.c3);

    auto number = [&](const char* key, int& out, int def, int lo, int hi) {
      out = def;
      auto it = entry.find(key);
      if (it == entry.end()) return;
      if (!whole_in_range(*it, lo, hi, out)) {
        out = def;
        bad(key, "is not a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + "; using " +
                     std::to_string(def));
      }
    };
    // mix has no "none chosen" value, so -1 is refused here but accepted for the next two.
    number("mix", slot.mix, base.mix, 0, 2);
    number("grav", slot.grav, base.grav, -1, 3);
    number("state", slot.state, base.state, -1, 3);

    slot.tags = base.tags;
    if (auto it = entry.find("tags"); it != entry.end()) {
      if (!it->is_object()) {
        bad("tags", "is not an object of flag names; no flags");
        slot.tags.clear();
      } else {
        // A stored object replaces the base flags instead of adding to them.
        slot.tags.clear();
        for (auto t = it->begin(); t != it->end(); ++t) {
          const auto flag = GranulMaterial::tag_from_name(t.key());
          if (!flag || *flag == 0) {
            bad("tags", "names an unknown flag \"" + printable(t.key()) + "\"; dropped");
          } else if (!t.value().is_boolean()) {
            bad("tags", "flag " + printable(t.key()) + " is not true or false; dropped");
          } else if (t.value().get<bool>()) {
            // Reached for true; a stored false is valid and leaves the flag out without a log
            // line.
            slot.tags.insert(t.key());
          }
        }
      }
    }

    slot.name = base.name;
    if (auto it = entry.find("name"); it != entry.end()) {
      if (!it->is_string()) {
        bad("name", "is not text; using \"" + printable(base.name) + "\"");
      } else {
        bool trimmed = false;
        // A text name is used even when it is empty after cleaning; base.name is for a missing or
        // non-text one.
        slot.name = clean_name(it->get<std::string>(), trimmed);
        if (trimmed) bad("name", "was too long or held control characters; shortened");
      }
    }
  }
};

Json tags_object(const std::set<std::string>& tags) {
  Json t = Json::object();
  for (const auto& name : tags) t[name] = true;
  return t;
}
}  // namespace

void GranulGrid::_save_lab_state() {
  // The ordered type keeps the keys in the order they are added here; the plain json type would
  // sort them.
  nlohmann::ordered_json root;
  nlohmann::ordered_json data = nlohmann::ordered_json::array();
  for (const LabSlot& d : lab_custom_data) {
    nlohmann::ordered_json e;
    e["c1"] = lab_color_to_hex(d.c1);
    e["c2"] = lab_color_to_hex(d.c2);
    e["c3"] = lab_color_to_hex(d.c3);
    e["mix"] = d.mix;
    e["grav"] = d.grav;
    e["state"] = d.state;
    nlohmann::ordered_json t = nlohmann::ordered_json::object();
    for (const auto& name : d.tags) t[name] = true;
    e["tags"] = t;
    e["name"] = d.name;
    data.push_back(e);
  }
  root["data"] = data;
  root["tutorial_done"] = is_lab_tutorial_done;
  if (!engine::io::write_data_file(LAB_STATE_FILE, root.dump(1, '\t')))
    engine::log_line("lab: could not save lab_state.json");
}

bool GranulGrid::_read_lab_state_file() {
  // Missing (a first run): quietly. A folder, a pipe, a file too large or unreadable: read_json
  // says which, and the lab starts empty.
  auto j = engine::io::read_json(LAB_STATE_FILE, LAB_STATE_MAX_BYTES);
  if (!j) return false;
  if (!j->is_object()) {
    engine::log_line("lab: lab_state.json is not an object; the lab starts empty");
    return false;
  }
  // Read before the slots, so a damaged "data" does not lose it.
  if (auto it = j->find("tutorial_done"); it != j->end()) {
    if (it->is_boolean())
      is_lab_tutorial_done = it->get<bool>();
    else
      engine::log_line("lab: lab_state.json \"tutorial_done\" is not true or false; the tutorial is not done");
  }
  auto data = j->find("data");
  // A file without slots is still usable, since the tutorial flag may have been read.
  if (data == j->end()) return true;
  if (!data->is_array()) {
    engine::log_line("lab: lab_state.json \"data\" is not a list; the slots start empty");
    return true;
  }
  if (data->size() > LAB_SLOT_COUNT)
    engine::log_line("lab: lab_state.json holds " + std::to_string(data->size()) + " slots; only the first 3 are read");
  // What a missing key falls back to: no colour, medium mix, normal gravity, solid.
  const LabSlot initial{};
  for (std::size_t i = 0; i < std::min<std::size_t>(data->size(), LAB_SLOT_COUNT); ++i) {
    const Json& entry = (*data)[i];
    SlotReader reader{"lab_state.json slot " + std::to_string(i + 1)};
    if (!entry.is_object()) {
      engine::log_line("lab: " + reader.where + " is not an object; it starts empty");
      continue;
    }
    reader.read(entry, lab_custom_data[i], initial);
  }
  return true;
}

void GranulGrid::_load_lab_state() {
  // The result is not needed: with no file the slots are still bound, so ids 900 to 902 are
  // registered either way.
  _read_lab_state_file();
  _bind_custom_materials();
  for (int i = 0; i < LAB_SLOT_COUNT; ++i) _update_lab_preview(i);
  _update_custom_mats_in_material_grid();
  _sync_lab_inspector_controls();
}

nlohmann::json GranulGrid::_get_cleaned_lab_data() const {
  nlohmann::json out = nlohmann::json::array();
  for (const LabSlot& d : lab_custom_data)
    out.push_back({{"name", d.name},
                   {"c1", lab_color_to_hex(d.c1)},
                   {"c2", lab_color_to_hex(d.c2)},
                   {"c3", lab_color_to_hex(d.c3)},
                   {"mix", d.mix},
                   {"grav", d.grav},
                   {"state", d.state},
                   {"tags", tags_object(d.tags)}});
  return out;
}

void GranulGrid::_restore_lab_data(const nlohmann::json& lab_data) {
  if (!lab_data.is_array()) {
    engine::log_line("lab: the save slot's lab data is not a list; the lab keeps its slots");
    return;
  }
  // These differ from the defaults for the lab's own file: an entry without "state" becomes 0,
  // gas, here but 3, solid, there.
  LabSlot defaults;
  defaults.name = "Name";
  defaults.mix = defaults.grav = defaults.state = 0;
  // A shorter list leaves the remaining slots as they were: two entries change the first two.
  for (std::size_t i = 0; i < std::min<std::size_t>(lab_data.size(), LAB_SLOT_COUNT); ++i) {
    SlotReader reader{"save slot lab entry " + std::to_string(i + 1)};
    LabSlot& slot = lab_custom_data[i];
    if (lab_data[i].is_object()) {
      reader.read(lab_data[i], slot, defaults);
    } else {
      engine::log_line("lab: " + reader.where + " is not an object; restored with defaults");
      // An empty object has every key missing, so the slot takes all the defaults and no further
      // lines are logged.
      reader.read(nlohmann::json::object(), slot, defaults);
    }
    _apply_custom_material_to_engine(static_cast<int>(i));
    if (auto* field = dynamic_cast<engine::ui::TextField*>(_ui_list_item("lab_name_edits", static_cast<int>(i))))
      field->text = slot.name;
  }
  // The inspector and previews are refreshed here just while the panel exists; otherwise the
  // palette is synced directly.
  if (engine::ui::control_alive(hud.lab_panel())) {
    _update_lab_inspector();
    for (int i = 0; i < LAB_SLOT_COUNT; ++i) _update_lab_preview(i);
  } else {
    _sync_palette_to_shader();
  }
  _update_custom_mats_in_material_grid();
}
