// A host that hands every call to another one; a test overrides the calls it watches.
#pragma once

#include "platform/host.h"

namespace mukha::testing {

class ForwardingHost : public Host {
 public:
  explicit ForwardingHost(Host& inner) : inner_(inner) {}

  std::uint64_t Ticks() override { return inner_.Ticks(); }
  double Time() override { return inner_.Time(); }
  void SleepUntil(std::uint64_t tick) override { inner_.SleepUntil(tick); }
  void Idle() override { inner_.Idle(); }
  void WaitForKey() override { inner_.WaitForKey(); }
  void Pump() override { inner_.Pump(); }
  void SetTone(std::uint16_t hz) override { inner_.SetTone(hz); }
  void SetDisplay(DisplayKind kind) override { inner_.SetDisplay(kind); }
  std::uint64_t ClockSeed() override { return inner_.ClockSeed(); }

 protected:
  Host& inner_;
};

}  // namespace mukha::testing
