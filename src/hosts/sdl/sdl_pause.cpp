// The desktop host's pause (by the Pause key or the lost focus) and the window title that
// tells of it.
#include "sdl/sdl_host_private.h"

namespace mukha::sdl_host {

void SdlHost::SetPaused(Pause::Reason reason, bool on) {
  const std::int64_t now = time_.NowNs();
  if (!pause_.Set(reason, on, now)) return;
  // The clock stands still (Pause); the window shows the paused frame, keys held are let go
  // and the speaker is silent until the pause ends.
  video_->SetPaused(pause_.Paused());
  if (pause_.Paused()) {
    repeat_.Clear();
    arcadeKeys_.Clear();
  }
  if (audio_) audio_->SetTone(Seconds(now), pause_.Speaker());
  UpdateTitle();
}

void SdlHost::UpdateTitle() {
  std::string title = "mukha";
  if (pause_.Paused()) {
    title += muted_ ? " - paused, muted" : " - paused";
    // The Pause key ends a pause it began (once the window has the focus again); a pause for
    // the lost focus ends when the focus comes back.
    title += pause_.PausedBy(Pause::PauseKey) ? " (Pause resumes)" : " (click to resume)";
  } else if (muted_) {
    title += " - muted (F10)";
  }
  if (!titleNote_.empty()) title += " - " + titleNote_;
  if (video_) video_->SetTitle(title);
}

}  // namespace mukha::sdl_host
