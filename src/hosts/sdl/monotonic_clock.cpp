#include "sdl/monotonic_clock.h"

#include <time.h>

#include <algorithm>

namespace mukha {

namespace {

constexpr std::int64_t NsPerSecond = 1'000'000'000;
constexpr std::int64_t NsPerMillisecond = 1'000'000;

class RealClock final : public MonotonicClock {
 public:
  std::int64_t NowNs() override { return MonotonicNs(); }
  void SleepUntilNs(std::int64_t deadlineNs) override { mukha::SleepUntilNs(deadlineNs); }
  bool WaitEventUntilNs(std::int64_t deadlineNs, SDL_Event* event) override {
    // SDL counts the wait in whole milliseconds of a clock of its own and may end it a little
    // before the deadline; then it waits on for what is left.
    for (;;) {
      const std::int64_t left = deadlineNs - MonotonicNs();
      if (left <= 0) return false;
      const std::int64_t ms =
          std::min<std::int64_t>((left + NsPerMillisecond - 1) / NsPerMillisecond, 1000);
      if (SDL_WaitEventTimeout(event, static_cast<int>(ms))) return true;
    }
  }
};

}  // namespace

std::int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * NsPerSecond + now.tv_nsec;
}

void SleepUntilNs(std::int64_t deadlineNs) {
  timespec deadline{};
  deadline.tv_sec = static_cast<time_t>(deadlineNs / NsPerSecond);
  deadline.tv_nsec = static_cast<long>(deadlineNs % NsPerSecond);
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
}

MonotonicClock& SystemClock() {
  static RealClock clock;
  return clock;
}

}  // namespace mukha
