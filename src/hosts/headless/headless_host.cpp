#include "headless/headless_host.h"

#include <algorithm>
#include <string>

#include "headless/stop_signals.h"
#include "platform/recording.h"

namespace mukha {

void HeadlessHost::AdvanceTo(std::uint64_t time) {
  // Ctrl+C, SIGTERM or SIGHUP: the run ends here, as closing the window ends a window's.
  if (StopSignalCaught()) throw ProgramExit{0, true, {}};
  timeline_.AdvanceVirtualClock(&time_, time, Fraction);
  // A playback ends where the recorded run did, whatever the timeline holds.
  if (!timeline_.HasUntil() && !PlaybackKeepsTime() &&
      Ticks() > timeline_.LastTick().value_or(0) + RunawayTicks) {
    throw ProgramExit{1, false,
                      "headless run: nothing ended the program " + std::to_string(RunawayTicks) +
                          " ticks after the last scripted event (script a key that exits, or "
                          "pass --until)"};
  }
}

void HeadlessHost::SleepUntil(std::uint64_t tick) {
  polling_.Restart();
  AdvanceTo(tick * Fraction);
}

bool HeadlessHost::FollowRecordedTick(std::uint64_t tick, bool) {
  const std::uint64_t now = Ticks();
  if (now < tick) AdvanceTo(tick * Fraction);
  return now <= tick;
}

void HeadlessHost::Idle() {
  if (PlaybackKeepsTime()) {
    // The recorded time comes from the playback (FollowRecordedTick), never from an idle
    // jump. An empty poll still moves time on by a thousandth, as it did in a headless
    // recorded run, but never into the next tick, which only the recorded clock may begin.
    if (StopSignalCaught()) throw ProgramExit{0, true, {}};
    if ((time_ + 1) % Fraction != 0) ++time_;
    return;
  }
  // Each empty poll moves time on by a thousandth of a tick, until the loop is found to do
  // nothing but poll (PollingLoop): nothing changes then until the next key, screenshot or
  // end of the run comes due, so time goes straight there. Events fire at the start of their
  // tick either way, so the jump changes no picture, tone or key the logic sees; it only
  // bounds the cost of a menu fed a key every tick (64 polls a tick instead of a thousand).
  if (!polling_.EmptyPoll()) {
    AdvanceTo(time_ + 1);
    return;
  }
  const std::uint64_t next =
      timeline_.NextEventTick().value_or(timeline_.LastTick().value_or(0) + RunawayTicks + 1);
  AdvanceTo(std::max(next * Fraction, time_ + 1));
}

void HeadlessHost::WaitForKey() {
  polling_.Restart();
  const auto next = timeline_.NextKeyTick();
  if (!next) {
    throw ProgramExit{1, false,
                      "headless run: the program waits for a key at tick " +
                          std::to_string(Ticks()) + " and the script has none left"};
  }
  AdvanceTo(*next * Fraction > time_ ? *next * Fraction : time_ + 1);
}

}  // namespace mukha
