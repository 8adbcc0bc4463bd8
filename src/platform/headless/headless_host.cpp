/*
 * Runs a simulated clock: sleeping, idling and waiting for a key all go through AdvanceTo, which
 * moves time_ forward and has the timeline catch up.
 */
#include "platform/headless/headless_host.h"

#include <string>

namespace mukha {

void HeadlessHost::AdvanceTo(std::uint64_t time) {
  while (time_ < time) {
    // Stops at each tick boundary on the way, so a long sleep still brings the timeline through
    // every tick in order.
    const std::uint64_t nextTick = (Ticks() + 1) * Fraction;
    time_ = nextTick <= time ? nextTick : time;
    timeline_.Reach(Ticks());
  }
  if (!timeline_.HasUntil() && Ticks() > timeline_.LastTick().value_or(0) + RunawayTicks) {
    throw ProgramExit{1, false,
                      "headless run: nothing ended the program " + std::to_string(RunawayTicks) +
                          " ticks after the last scripted event (script a key that exits, or "
                          "pass --until)"};
  }
}

void HeadlessHost::SleepUntil(std::uint64_t tick) { AdvanceTo(tick * Fraction); }

void HeadlessHost::Idle() { AdvanceTo(time_ + 1); }

void HeadlessHost::WaitForKey() {
  const auto next = timeline_.NextKeyTick();
  if (!next) {
    throw ProgramExit{1, false,
                      "headless run: the program waits for a key at tick " +
                          std::to_string(Ticks()) + " and the script has none left"};
  }
  // When the key's tick is already reached, the clock still moves on by one unit.
  AdvanceTo(*next * Fraction > time_ ? *next * Fraction : time_ + 1);
}

}  // namespace mukha
