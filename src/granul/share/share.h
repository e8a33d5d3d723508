#pragma once
// Sharing: world files and links out and in, the clip of the last seconds, the notice that says
// where they went and the question before a world from outside replaces the player's. It owns
// the clip ring, the clip on its way and the world waiting for an answer; what it needs of the
// game (the world's bytes, opening a world, the interface's look and clock) comes through
// ShareSurroundings, which the game implements (game/share_wiring.cpp).
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/gfx/canvas.h"
#include "engine/platform/platform.h"
#include "engine/ui/control.h"
#include "granul/persistence/save_writer.h"
#include "granul/share/clip_encoder.h"
#include "granul/share/clip_recorder.h"
#include "granul/share/world_file.h"

namespace engine {
class Font;
}

class ShareSurroundings {
 public:
  virtual ~ShareSurroundings() = default;
  // The ".granul" file of the current world (its picture too when asked), and of a filled slot
  // (empty for an empty or damaged slot).
  virtual std::string world_bytes(bool with_picture) = 0;
  virtual std::string slot_bytes(int slot) = 0;
  // Whether opening a world would replace something of the player's.
  virtual bool world_has_content() const = 0;
  // Replaces the world with the file's, as one undo step.
  virtual void open_world(const WorldFile& file) = 0;
  // The save clock: dated file names.
  virtual engine::platform::LocalDateTime now() const = 0;
  // Without an app (a bare world) clips are made at once and nothing waits for a later frame.
  virtual bool has_app() const = 0;
  virtual void run_after(double seconds, std::function<void()> fn) = 0;
  virtual std::string tr(std::string_view key) = 0;
  // The interface: the root the notice and the question go on (null when there is none), its
  // scale, font, size and canvas, the click of a button, and a surface that holds the pointer.
  virtual engine::ui::Control* ui_root() = 0;
  virtual float ui_scale() const = 0;
  virtual std::shared_ptr<engine::Font> font() = 0;
  virtual engine::Vec2 viewport_size() const = 0;
  virtual engine::Canvas& canvas() = 0;
  virtual void click() = 0;
  virtual void holds_pointer(engine::ui::Control* surface) = 0;
  virtual void released_pointer() = 0;
};

// One clip on its way: the encoder thread fills it, the main thread polls it each frame.
struct ClipJob {
  ClipProgress progress;
  std::atomic<bool> finished{false};
  std::string bytes;  // read only once finished
  std::string error;
};

class Share {
 public:
  explicit Share(std::unique_ptr<ShareSurroundings> game);
  // A clip still on its way when the world goes is dropped rather than waited for.
  ~Share();
  Share(const Share&) = delete;
  Share& operator=(const Share&) = delete;

  // ---- world files and links (share_world.cpp) ----
  // Writes the world (slot 0) or a slot where the player keeps files (desktop: the documents
  // folder; browser: a download) and says where.
  bool _export_world(int slot = 0);
  // A world from outside. A refusal says why (translated) and leaves the world as it is; a
  // world that would replace one the player has waits for their answer. True when the bytes
  // were a world (opened, or waiting for the answer).
  bool _import_world_bytes(std::string_view bytes);
  bool _import_world_path(const std::string& path);
  bool _import_world_link(std::string_view link);
  // Says why a world from outside was not opened (translated); the world stays as it is.
  void _refuse_import(ShareError error);
  void _answer_import(bool yes);
  bool _import_waiting() const { return pending_import_.has_value(); }
  // The page's address with the world in its fragment; empty when it does not fit a link.
  std::string _share_link();
  void _copy_share_link();

  // ---- the clip (share_clip.cpp) ----
  ClipRecorder& _clip_recorder() { return clip_recorder_; }
  const ClipRecorder& _clip_recorder() const { return clip_recorder_; }
  // Starts encoding the ring (off the main thread when there is an app); false when nothing was
  // recorded or a clip is already on its way.
  bool _share_clip();
  void _poll_clip_job();
  bool _clip_on_its_way() const { return clip_job_ != nullptr; }

  // ---- what the player is told, and the row of the save panel (share_ui.cpp) ----
  // A notice at the top; seconds <= 0 keeps it with a progress bar until the next notice.
  void _show_share_notice(const std::string& text, double seconds = 5.0);
  void _add_share_row(engine::ui::Control* column);
  engine::ui::Control* _share_notice() const { return share_notice_.get(); }
  engine::ui::Control* _share_progress_bar() const { return share_notice_bar_.get(); }
  // The last line said about sharing (translated), and where the last clip or world file went
  // (a desktop path, or the download's name).
  const std::string& _share_message() const { return share_message_; }
  const std::string& _last_share_output() const { return last_share_output_; }

 private:
  void _update_share_progress(float fraction);
  void _confirm_import();
  void _open(const WorldFile& file);
  void _on_share_open_pressed();

  std::unique_ptr<ShareSurroundings> game_;
  ClipRecorder clip_recorder_;
  // Clips are encoded on a thread of their own, so a slow clip never holds a save back.
  SaveWriter clip_writer_;
  std::shared_ptr<ClipJob> clip_job_;
  std::string last_share_output_;
  // The notice at the top of the playfield (a message, or the clip's progress bar).
  engine::ui::ControlRef<engine::ui::Control> share_notice_;
  engine::ui::ControlRef<engine::ui::Control> share_notice_bar_;
  int share_notice_serial_ = 0;
  // A world from outside that would replace a world the player has: kept until they answer.
  std::optional<WorldFile> pending_import_;
  engine::ui::ControlRef<engine::ui::Control> import_dialog_;
  std::string share_message_;
};
