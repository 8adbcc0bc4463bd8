#include "platform/palette.h"

namespace mukha {

namespace {

DacTable dac{};
std::uint8_t writeIndex = 0;
int channel = 0;  // 0 red, 1 green, 2 blue
DacEntry latch{};

// Sets one palette entry through the DAC's ports, as the VGA wants it: mask, index, then
// red, green and blue.
void SetDacColor(std::uint8_t index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  PortOut(0x3C6, 0xFF);
  PortOut(0x3C8, index);
  PortOut(0x3C9, r);
  PortOut(0x3C9, g);
  PortOut(0x3C9, b);
}

struct Ramp {
  int first, count;
  int r, rStep, g, gStep, b, bStep;
};

// Sixteen ramps of one hue each, dark to bright; one index lower is one step darker.
constexpr Ramp Ramps[] = {
    {1, 15, 18, 3, 0, 0, 0, 0},      // red
    {16, 15, 0, 0, 18, 3, 0, 0},     // green
    {31, 16, 0, 0, 0, 0, 18, 3},     // blue
    {47, 18, 12, 3, 12, 3, 12, 3},   // grey to white
    {65, 16, 13, 3, 13, 3, 0, 0},    // yellow
    {81, 15, 4, 4, 14, 2, 0, 0},     // dark olive to orange
    {96, 15, 15, 3, 13, 1, 0, 0},    // brown to orange-red
    {111, 15, 3, 3, 13, 1, 0, 0},    // dark olive to brown
    {126, 15, 15, 3, 13, 1, 14, 2},  // mauve
    {141, 15, 15, 3, 14, 2, 14, 2},  // rose
    {156, 15, 16, 1, 0, 0, 17, 2},   // violet
    {171, 15, 0, 0, 18, 3, 18, 3},   // cyan
    {186, 15, 13, 3, 12, 2, 13, 3},  // orchid
    {201, 15, 12, 2, 12, 2, 13, 3},  // lavender
    {216, 15, 11, 1, 12, 2, 11, 1},  // sage green
    {231, 25, 18, 2, 17, 1, 17, 1},  // salmon; its entry 255 wraps to a dark cyan
};

}  // namespace

void ResetPalette() {
  dac = {};
  writeIndex = 0;
  channel = 0;
  latch = {};
}

const DacTable& Dac() {
  return dac;
}

void PortOut(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case 0x3C6:  // pixel mask: every bit of a pixel selects the entry; nothing else to model
      break;
    case 0x3C8:
      writeIndex = value;
      channel = 0;
      break;
    case 0x3C9: {
      const auto v = static_cast<std::uint8_t>(value & 0x3F);
      if (channel == 0) latch.r = v;
      if (channel == 1) latch.g = v;
      if (channel == 2) {
        latch.b = v;
        dac[writeIndex] = latch;
        ++writeIndex;
      }
      channel = (channel + 1) % 3;
      break;
    }
    default:
      break;
  }
}

void BuildPalette() {
  SetDacColor(0, 0, 0, 0);
  for (const Ramp& ramp : Ramps) {
    for (int k = 0; k < ramp.count; ++k) {
      SetDacColor(static_cast<std::uint8_t>(ramp.first + k),
                  static_cast<std::uint8_t>(ramp.r + ramp.rStep * k),
                  static_cast<std::uint8_t>(ramp.g + ramp.gStep * k),
                  static_cast<std::uint8_t>(ramp.b + ramp.bStep * k));
    }
  }
  SetDacColor(254, 1, 1, 1);
}

}  // namespace mukha
