// A scripted host for unit tests: virtual time that moves only when the logic waits (a
// KeyPressed that finds nothing moves it on by idleStep, 1/1000 tick unless set), keys queued
// at set ticks, and a record of every speaker and display change.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/keystrokes.h"
#include "platform/timeline.h"
#include "support/logic_state.h"

namespace mukha::testing {

class FakeHost final : public Host {
 public:
  struct Tone {
    double time;
    std::uint16_t hz;
  };

  std::uint64_t Ticks() override { return time / 1000; }
  double Time() override { return static_cast<double>(time) / 1000; }
  void SleepUntil(std::uint64_t tick) override;
  void Idle() override;
  void WaitForKey() override;
  void Pump() override { timeline.Reach(Ticks()); }
  void SetTone(std::uint16_t hz) override { tones.push_back({Time(), hz}); }
  void SetDisplay(DisplayKind kind) override { displays.push_back(kind); }
  std::uint64_t ClockSeed() override { return 12345; }
  bool FollowRecordedTick(std::uint64_t tick, bool waiting) override;

  // Queues `key` when the tick count reaches `tick`.
  void KeyAt(std::uint64_t tick, Keystroke key) { timeline.AddKey(tick, key); }
  // Sets the clock to the given tick and fraction (thousandths).
  void SetTime(std::uint64_t tick, std::uint64_t fraction = 0) { time = tick * 1000 + fraction; }

  Timeline timeline;
  std::uint64_t time = 0;              // thousandths of a tick
  std::uint64_t sleeps = 0;            // SleepUntil calls
  std::uint64_t maxTicks = 1'000'000;  // a test that runs longer fails instead of hanging
  std::uint64_t idleStep = 1;          // thousandths of a tick an empty poll takes
  std::uint64_t lateSleep = 0;         // the SleepUntil call (from 1) that ends a tick late
  std::vector<Tone> tones;
  std::vector<DisplayKind> displays;

 private:
  void Advance(std::uint64_t to);
};

// Resets every global the logic keeps (ResetAllLogicState) and installs a fresh FakeHost, so
// each test starts as the program does.
class PlatformTest : public LogicStateTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  FakeHost host;
};

}  // namespace mukha::testing
