// The clip of the last seconds: encoded off the main thread while the world runs, then written
// to the pictures folder (desktop) or offered as a download (browser). The game hands the ring
// its frames (game/share_wiring.cpp).
#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/platform/user_dirs.h"
#include "engine/platform/web.h"
#include "granul/persistence/save_slots.h"
#include "granul/share/share.h"

bool Share::_share_clip() {
  // A second request while a clip is under way returns false without a notice, so the progress
  // already on screen stays.
  if (clip_job_) return false;  // one clip at a time; the bar shows the one on its way
  if (!CLIPS_AVAILABLE) {
    _show_share_notice(game_->tr("share_clip_unavailable"));
    return false;
  }
  if (clip_recorder_.size() == 0) {
    _show_share_notice(game_->tr("share_clip_failed"));
    return false;
  }
  // The job is shared between this object and the work below, so the encoder still has somewhere
  // to write if clip_job_ is dropped first.
  auto job = std::make_shared<ClipJob>();
  std::vector<ClipFrame> frames = clip_recorder_.frames();
  job->progress.total = static_cast<int>(frames.size());
  // front() needs at least one frame, which the size check above ensures.
  const int scale = clip_scale_for(frames.front().width, frames.front().height);
  auto work = [job, frames = std::move(frames), scale] {
    job->bytes = encode_clip_webp(frames, scale, &job->progress, &job->error);
    // Set last: the atomic store makes bytes and error visible to the main thread, which reads
    // them once it sees finished as true.
    job->finished = true;
  };
  clip_job_ = job;
  engine::log_line("share: making a clip of " + std::to_string(job->progress.total.load()) + " frames");
  // Without an app the clip is encoded here and now. The poll then finds the job finished, clears
  // last_share_output_ and fills it again only on success, so a non-empty value means the clip was
  // delivered.
  if (!game_->has_app()) {
    work();
    _poll_clip_job();
    return !last_share_output_.empty();
  }
  clip_writer_.submit(std::move(work));
  _show_share_notice(game_->tr("share_clip_making"), 0.0);
  game_->run_after(0.0, [this] { _poll_clip_job(); });
  return true;
}

void Share::_poll_clip_job() {
  if (!clip_job_) return;
  if (!clip_job_->finished) {
    // At least 1, so the division below cannot be by zero. With 30 of 120 frames done the bar is
    // told 0.25.
    const int total = std::max(1, clip_job_->progress.total.load());
    _update_share_progress(static_cast<float>(clip_job_->progress.done.load()) / static_cast<float>(total));
    if (game_->has_app()) game_->run_after(0.0, [this] { _poll_clip_job(); });
    return;
  }
  // The job leaves the member before its result is handled, so each exit below leaves the way open
  // for a new clip.
  std::shared_ptr<ClipJob> job = std::move(clip_job_);
  clip_job_.reset();
  last_share_output_.clear();
  if (job->bytes.empty()) {
    engine::log_line("share: the clip could not be made (" + job->error + ")");
    _show_share_notice(game_->tr("share_clip_failed"));
    return;
  }
  const std::string name = engine::platform::dated_file_name("granul", game_->now(), ".webp");
  if (engine::web::in_browser()) {
    engine::web::offer_file(name, "image/webp", job->bytes);
    last_share_output_ = name;
    _show_share_notice(game_->tr("share_clip_downloaded"));
    return;
  }
  const std::string path =
      engine::platform::unused_path_in(engine::platform::xdg_user_dir("PICTURES", "Pictures"), name);
  // An empty path means no usable name was found; the test comes first so that nothing is written
  // to it.
  if (path.empty() || !engine::io::replace_file_atomically(path, job->bytes)) {
    engine::log_line("share: the clip could not be written" + (path.empty() ? "" : " to " + path));
    _show_share_notice(game_->tr("share_clip_failed"));
    return;
  }
  last_share_output_ = path;
  engine::log_line("share: wrote a clip of " + std::to_string(job->bytes.size()) + " bytes to " + path);
  _show_share_notice(format_placeholders(game_->tr("share_clip_written"), {path}), 8.0);
}
