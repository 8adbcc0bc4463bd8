// Where the desktop host's time comes from, and how it lets time pass.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace mukha {

// Nanoseconds of CLOCK_MONOTONIC.
std::int64_t MonotonicNs();

// Sleeps until CLOCK_MONOTONIC reaches `deadlineNs` (returns early on a signal).
void SleepUntilNs(std::int64_t deadlineNs);

// The host reads the time and waits only through this: asleep until a deadline, or waiting
// for a host event until one. The system's clock serves the game; tests put a virtual clock in
// its place, whose time moves only when the host sleeps or waits, so that what they check does
// not depend on how fast the machine runs.
class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  virtual std::int64_t NowNs() = 0;
  // Returns once NowNs() has reached `deadlineNs`, or earlier on a signal.
  virtual void SleepUntilNs(std::int64_t deadlineNs) = 0;
  // Returns true with the next host event in *event as soon as there is one, or false once
  // NowNs() has reached `deadlineNs` without one.
  virtual bool WaitEventUntilNs(std::int64_t deadlineNs, SDL_Event* event) = 0;
};

// CLOCK_MONOTONIC, clock_nanosleep and SDL's event wait.
MonotonicClock& SystemClock();

}  // namespace mukha
