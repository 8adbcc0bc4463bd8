// What every host decides the same way: when a loop only polls (PollingLoop), and what a
// pause does to the clock and the speaker (Pause).
#include <gtest/gtest.h>

#include "platform/pause.h"
#include "platform/pit/tick_clock.h"
#include "platform/polling.h"
#include "support/logic_state.h"

namespace mukha::testing {
namespace {

using Polling = LogicStateTest;

// Empty polls until the loop is found only polling; how many it took.
std::uint64_t PollsToIdle(PollingLoop& loop) {
  std::uint64_t polls = 1;
  while (!loop.EmptyPoll())
    ++polls;
  return polls;
}

// The count runs to EmptyPollsInARow, and starts again after a wait of the logic, a keystroke
// that entered the queue or a scripted event that fired; only the first poll that finds the
// loop idle says so.
TEST_F(Polling, ALoopIdlesAfterItsEmptyPollsInARowAndCountsAgainWhenSomethingCame) {
  Timeline timeline;
  timeline.AddKey(2, {'a', 0});
  PollingLoop loop(timeline);
  EXPECT_EQ(PollsToIdle(loop), PollingLoop::EmptyPollsInARow);
  EXPECT_TRUE(loop.JustStartedIdling());
  EXPECT_TRUE(loop.EmptyPoll()) << "it goes on idling";
  EXPECT_FALSE(loop.JustStartedIdling());

  loop.Restart();  // a wait
  EXPECT_EQ(PollsToIdle(loop), PollingLoop::EmptyPollsInARow);

  for (int i = 0; i < 10; ++i)
    loop.EmptyPoll();
  PushKeystroke({'k', 0});
  EXPECT_EQ(PollsToIdle(loop), PollingLoop::EmptyPollsInARow) << "after a key";

  timeline.Reach(2);  // the scripted key fires
  EXPECT_EQ(PollsToIdle(loop), PollingLoop::EmptyPollsInARow) << "after a scripted event";
}

// Two reasons overlap: the clock stands still from the first to the last, and the speaker
// is silent meanwhile and plays the logic's tone again, the one set last, when it ends.
TEST(Pause, TheClockStandsStillAndTheSpeakerIsSilentUntilTheLastReasonGoes) {
  constexpr std::int64_t Second = 1'000'000'000;
  TickClock clock(0);
  Pause pause(clock);
  EXPECT_TRUE(pause.SetTone(440));
  EXPECT_EQ(pause.Speaker(), 440);

  EXPECT_TRUE(pause.Set(Pause::PauseKey, true, 1 * Second));
  EXPECT_EQ(pause.Speaker(), 0);
  EXPECT_FALSE(pause.Set(Pause::Away, true, 2 * Second)) << "paused already";
  EXPECT_FALSE(pause.SetTone(0)) << "the logic's tone change is not heard while paused";
  EXPECT_FALSE(pause.SetTone(880));
  EXPECT_FALSE(pause.Set(Pause::PauseKey, false, 3 * Second)) << "still away";
  EXPECT_TRUE(pause.Paused());
  EXPECT_FALSE(pause.PausedBy(Pause::PauseKey));
  EXPECT_TRUE(pause.PausedBy(Pause::Away));
  EXPECT_EQ(clock.TicksAt(4 * Second), clock.TicksAt(1 * Second));

  EXPECT_TRUE(pause.Set(Pause::Away, false, 5 * Second));
  EXPECT_FALSE(pause.Paused());
  EXPECT_EQ(pause.Speaker(), 880);
  // Four seconds cut out: six seconds after the start, two have run.
  EXPECT_EQ(clock.TimeAt(6 * Second), TickClock(0).TimeAt(2 * Second));
  EXPECT_FALSE(pause.Set(Pause::Away, false, 6 * Second)) << "running already";
}

}  // namespace
}  // namespace mukha::testing
