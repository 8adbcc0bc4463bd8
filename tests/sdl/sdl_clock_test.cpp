// The desktop host's monotonic clock, on SDL's: its sleeps and waits last to their deadline.
#include <SDL.h>
#include <gtest/gtest.h>

#include "sdl/monotonic_clock.h"

namespace mukha {
namespace {

// The system's clock never wakes before a deadline, however busy the machine is (how late it
// wakes is measured in bench/, not here).
TEST(SdlClock, TheSystemClockWaitsUntilTheDeadline) {
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  MonotonicClock& clock = SystemClock();
  std::int64_t deadline = clock.NowNs() + 3'000'000;
  clock.SleepUntilNs(deadline);
  EXPECT_GE(clock.NowNs(), deadline);
  // SDL waits in whole milliseconds of its own clock; the wait still lasts to the deadline.
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
  }
  for (std::int64_t wait : {1'500'000, 2'300'000}) {
    deadline = clock.NowNs() + wait;
    EXPECT_FALSE(clock.WaitEventUntilNs(deadline, &event));
    EXPECT_GE(clock.NowNs(), deadline);
  }
  event = {};
  event.type = SDL_USEREVENT;
  SDL_PushEvent(&event);
  EXPECT_TRUE(clock.WaitEventUntilNs(clock.NowNs() + 1000 * 1'000'000LL, &event));
  EXPECT_EQ(event.type, SDL_USEREVENT);
  SDL_Quit();
}

}  // namespace
}  // namespace mukha
