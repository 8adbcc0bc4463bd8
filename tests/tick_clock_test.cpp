// The tick of the desktop and browser hosts: 1,193,182 / 65,536 Hz from a monotonic clock,
// pauses cut out.
#include "platform/pit/tick_clock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace mukha {
namespace {

constexpr std::int64_t Second = 1'000'000'000;
constexpr std::int64_t Start = 5 * Second;

TEST(TickClock, TicksComeAtTheTimerRate) {
  const TickClock clock(Start);
  EXPECT_EQ(clock.TicksAt(Start), 0u);
  EXPECT_EQ(clock.TicksAt(Start + Second), 18u);  // 18.2 a second
  EXPECT_EQ(clock.TicksAt(Start + 10 * Second), 182u);
  EXPECT_NEAR(clock.TimeAt(Start + Second), 1193182.0 / 65536, 1e-9);
  // 1,000 ticks take 54.9254 s (to the nanosecond, rounded up); a day has 1,573,042: the
  // count never drifts from the timer rate.
  EXPECT_EQ(clock.DeadlineNs(1000) - Start, 54'925'401'155);
  EXPECT_EQ(clock.TicksAt(Start + 86400 * Second), 1'573'042u);
  // Each deadline is the first nanosecond of its tick, also far into a run.
  for (std::uint64_t tick : {1ull, 2ull, 255ull, 256ull, 1000ull, 123'456'789ull}) {
    const std::int64_t deadline = clock.DeadlineNs(tick);
    EXPECT_EQ(clock.TicksAt(deadline), tick);
    EXPECT_EQ(clock.TicksAt(deadline - 1), tick - 1);
  }
  EXPECT_EQ(clock.TicksAt(Start - Second), 0u) << "never before the start";
}

TEST(TickClock, PauseStopsTheTickCount) {
  TickClock clock(Start);
  clock.Pause(Start + 1 * Second);
  EXPECT_EQ(clock.TicksAt(Start + 5 * Second), 18u);
  EXPECT_EQ(clock.TimeAt(Start + 5 * Second), clock.TimeAt(Start + 1 * Second));
  clock.Pause(Start + 3 * Second);  // pausing again changes nothing
  clock.Resume(Start + 5 * Second);
  // Four seconds went by paused: the count goes on from where it stopped.
  EXPECT_EQ(clock.TicksAt(Start + 6 * Second), 36u);
  EXPECT_EQ(clock.DeadlineNs(1000) - Start, 54'925'401'155 + 4 * Second);
  clock.Resume(Start + 7 * Second);  // resuming again changes nothing
  EXPECT_EQ(clock.TicksAt(Start + 6 * Second), 36u);
}

}  // namespace
}  // namespace mukha
