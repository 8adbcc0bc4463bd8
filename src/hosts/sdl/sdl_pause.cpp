// The desktop host's pause (by the Pause key or the lost focus) and the window title that
// tells of it.
#include "sdl/sdl_host_private.h"

namespace mukha::sdl_host {

void SdlHost::SetPaused(unsigned reason, bool on) {
  const bool was = pausedBy_ != 0;
  pausedBy_ = on ? (pausedBy_ | reason) : (pausedBy_ & ~reason);
  const bool is = pausedBy_ != 0;
  if (was == is) return;
  const std::int64_t now = time_.NowNs();
  video_->SetPaused(is);
  if (is) {
    clock_.Pause(now);
    repeat_.Clear();
    arcadeKeys_.Clear();
    if (audio_) audio_->SetTone(Seconds(now), 0);
  } else {
    clock_.Resume(now);
    if (audio_) audio_->SetTone(Seconds(now), tone_);
  }
  UpdateTitle();
}

void SdlHost::UpdateTitle() {
  std::string title = "mukha";
  if (pausedBy_) {
    title += muted_ ? " - paused, muted" : " - paused";
    // The Pause key ends a pause it began (once the window has the focus again); a pause for
    // the lost focus ends when the focus comes back.
    title += (pausedBy_ & PausedByKey) ? " (Pause resumes)" : " (click to resume)";
  } else if (muted_) {
    title += " - muted (F10)";
  }
  if (!titleNote_.empty()) title += " - " + titleNote_;
  if (video_) video_->SetTitle(title);
}

}  // namespace mukha::sdl_host
