// The PC's programmable interval timer: one crystal clock drives both the 18.2 Hz system tick
// (channel 0, divisor 65,536) and the speaker (channel 2, divisor 1,193,182 / frequency).
#pragma once

#include <cstdint>

namespace mukha {

constexpr std::uint32_t PitClockHz = 1'193'182;
constexpr std::uint32_t PitTickDivisor = 65'536;

// The frequency the speaker really plays for a requested one: the timer counts down a whole
// divisor, so high tones come out slightly off, as on the real machine.
constexpr double PitToneHz(std::uint32_t hz) {
  if (hz == 0) return 0;
  std::uint32_t divisor = PitClockHz / hz;
  if (divisor == 0) divisor = 1;
  if (divisor > 65'535) divisor = 65'535;
  return static_cast<double>(PitClockHz) / divisor;
}

}  // namespace mukha
