// When the window's event pump needs to run. SDL's pump reads the display's connection
// several times each call even when nothing came (eight system calls a tick on X11, half of
// what a game tick costs); here one look at the connection says whether anything waits, and
// the pump runs only then, or for a while after anything came, or now and then all the same
// (for what SDL does in its pump besides reading events: a signal's quit event, a delayed
// focus change, the screen saver held off).
#pragma once

#include <SDL.h>

#include <cstdint>

namespace mukha {

// Whether the display may have events for this program, asked without reading them.
class DisplayEvents {
 public:
  // Finds the window's X11 connection; for any other video driver every answer is yes.
  explicit DisplayEvents(SDL_Window* window);
  // False only when nothing waits: Xlib's queue is empty and nothing can be read from the
  // connection.
  bool MayHaveEvents() const;

 private:
  const int* queueLength_ = nullptr;  // Xlib's count of the events it has read and queued
  int fd_ = -1;
};

// The rule for running the pump, on a clock given to it.
class PumpRule {
 public:
  // The longest time between two pumps, and how long the pump keeps running at every poll
  // after an event.
  static constexpr std::int64_t MaxGapNs = 250'000'000;
  static constexpr std::int64_t AfterEventNs = 500'000'000;

  // Whether the pump must run at `nowNs` whatever the display says.
  bool Due(std::int64_t nowNs) const {
    return nowNs - lastPumpNs_ >= MaxGapNs || nowNs - lastEventNs_ < AfterEventNs;
  }
  void Pumped(std::int64_t nowNs) { lastPumpNs_ = nowNs; }
  void EventCame(std::int64_t nowNs) { lastEventNs_ = nowNs; }

 private:
  std::int64_t lastPumpNs_ = INT64_MIN / 2;
  std::int64_t lastEventNs_ = INT64_MIN / 2;
};

}  // namespace mukha
