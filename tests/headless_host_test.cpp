// The headless host's virtual time as the logic sees it.
#include "headless/headless_host.h"

#include <gtest/gtest.h>

#include "platform/keystrokes.h"
#include "platform/platform.h"
#include "support/logic_state.h"
#include "support/program_exit.h"

namespace mukha::testing {
namespace {

class Headless : public LogicStateTest {
 protected:
  void SetUp() override {
    LogicStateTest::SetUp();
    SetHost(&host);
  }

  Timeline timeline;
  HeadlessHost host{timeline, 1};
};

// A loop that only polls the keyboard, as the main menu does, finds each scripted key at the
// start of its tick however far off it lies, without polling a thousand times per tick on the
// way there.
TEST_F(Headless, PollingFindsFarKeysAtTheirTickWithoutWalkingThere) {
  timeline.AddKey(3, {'a', 0});
  timeline.AddKey(900'000, {'b', 0});
  timeline.AddKey(900'000, {'c', 0});
  long polls = 0;
  while (!KeyPressed())
    ++polls;
  EXPECT_EQ(host.Time(), 3.0);
  EXPECT_EQ(ReadKey(), 'a');
  while (!KeyPressed())
    ++polls;
  EXPECT_EQ(host.Time(), 900'000.0);
  EXPECT_EQ(ReadKey(), 'b');
  EXPECT_EQ(ReadKey(), 'c');
  EXPECT_LT(polls, 10'000);
}

// Draining the queue, as every reader does, ends with a poll that finds nothing; the logic
// then acts on the key within the key's own tick.
TEST_F(Headless, TheDrainingPollStaysInTheKeysTick) {
  timeline.AddKey(3000, keys::Down);
  timeline.AddKey(9000, {'x', 0});
  for (std::uint64_t tick : {3000u, 9000u}) {
    while (!KeyPressed()) {
    }
    while (KeyPressed())
      ReadKey();
    EXPECT_EQ(host.Ticks(), tick);
  }
}

// A wait between polls starts the count afresh: a step paced by WaitTicks sees its key at the
// first poll after the key's tick, as before.
TEST_F(Headless, StepsPacedByWaitsSeeKeysOneStepAtATime) {
  timeline.AddKey(5000, {'k', 0});
  std::uint64_t steps = 0;
  do {
    WaitTicks(1);
    ++steps;
  } while (!KeyPressed());
  EXPECT_EQ(host.Ticks(), 5000u);
  EXPECT_EQ(steps, 5000u);
}

TEST_F(Headless, PollingWithNothingLeftStopsInsteadOfRunningOn) {
  timeline.AddKey(10, {'a', 0});
  EXPECT_THROW(
      {
        for (;;) {
          while (KeyPressed())
            ReadKey();
        }
      },
      ProgramExit);
  EXPECT_EQ(host.Ticks(), 10 + HeadlessHost::RunawayTicks + 1);
}

// A ReadKey with no key queued and none left in the script would wait for ever: the run ends
// with code 1 and says where.
TEST_F(Headless, WaitingForAKeyWithNoneLeftEndsTheRun) {
  timeline.AddKey(4, {'a', 0});
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(host.Ticks(), 4u);
  WaitTicks(3);
  const auto exit = CatchProgramExit([] { ReadKey(); });
  ASSERT_TRUE(exit) << "ReadKey returned with nothing to read";
  EXPECT_EQ(exit->code, 1);
  EXPECT_FALSE(exit->banner);
  EXPECT_EQ(exit->message,
            "headless run: the program waits for a key at tick 7 and the script has none left");
}

// Each empty poll moves time on by a thousandth of a tick, until the one that finds the loop
// only polling (PollingLoop) goes straight to the next event: the polls and the ticks at which
// a menu sees its keys, which the recordings made here write down.
TEST_F(Headless, EmptyPollsMoveTimeByThousandthsUntilTheLoopOnlyPolls) {
  timeline.AddKey(50, {'a', 0});
  for (std::uint64_t polls = 1; polls < PollingLoop::EmptyPollsInARow; ++polls) {
    ASSERT_FALSE(KeyPressed());
    ASSERT_EQ(host.Time(), static_cast<double>(polls) / HeadlessHost::Fraction);
  }
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(host.Time(), 50.0);
  EXPECT_TRUE(KeyPressed());
}

TEST_F(Headless, PollingRunsOnToTheEndOfTheRun) {
  timeline.SetUntil(800'000);
  long polls = 0;
  EXPECT_THROW(
      {
        for (;; ++polls)
          KeyPressed();
      },
      ProgramExit);
  EXPECT_EQ(host.Ticks(), 800'000u);
  EXPECT_LT(polls, 10'000);
}

// Without --seed, Randomize reads the time of day: the clock at the start of the run moved on
// by the virtual time since, so a game started later in the run is seeded afresh.
TEST_F(Headless, TheClockSeedMovesOnWithVirtualTime) {
  const std::uint64_t start = host.ClockSeed();
  EXPECT_EQ(start, 1u);
  WaitTicks(1);
  EXPECT_EQ(host.ClockSeed(), start + 5);  // a tick is 5.49 hundredths of a second
  host.SleepUntil(1820);
  EXPECT_EQ(host.ClockSeed(), start + 9996);
}

}  // namespace
}  // namespace mukha::testing
