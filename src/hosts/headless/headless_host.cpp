#include "headless/headless_host.h"

#include <algorithm>
#include <string>

namespace mukha {

void HeadlessHost::AdvanceTo(std::uint64_t time) {
  const std::size_t fired = timeline_.Fired();
  timeline_.AdvanceVirtualClock(&time_, time, Fraction);
  // A key or a screenshot gives the logic something to do: polling counts afresh.
  if (timeline_.Fired() != fired) pollStreak_ = 0;
  if (!timeline_.HasUntil() && Ticks() > timeline_.LastTick().value_or(0) + RunawayTicks) {
    throw ProgramExit{1, false,
                      "headless run: nothing ended the program " + std::to_string(RunawayTicks) +
                          " ticks after the last scripted event (script a key that exits, or "
                          "pass --until)"};
  }
}

void HeadlessHost::SleepUntil(std::uint64_t tick) {
  pollStreak_ = 0;
  AdvanceTo(tick * Fraction);
}

void HeadlessHost::Idle() {
  // A loop that has polled PollsBeforeJump times since the last wait or scripted event does
  // nothing but poll, and changes nothing until the next key, screenshot or end of the run
  // comes due, so time goes straight there; events fire at the start of their tick either way.
  if (++pollStreak_ < PollsBeforeJump) {
    AdvanceTo(time_ + 1);
    return;
  }
  const std::uint64_t next =
      timeline_.NextEventTick().value_or(timeline_.LastTick().value_or(0) + RunawayTicks + 1);
  AdvanceTo(std::max(next * Fraction, time_ + 1));
}

void HeadlessHost::WaitForKey() {
  pollStreak_ = 0;
  const auto next = timeline_.NextKeyTick();
  if (!next) {
    throw ProgramExit{1, false,
                      "headless run: the program waits for a key at tick " +
                          std::to_string(Ticks()) + " and the script has none left"};
  }
  AdvanceTo(*next * Fraction > time_ ? *next * Fraction : time_ + 1);
}

}  // namespace mukha
