// Saving the world into one of ten slots and bringing it back.
#include "granul/hud/hud.h"
#include "granul/persistence/save_slots.h"

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/variant.h"
#include "engine/ui/control.h"
#include "granul/granul_grid.h"
#include "granul/paint/paint.h"
#include "granul/persistence/slot_picture.h"
#include "granul/persistence/snapshot.h"
#include "granul/progress/progress.h"
#include "granul/render/cell_composition.h"
#include "granul/render/render.h"

using engine::io::Variant;

namespace {
// Pictures are half the grid; a stored one larger than the largest grid is not ours.
constexpr int MAX_PICTURE_SIDE = MAX_SNAPSHOT_SIDE;

bool valid_slot(int slot) { return slot >= 1 && slot <= SAVE_SLOT_COUNT; }

// A slot is one unit: the picture (naming the world's checksum) and the world are both written
// and flushed beside their files first, then put in place, the world last. A save cut short at
// any point leaves the old world, with either its own picture or a newer one that names another
// world and is therefore not shown.
bool write_slot_files(int slot, const Variant& snapshot, const engine::Image& picture) {
  const std::string where = "save slot " + std::to_string(slot) + ": ";
  const std::string world = encode_snapshot(snapshot);
  const auto checksum = snapshot_checksum(world);
  std::string png;
  if (world.empty() || !checksum) {
    engine::log_line(where + "the world could not be encoded; the slot keeps what it had");
    return false;
  }
  if (picture.empty() || !engine::encode_png(picture, png) ||
      (png = png_with_record(png, {*checksum, snapshot.find("name")->as_string(), snapshot.find("date")->as_string()}))
          .empty()) {
    engine::log_line(where + "the picture could not be made; the slot keeps what it had");
    return false;
  }
  std::vector<engine::io::StagedFile> files(2);
  if (!engine::io::stage_data_file(slot_picture_file(slot), png, files[0])) {
    engine::log_line(where + "the picture could not be written; the slot keeps what it had");
    return false;
  }
  if (!engine::io::stage_data_file(slot_snapshot_file(slot), world, files[1])) {
    engine::io::discard_staged(files[0]);
    engine::log_line(where + "the world could not be written; the slot keeps what it had");
    return false;
  }
  if (!engine::io::commit_staged(files)) {
    engine::log_line(where + "the files could not be put in place; the slot keeps the world it had");
    return false;
  }
  return true;
}
}  // namespace

