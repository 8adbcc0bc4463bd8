/*
 * The waits move the virtual clock through Advance, which hands `time` to the timeline and throws
 * ProgramExit once maxTicks is passed.
 */
#include "support/fake_host.h"

#include "platform/platform.h"

namespace mukha::testing {

void FakeHost::Advance(std::uint64_t to) {
  timeline.AdvanceVirtualClock(&time, to, 1000);
  if (Ticks() > maxTicks) throw ProgramExit{1, false, "fake host: test ran past maxTicks"};
}

void FakeHost::SleepUntil(std::uint64_t tick) {
  ++sleeps;
  // With lateSleep 2, the second call for tick 10 asks for 11000; lateSleep 0 matches no call.
  Advance((tick + (sleeps == lateSleep ? 1 : 0)) * 1000);
}

void FakeHost::Idle() {
  Advance(time + idleStep);
}

bool FakeHost::FollowRecordedTick(std::uint64_t tick, bool) {
  if (Ticks() > tick) return false;
  if (Ticks() < tick) Advance(tick * 1000);
  return true;
}

void FakeHost::WaitForKey() {
  const auto next = timeline.NextKeyTick();
  if (!next) throw ProgramExit{1, false, "fake host: ReadKey would wait forever"};
  // A key already due still costs one thousandth of a tick.
  Advance(std::max(*next * 1000, time + 1));
}

void PlatformTest::SetUp() {
  LogicStateTest::SetUp();
  SetHost(&host);
}

void PlatformTest::TearDown() {
  LogicStateTest::TearDown();
}

}  // namespace mukha::testing
