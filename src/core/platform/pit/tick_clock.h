// The 18.2 Hz tick measured from a monotonic clock, with pauses cut out of it.
#pragma once

#include <cstdint>

namespace mukha {

class TickClock {
 public:
  // The clock starts at tick 0 at `startNs`.
  explicit TickClock(std::int64_t startNs) : startNs_(startNs) {}

  // Whole ticks and ticks with their fraction at monotonic time `nowNs`; while paused, the
  // time at which the pause began.
  std::uint64_t TicksAt(std::int64_t nowNs) const;
  double TimeAt(std::int64_t nowNs) const;
  // The monotonic time at which tick `tick` begins (assuming no further pause).
  std::int64_t DeadlineNs(std::uint64_t tick) const;

  // Moves the clock on at once so that tick `tick` begins at `nowNs`, as if that time had
  // passed; nothing when it has begun already or the clock is paused.
  void SkipTo(std::int64_t nowNs, std::uint64_t tick);
  // For a playback, which must be at the recorded tick `tick`: whether it has begun at
  // `nowNs`. Running late, the clock goes back so that `tick` begins at `nowNs` (nothing
  // while it is paused), and the recorded tick holds; false while `tick` is still to come.
  bool ReachRecordedTick(std::int64_t nowNs, std::uint64_t tick);

  void Pause(std::int64_t nowNs);
  void Resume(std::int64_t nowNs);

 private:
  // Running time since the start with every pause taken out.
  std::int64_t RunningNs(std::int64_t nowNs) const;

  std::int64_t startNs_;
  // Total length of finished pauses, less the time skipped.
  std::int64_t pausedNs_ = 0;
  std::int64_t pauseStartNs_ = 0;
  bool paused_ = false;
};

}  // namespace mukha
