// The pause of a host that runs at real time (the desktop's window, the browser's page). It
// may be paused for more than one reason at once and runs on when the last of them is gone;
// while it lasts the tick clock stands still, so no tick is owed afterwards, and the speaker
// is silent, to play the logic's tone again when it ends. What a host shows of its pause (the
// window title, the page's overlay, the dimmed picture) and which keys it drops meanwhile are
// its own.
#pragma once

#include <cstdint>

#include "platform/pit/tick_clock.h"

namespace mukha {

class Pause {
 public:
  enum Reason : unsigned {
    PauseKey = 1,  // the Pause key (or a gamepad's Start), which ends the pause it began
    Away = 2,      // the player looks elsewhere: the window lost the focus, the tab is hidden
  };

  explicit Pause(TickClock& clock) : clock_(clock) {}

  bool Paused() const { return reasons_ != 0; }
  bool PausedBy(Reason reason) const { return (reasons_ & reason) != 0; }

  // Sets or clears one reason at monotonic time `nowNs`. True when that paused the host or
  // let it run on: the clock has stopped or started again, and the speaker must play
  // Speaker() from `nowNs`.
  bool Set(Reason reason, bool on, std::int64_t nowNs) {
    const bool was = Paused();
    reasons_ = on ? reasons_ | reason : reasons_ & ~reason;
    if (Paused() == was) return false;
    if (Paused()) {
      clock_.Pause(nowNs);
    } else {
      clock_.Resume(nowNs);
    }
    return true;
  }

  // The logic's tone (Host::SetTone), kept to be played again when a pause ends. True when the
  // speaker must play it now, false while paused.
  bool SetTone(std::uint16_t hz) {
    tone_ = hz;
    return !Paused();
  }
  // What the speaker plays: the logic's tone, silence while paused.
  std::uint16_t Speaker() const { return Paused() ? 0 : tone_; }

 private:
  TickClock& clock_;
  unsigned reasons_ = 0;
  std::uint16_t tone_ = 0;
};

}  // namespace mukha
