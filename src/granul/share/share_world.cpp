// World files and links: the current world or a slot out, a world from outside in.
#include <filesystem>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/platform/user_dirs.h"
#include "engine/platform/web.h"
#include "granul/persistence/save_slots.h"
#include "granul/share/share.h"

namespace {
// The page a desktop link points at; the browser build uses its own address.
std::string share_page() {
  if (engine::web::in_browser()) return engine::web::page_address();
  return GRANUL_SHARE_PAGE_URL;
}
}  // namespace

Share::Share(std::unique_ptr<ShareSurroundings> game) : game_(std::move(game)) {}

Share::~Share() {
  // Runs before the members are destroyed, so the encoder is asked to stop before clip_writer_
  // goes. The work holds its own share of the job, so dropping clip_job_ here does not free it
  // under the encoder.
  if (clip_job_) clip_job_->progress.cancel = true;
}

// A slot above 0 exports that save, any other value the running world. On failure
// last_share_output_ keeps its earlier value, unlike in _poll_clip_job, which clears it first.
bool Share::_export_world(int slot) {
  const std::string bytes = slot > 0 ? game_->slot_bytes(slot) : game_->world_bytes(true);
  if (bytes.empty()) {
    _show_share_notice(game_->tr("share_export_failed"));
    return false;
  }
  const std::string name = engine::platform::dated_file_name("granul-world", game_->now(), WORLD_FILE_EXTENSION);
  if (engine::web::in_browser()) {
    engine::web::offer_file(name, WORLD_FILE_MIME, bytes);
    last_share_output_ = name;
    _show_share_notice(game_->tr("share_world_downloaded"));
    return true;
  }
  const std::string path =
      engine::platform::unused_path_in(engine::platform::xdg_user_dir("DOCUMENTS", "Documents"), name);
  if (path.empty() || !engine::io::replace_file_atomically(path, bytes)) {
    engine::log_line("share: the world file could not be written" + (path.empty() ? "" : " to " + path));
    _show_share_notice(game_->tr("share_export_failed"));
    return false;
  }
  last_share_output_ = path;
  engine::log_line("share: wrote the world to " + path);
  _show_share_notice(format_placeholders(game_->tr("share_world_written"), {path}), 8.0);
  return true;
}

void Share::_refuse_import(ShareError error) {
  share_message_ = game_->tr(share_message_key(error));
  _show_share_notice(share_message_, 8.0);
}

// Files and links both end up here. True means the world was accepted, not that it is open: it may
// still be waiting for the player's answer.
bool Share::_import_world_bytes(std::string_view bytes) {
  ShareError error = ShareError::None;
  std::string reason;
  auto file = decode_world_file(bytes, &error, &reason);
  if (!file) {
    engine::log_line("share: the world was not opened (" + reason + ")");
    _refuse_import(error);
    return false;
  }
  // A world already waiting is overwritten by the newer one, and the question is asked again for
  // that one.
  if (game_->world_has_content()) {
    // Nothing of the player's is replaced without asking.
    pending_import_ = std::move(*file);
    _confirm_import();
    return true;
  }
  _open(*file);
  return true;
}

bool Share::_import_world_path(const std::string& path) {
  // The limit is given to the reader, so an oversized file is turned away before its content
  // reaches the decoder.
  auto bytes = engine::io::read_file_path(path, MAX_WORLD_FILE_BYTES);
  if (!bytes) {
    // Not a regular file, unreadable or too large: the reader has logged which; the player is
    // told whether size was the reason.
    std::error_code ec;
    // The error code is tested last on purpose: when file_size fails it returns the largest
    // possible value, which would otherwise pass as too large. A missing file or a folder already
    // fails the first test and is reported as unreadable.
    const bool too_large = std::filesystem::is_regular_file(path, ec) &&
                           std::filesystem::file_size(path, ec) > MAX_WORLD_FILE_BYTES && !ec;
    _refuse_import(too_large ? ShareError::TooLarge : ShareError::Unreadable);
    return false;
  }
  return _import_world_bytes(*bytes);
}

bool Share::_import_world_link(std::string_view link) {
  ShareError error = ShareError::None;
  auto bytes = world_file_from_link(link, &error);
  if (!bytes) {
    engine::log_line("share: the link holds no readable world");
    _refuse_import(error);
    return false;
  }
  return _import_world_bytes(*bytes);
}

// The file must not be a reference into pending_import_, because the reset on the first line would
// destroy it before it is opened.
void Share::_open(const WorldFile& file) {
  pending_import_.reset();
  game_->open_world(file);
  share_message_ = game_->tr("share_import_done");
  engine::log_line("share: opened a world of " + std::to_string(file.width) + " x " + std::to_string(file.height) +
                   " cells");
  _show_share_notice(share_message_);
}

std::string Share::_share_link() { return world_link(share_page(), game_->world_bytes(false)); }

void Share::_copy_share_link() {
  // world_link gives an empty text when the encoded world exceeds MAX_LINK_CHARS, so emptiness
  // here means too large.
  const std::string link = _share_link();
  if (link.empty()) {
    // The limit is shown in units of 1024 characters: 65536 / 1024 gives 64.
    _show_share_notice(format_placeholders(game_->tr("share_link_too_large"), {std::to_string(MAX_LINK_CHARS / 1024)}));
    return;
  }
  const bool copied =
      engine::web::in_browser() ? engine::web::copy_text(link) : engine::platform::set_clipboard_text(link);
  engine::log_line("share: link of " + std::to_string(link.size()) + " characters" +
                   (copied ? " copied" : " (no clipboard)"));
  _show_share_notice(game_->tr(copied ? "share_link_copied" : "share_link_not_copied"));
}
