// World files and links: the current world or a slot out, a world from outside in.
#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/platform/user_dirs.h"
#include "engine/platform/web.h"
#include "granul/granul_grid.h"
#include "granul/npc/people.h"
#include "granul/persistence/save_slots.h"
#include "granul/persistence/snapshot.h"

using engine::io::Variant;

namespace {
// The page a desktop link points at; the browser build uses its own address.
std::string share_page() {
  if (engine::web::in_browser()) return engine::web::page_address();
  return GRANUL_SHARE_PAGE_URL;
}
}  // namespace

std::string GranulGrid::_export_world_bytes(bool with_picture) {
  Variant snapshot = build_world_snapshot(*this);
  snapshot["name"] = "Granul";
  snapshot["date"] = save_date_text(save_clock ? save_clock() : engine::platform::local_date_time());
  snapshot["lab_data"] = _get_lab_data_for_save();
  std::string png;
  if (with_picture) {
    const engine::Image pic = _compose_slot_picture();
    if (!pic.empty() && !engine::encode_png(pic, png)) png.clear();
  }
  return encode_world_file(grid_width, grid_height, encode_snapshot(snapshot), png);
}

std::string GranulGrid::_export_slot_bytes(int slot) {
  const std::string file = slot_snapshot_file(slot);
  if (file.empty()) return {};
  save_writer.wait_idle();
  auto bytes = engine::io::read_data_file(file, engine::io::SNAPSHOT_FILE_LIMIT);
  if (!bytes) return {};
  std::string reason;
  auto snapshot = decode_snapshot(*bytes, &reason);
  if (!snapshot || !snapshot->has("width")) {
    engine::log_line("share: slot " + std::to_string(slot) + " cannot be exported (" + reason + ")");
    return {};
  }
  const int w = static_cast<int>(snapshot->find("width")->as_int());
  const int h = static_cast<int>(snapshot->find("height")->as_int());
  if (w > MAX_SHARED_SIDE || h > MAX_SHARED_SIDE || long{w} * h > MAX_SHARED_CELLS) return {};
  std::string png;
  if (auto pic = engine::io::read_data_file(slot_picture_file(slot), engine::io::PICTURE_FILE_LIMIT))
    if (pic->size() <= MAX_WORLD_PICTURE_BYTES) png = std::move(*pic);
  // The slot's own bytes, as they are: the snapshot codec is not run twice.
  return encode_world_file(w, h, *bytes, png);
}

bool GranulGrid::_export_world(int slot) {
  const std::string bytes = slot > 0 ? _export_slot_bytes(slot) : _export_world_bytes(true);
  if (bytes.empty()) {
    _show_share_notice(_tr("share_export_failed"));
    return false;
  }
  const auto now = save_clock ? save_clock() : engine::platform::local_date_time();
  const std::string name = engine::platform::dated_file_name("granul-world", now, WORLD_FILE_EXTENSION);
  if (engine::web::in_browser()) {
    engine::web::offer_file(name, WORLD_FILE_MIME, bytes);
    last_share_output = name;
    _show_share_notice(_tr("share_world_downloaded"));
    return true;
  }
  const std::string path =
      engine::platform::unused_path_in(engine::platform::xdg_user_dir("DOCUMENTS", "Documents"), name);
  if (path.empty() || !engine::io::replace_file_atomically(path, bytes)) {
    engine::log_line("share: the world file could not be written" + (path.empty() ? "" : " to " + path));
    _show_share_notice(_tr("share_export_failed"));
    return false;
  }
  last_share_output = path;
  engine::log_line("share: wrote the world to " + path);
  _show_share_notice(format_placeholders(_tr("share_world_written"), {path}), 8.0);
  return true;
}

bool GranulGrid::_world_has_content() const {
  if (!people._npcs().empty()) return true;
  return std::any_of(cells.begin(), cells.end(), [](std::int32_t w) { return w != 0; });
}

void GranulGrid::_refuse_import(ShareError error) {
  share_message = _tr(share_message_key(error));
  _show_share_notice(share_message, 8.0);
}

bool GranulGrid::_import_world_bytes(std::string_view bytes) {
  ShareError error = ShareError::None;
  std::string reason;
  auto file = decode_world_file(bytes, &error, &reason);
  if (!file) {
    engine::log_line("share: the world was not opened (" + reason + ")");
    _refuse_import(error);
    return false;
  }
  if (_world_has_content()) {
    // Nothing of the player's is replaced without asking.
    pending_import = std::move(*file);
    _confirm_import();
    return true;
  }
  _apply_import(*file);
  return true;
}

bool GranulGrid::_import_world_path(const std::string& path) {
  auto bytes = engine::io::read_file_path(path, MAX_WORLD_FILE_BYTES);
  if (!bytes) {
    // Not a regular file, unreadable or too large: the reader has logged which; the player is
    // told whether size was the reason.
    std::error_code ec;
    const bool too_large = std::filesystem::is_regular_file(path, ec) &&
                           std::filesystem::file_size(path, ec) > MAX_WORLD_FILE_BYTES && !ec;
    _refuse_import(too_large ? ShareError::TooLarge : ShareError::Unreadable);
    return false;
  }
  return _import_world_bytes(*bytes);
}

bool GranulGrid::_import_world_link(std::string_view link) {
  ShareError error = ShareError::None;
  auto bytes = world_file_from_link(link, &error);
  if (!bytes) {
    engine::log_line("share: the link holds no readable world");
    _refuse_import(error);
    return false;
  }
  return _import_world_bytes(*bytes);
}

void GranulGrid::_apply_import(const WorldFile& file) {
  // The world as it is now is the step undo goes back to.
  save_history_state();
  _clear_all();
  _map_grid_data(file.snapshot);
  save_history_state();
  _update_texture();
  _request_overlay();
  pending_import.reset();
  share_message = _tr("share_import_done");
  engine::log_line("share: opened a world of " + std::to_string(file.width) + " x " + std::to_string(file.height) +
                   " cells");
  _show_share_notice(share_message);
}

std::string GranulGrid::_share_link() { return world_link(share_page(), _export_world_bytes(false)); }

void GranulGrid::_copy_share_link() {
  const std::string link = _share_link();
  if (link.empty()) {
    _show_share_notice(format_placeholders(_tr("share_link_too_large"), {std::to_string(MAX_LINK_CHARS / 1024)}));
    return;
  }
  const bool copied =
      engine::web::in_browser() ? engine::web::copy_text(link) : engine::platform::set_clipboard_text(link);
  engine::log_line("share: link of " + std::to_string(link.size()) + " characters" +
                   (copied ? " copied" : " (no clipboard)"));
  _show_share_notice(_tr(copied ? "share_link_copied" : "share_link_not_copied"));
}
