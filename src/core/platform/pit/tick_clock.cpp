#include "platform/pit/tick_clock.h"

#include "platform/pit/pit.h"

namespace mukha {

namespace {

constexpr std::int64_t NsPerSecond = 1'000'000'000;

}  // namespace

std::int64_t TickClock::RunningNs(std::int64_t nowNs) const {
  const std::int64_t end = paused_ ? pauseStartNs_ : nowNs;
  const std::int64_t running = end - startNs_ - pausedNs_;
  return running > 0 ? running : 0;
}

// A tick is 65,536 periods of the 1,193,182 Hz timer clock: tick n begins at
// n * 65536 / 1193182 seconds. Products are taken in 128 bits so nothing overflows in any
// run length.
std::uint64_t TickClock::TicksAt(std::int64_t nowNs) const {
  const unsigned __int128 running = static_cast<unsigned __int128>(RunningNs(nowNs));
  return static_cast<std::uint64_t>(running * PitClockHz /
                                    (static_cast<unsigned __int128>(PitTickDivisor) * NsPerSecond));
}

double TickClock::TimeAt(std::int64_t nowNs) const {
  return static_cast<double>(RunningNs(nowNs)) * PitClockHz / PitTickDivisor / NsPerSecond;
}

std::int64_t TickClock::DeadlineNs(std::uint64_t tick) const {
  const unsigned __int128 numerator =
      static_cast<unsigned __int128>(tick) * PitTickDivisor * NsPerSecond;
  // Round up, so that TicksAt(DeadlineNs(n)) is n and not n - 1.
  const std::int64_t offset = static_cast<std::int64_t>((numerator + PitClockHz - 1) / PitClockHz);
  return startNs_ + pausedNs_ + offset;
}

void TickClock::SkipTo(std::int64_t nowNs, std::uint64_t tick) {
  if (paused_) return;
  const std::int64_t ahead = DeadlineNs(tick) - nowNs;
  if (ahead > 0) pausedNs_ -= ahead;
}

bool TickClock::ReachRecordedTick(std::int64_t nowNs, std::uint64_t tick) {
  const std::uint64_t at = TicksAt(nowNs);
  if (at < tick) return false;
  if (at > tick && !paused_) pausedNs_ -= DeadlineNs(tick) - nowNs;
  return true;
}

void TickClock::Pause(std::int64_t nowNs) {
  if (paused_) return;
  paused_ = true;
  pauseStartNs_ = nowNs;
}

void TickClock::Resume(std::int64_t nowNs) {
  if (!paused_) return;
  paused_ = false;
  pausedNs_ += nowNs - pauseStartNs_;
}

}  // namespace mukha
