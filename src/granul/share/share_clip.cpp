// The clip of the last seconds: recorded every third frame, encoded off the main thread while the
// world runs, then written to the pictures folder (desktop) or offered as a download (browser).
#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/platform/user_dirs.h"
#include "engine/platform/web.h"
#include "granul/granul_grid.h"
#include "granul/persistence/save_slots.h"

void GranulGrid::_record_clip_frame() {
  if (!CLIPS_AVAILABLE || _frame_count % (60 / CLIP_FPS) != 0) return;
  clip_recorder.capture(*this);
}

bool GranulGrid::_share_clip() {
  if (clip_job) return false;  // one clip at a time; the bar shows the one on its way
  if (!CLIPS_AVAILABLE) {
    _show_share_notice(_tr("share_clip_unavailable"));
    return false;
  }
  if (clip_recorder.size() == 0) {
    _show_share_notice(_tr("share_clip_failed"));
    return false;
  }
  auto job = std::make_shared<ClipJob>();
  std::vector<ClipFrame> frames = clip_recorder.frames();
  job->progress.total = static_cast<int>(frames.size());
  const int scale = clip_scale_for(frames.front().width, frames.front().height);
  auto work = [job, frames = std::move(frames), scale] {
    job->bytes = encode_clip_webp(frames, scale, &job->progress, &job->error);
    job->finished = true;
  };
  clip_job = job;
  engine::log_line("share: making a clip of " + std::to_string(job->progress.total.load()) + " frames");
  if (!app) {
    work();
    _poll_clip_job();
    return !last_share_output.empty();
  }
  clip_writer.submit(std::move(work));
  _show_share_notice(_tr("share_clip_making"), 0.0);
  _run_after(0.0, [this] { _poll_clip_job(); });
  return true;
}

void GranulGrid::_poll_clip_job() {
  if (!clip_job) return;
  if (!clip_job->finished) {
    const int total = std::max(1, clip_job->progress.total.load());
    _update_share_progress(static_cast<float>(clip_job->progress.done.load()) / static_cast<float>(total));
    if (app) _run_after(0.0, [this] { _poll_clip_job(); });
    return;
  }
  std::shared_ptr<ClipJob> job = std::move(clip_job);
  clip_job.reset();
  last_share_output.clear();
  if (job->bytes.empty()) {
    engine::log_line("share: the clip could not be made (" + job->error + ")");
    _show_share_notice(_tr("share_clip_failed"));
    return;
  }
  const auto now = save_clock ? save_clock() : engine::platform::local_date_time();
  const std::string name = engine::platform::dated_file_name("granul", now, ".webp");
  if (engine::web::in_browser()) {
    engine::web::offer_file(name, "image/webp", job->bytes);
    last_share_output = name;
    _show_share_notice(_tr("share_clip_downloaded"));
    return;
  }
  const std::string path =
      engine::platform::unused_path_in(engine::platform::xdg_user_dir("PICTURES", "Pictures"), name);
  if (path.empty() || !engine::io::replace_file_atomically(path, job->bytes)) {
    engine::log_line("share: the clip could not be written" + (path.empty() ? "" : " to " + path));
    _show_share_notice(_tr("share_clip_failed"));
    return;
  }
  last_share_output = path;
  engine::log_line("share: wrote a clip of " + std::to_string(job->bytes.size()) + " bytes to " + path);
  _show_share_notice(format_placeholders(_tr("share_clip_written"), {path}), 8.0);
}
