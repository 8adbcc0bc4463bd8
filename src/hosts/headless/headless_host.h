// A host with no window and no sound, in virtual time: the tick count moves only when the
// logic waits, so a whole run takes milliseconds and every run with a seed is the same. A
// playback that keeps the recorded time moves it where the recorded run's clock went.
#pragma once

#include <cstdint>

#include "platform/host.h"
#include "platform/pit/pit.h"
#include "platform/polling.h"
#include "platform/timeline.h"

namespace mukha {

class HeadlessHost final : public Host {
 public:
  // Virtual time is counted in thousandths of a tick.
  static constexpr std::uint64_t Fraction = 1000;
  // A run that nothing ends stops this many ticks after the last scripted event.
  static constexpr std::uint64_t RunawayTicks = 20000;

  // `clockSeed`: the time of day at the start of the run, in hundredths of a second.
  HeadlessHost(Timeline& timeline, std::uint64_t clockSeed)
      : timeline_(timeline), clockSeed_(clockSeed), polling_(timeline) {}

  std::uint64_t Ticks() override { return time_ / Fraction; }
  double Time() override { return static_cast<double>(time_) / Fraction; }
  void SleepUntil(std::uint64_t tick) override;
  void Idle() override;
  void WaitForKey() override;
  void Pump() override { timeline_.Reach(Ticks()); }
  void SetTone(std::uint16_t) override {}
  void SetDisplay(DisplayKind) override {}
  // The time of day in hundredths of a second: the clock at the start of the run, moved on by
  // the virtual time since (a tick is PitTickDivisor periods of the timer's PitClockHz).
  std::uint64_t ClockSeed() override {
    return clockSeed_ + time_ * (PitTickDivisor * 100) / (std::uint64_t{PitClockHz} * Fraction);
  }
  // Moves time on to the start of `tick` (never back).
  bool FollowRecordedTick(std::uint64_t tick, bool waiting) override;

 private:
  // Moves time on to `time`, firing the events of each tick passed on the way.
  void AdvanceTo(std::uint64_t time);

  Timeline& timeline_;
  std::uint64_t clockSeed_;
  std::uint64_t time_ = 0;
  PollingLoop polling_;
};

}  // namespace mukha
