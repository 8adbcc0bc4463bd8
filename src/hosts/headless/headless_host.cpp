#include "headless/headless_host.h"

#include <algorithm>
#include <string>

namespace mukha {

void HeadlessHost::AdvanceTo(std::uint64_t time) {
  timeline_.AdvanceVirtualClock(&time_, time, Fraction);
  if (!timeline_.HasUntil() && Ticks() > timeline_.LastTick().value_or(0) + RunawayTicks) {
    throw ProgramExit{1, false,
                      "headless run: nothing ended the program " + std::to_string(RunawayTicks) +
                          " ticks after the last scripted event (script a key that exits, or "
                          "pass --until)"};
  }
}

void HeadlessHost::SleepUntil(std::uint64_t tick) {
  polling_.Restart();
  AdvanceTo(tick * Fraction);
}

void HeadlessHost::Idle() {
  // Each empty poll moves time on by a thousandth of a tick, until the loop is found to do
  // nothing but poll (PollingLoop): nothing changes then until the next key, screenshot or
  // end of the run comes due, so time goes straight there. Events fire at the start of their
  // tick either way, so the jump changes no picture, tone or key the logic sees; it only
  // bounds the cost of a menu fed a key every tick (64 polls a tick instead of a thousand).
  if (!polling_.EmptyPoll()) {
    AdvanceTo(time_ + 1);
    return;
  }
  const std::uint64_t next =
      timeline_.NextEventTick().value_or(timeline_.LastTick().value_or(0) + RunawayTicks + 1);
  AdvanceTo(std::max(next * Fraction, time_ + 1));
}

void HeadlessHost::WaitForKey() {
  polling_.Restart();
  const auto next = timeline_.NextKeyTick();
  if (!next) {
    throw ProgramExit{1, false,
                      "headless run: the program waits for a key at tick " +
                          std::to_string(Ticks()) + " and the script has none left"};
  }
  AdvanceTo(*next * Fraction > time_ ? *next * Fraction : time_ + 1);
}

}  // namespace mukha
