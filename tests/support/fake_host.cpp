#include "support/fake_host.h"

#include "platform/platform.h"

namespace mukha::testing {

void FakeHost::Advance(std::uint64_t to) {
  timeline.AdvanceVirtualClock(&time, to, 1000);
  if (Ticks() > maxTicks) throw ProgramExit{1, false, "fake host: test ran past maxTicks"};
}

void FakeHost::SleepUntil(std::uint64_t tick) {
  ++sleeps;
  Advance(tick * 1000);
}

void FakeHost::Idle() {
  Advance(time + 1);
}

void FakeHost::WaitForKey() {
  const auto next = timeline.NextKeyTick();
  if (!next) throw ProgramExit{1, false, "fake host: ReadKey would wait forever"};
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
