#pragma once
// Sharing: the clip ring, the clip being encoded, and a world waiting for the player's yes.
#include <memory>
#include <optional>
#include <string>

#include "engine/ui/control.h"
#include "granul/persistence/save_writer.h"
#include "granul/share/clip_encoder.h"
#include "granul/share/clip_recorder.h"
#include "granul/share/world_file.h"

// One clip on its way: the encoder thread fills it, the main thread polls it each frame.
struct ClipJob {
  ClipProgress progress;
  std::atomic<bool> finished{false};
  std::string bytes;  // read only once finished
  std::string error;
};

struct ShareState {
  ShareState() = default;
  ShareState(const ShareState&) = delete;
  ShareState& operator=(const ShareState&) = delete;
  // A clip still on its way when the world goes is dropped rather than waited for.
  ~ShareState() {
    if (clip_job) clip_job->progress.cancel = true;
  }

  ClipRecorder clip_recorder;
  // Clips are encoded on a thread of their own, so a slow clip never holds a save back.
  SaveWriter clip_writer;
  std::shared_ptr<ClipJob> clip_job;
  // Where the last clip or world file went (a desktop path, or the download's name), for tests
  // and for the notice.
  std::string last_share_output;
  // The notice at the top of the playfield (a message, or the clip's progress bar).
  engine::ui::ControlRef<engine::ui::Control> share_notice;
  engine::ui::ControlRef<engine::ui::Control> share_notice_bar;
  int _share_notice_serial = 0;
  // A world from outside that would replace a world the player has: kept until they answer.
  std::optional<WorldFile> pending_import;
  engine::ui::ControlRef<engine::ui::Control> import_dialog;
  // The last line said about sharing (translated), for tests and the notice.
  std::string share_message;
};