std::string format_placeholders(std::string format, const std::vector<std::string>& values) {
  // One pass, so a value that itself holds "{1}" (a slot name, say) is shown as typed.
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' && format[i + 1] >= '0' &&
        format[i + 1] <= '9') {
      const auto k = static_cast<std::size_t>(format[i + 1] - '0');
      if (k < values.size()) {
        out += values[k];
        i += 2;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

std::string slot_snapshot_file(int slot) {
  return valid_slot(slot) ? "save_slot_" + std::to_string(slot) + ".dat" : std::string();
}

std::string slot_picture_file(int slot) {
  return valid_slot(slot) ? "save_slot_" + std::to_string(slot) + ".png" : std::string();
}

std::string default_slot_name(int slot) { return "Save " + std::to_string(slot); }

std::string save_date_text(const engine::platform::LocalDateTime& t) {
  return format_placeholders("{0}/{1}/{2} {3}:{4}",
                             {std::to_string(t.day), std::to_string(t.month), std::to_string(t.year),
                              std::to_string(t.hour), std::to_string(t.minute)});
}

SaveSlotData GranulGrid::_get_slot_data(int slot) const {
  SaveSlotData out;
  if (!valid_slot(slot)) return out;
  save_writer.wait_idle();  // a save still being written is read once it is there
  std::optional<engine::Image> picture;
  std::optional<SlotPictureRecord> record;
  if (auto png = engine::io::read_data_file(slot_picture_file(slot), engine::io::PICTURE_FILE_LIMIT)) {
    engine::Image img;
    if (engine::decode_png(*png, img, MAX_PICTURE_SIDE)) {
      picture = std::move(img);
      record = picture_record(*png);
    }
  }
  auto bytes = engine::io::read_data_file(slot_snapshot_file(slot), engine::io::SNAPSHOT_FILE_LIMIT);
  if (!bytes) {
    // No world: only a picture from before pictures named their world still shows (it always did).
    if (!record) out.thumbnail = std::move(picture);
    return out;
  }
  const std::size_t hash = std::hash<std::string>{}(*bytes);
  auto known = _slot_summaries.find(slot);
  if (known == _slot_summaries.end() || known->second.bytes_hash != hash || known->second.bytes_size != bytes->size()) {
    SlotSummary summary;
    summary.bytes_hash = hash;
    summary.bytes_size = bytes->size();
    summary.checksum = snapshot_checksum(*bytes);
    std::string reason;
    if (auto snapshot = decode_snapshot(*bytes, &reason)) {
      summary.filled = true;
      const Variant* name = snapshot->find("name");
      summary.name = name ? *name->string_if() : default_slot_name(slot);
      const Variant* date = snapshot->find("date");
      summary.date = date ? *date->string_if() : "Unknown";
    } else {
      summary.damaged = true;
      engine::log_line("save slot " + std::to_string(slot) + ": damaged (" + reason + "); shown as damaged");
    }
    known = _slot_summaries.insert_or_assign(slot, std::move(summary)).first;
  }
  const SlotSummary& summary = known->second;
  out.filled = summary.filled;
  out.damaged = summary.damaged;
  out.name = summary.name;
  out.date = summary.date;
  // The picture shows when it was saved with this world: its record names the world's checksum,
  // which a damaged world still ends with when the damage lies elsewhere. Both from before the
  // checks existed: shown, as they always were.
  const bool belongs = record ? summary.checksum == record->world : !summary.checksum;
  if (belongs) out.thumbnail = std::move(picture);
  if (summary.damaged && belongs && record) {
    out.name = record->name;
    out.date = record->date;
  }
  return out;
}

engine::Image GranulGrid::_compose_slot_picture() const {
  const int tw = static_cast<int>(grid_width * 0.5), th = static_cast<int>(dynamic_grid_height * 0.5);
  engine::Image pic(tw, th);
  std::vector<std::uint8_t> own_palette;
  const std::vector<std::uint8_t>* palette = &render.palette_bytes();
  if (palette->empty()) {
    build_palette_bytes(*this, own_palette);
    palette = &own_palette;
  }
  const engine::Image& background_img = paint.background_img();
  const bool have_bg = background_img.width == grid_width && background_img.height == grid_height;
  for (int ty = 0; ty < th; ++ty)
    for (int tx = 0; tx < tw; ++tx) {
      const std::size_t i = static_cast<std::size_t>(2 * ty) * grid_width + 2 * tx;
      const auto w = static_cast<std::uint32_t>(cells[i]);
      // The stored cell, never the frame image: sparks, rockets and glow stay out of the picture.
      const Rgba8 cell{static_cast<std::uint8_t>(w & 255), static_cast<std::uint8_t>((w >> 8) & 255), 0,
                       static_cast<std::uint8_t>(w >> 24)};
      Rgba8 bg{0, 0, 0, 0};
      if (have_bg) std::copy_n(background_img.at(2 * tx, 2 * ty), 4, bg.begin());
      const Rgba8 px = compose_cell_pixel(cell, bg, cell_paint_colors[i], *palette);
      std::copy(px.begin(), px.end(), pic.at(tx, ty));
    }
  return pic;
}

bool GranulGrid::_save_to_slot(int slot, const std::string& custom_name) {
  if (!valid_slot(slot)) {
    engine::log_line("save slot " + std::to_string(slot) + " does not exist");
    return false;
  }
  const auto now = save_clock ? save_clock() : engine::platform::local_date_time();
  Variant snapshot = build_world_snapshot(*this);
  snapshot["name"] = custom_name.empty() ? default_slot_name(slot) : custom_name;
  snapshot["date"] = save_date_text(now);
  snapshot["lab_data"] = _get_lab_data_for_save();
  snapshot["ach_unlocked"] = progress._is_achievement_menu_unlocked();

  auto outcome = std::make_shared<SaveOutcome>();
  outcome->slot = slot;
  // Everything the job writes is its own: the world may change while it runs.
  auto job = [slot, snapshot = std::move(snapshot), picture = _compose_slot_picture(), outcome] {
    outcome->ok = write_slot_files(slot, snapshot, picture);
    outcome->done = true;
  };
  pending_saves.push_back(outcome);
  if (!app) {
    job();
    _poll_pending_saves();
    return outcome->ok;
  }
  save_writer.submit(std::move(job));
  if (pending_saves.size() == 1) _run_after(0.0, [this] { _poll_pending_saves(); });
  return true;
}

void GranulGrid::_poll_pending_saves() {
  bool finished = false;
  for (auto it = pending_saves.begin(); it != pending_saves.end();) {
    if (!(*it)->done) {
      ++it;
      continue;
    }
    if ((*it)->ok)
      save_panel_message.clear();
    else
      save_panel_message = _tr("save_failed");
    finished = true;
    it = pending_saves.erase(it);
  }
  // The card shows the new name, date and picture (or the panel says the save failed).
  if (finished && engine::ui::control_alive(hud.save_panel())) _setup_save_ui();
  // Looked at again next frame until the writer is through.
  if (app && !pending_saves.empty()) _run_after(0.0, [this] { _poll_pending_saves(); });
}

bool GranulGrid::_load_from_slot(int slot) {
  const std::string file = slot_snapshot_file(slot);
  if (file.empty()) return false;
  save_writer.wait_idle();
  if (!engine::io::data_file_exists(file)) return false;
  auto bytes = engine::io::read_data_file(file, engine::io::SNAPSHOT_FILE_LIMIT);
  if (!bytes) return false;
  std::string reason;
  auto snapshot = decode_snapshot(*bytes, &reason);
  if (!snapshot) {
    engine::log_line("save slot " + std::to_string(slot) + ": not decodable (" + reason + "); nothing loaded");
    return false;
  }
  if (snapshot->size() == 0) return false;
  _clear_all();
  _map_grid_data(*snapshot);
  if (const Variant* lab_data = snapshot->find("lab_data")) _restore_lab_data_from_save(*lab_data);
  if (const Variant* ach = snapshot->find("ach_unlocked")) {
    progress._set_achievement_menu_unlocked(ach->as_bool());
    if (engine::ui::control_alive(hud.ui_root())) _setup_main_ui_containers();
  }
  render._update_texture();
  render._request_overlay();
  _close_save_panel();
  return true;
}
