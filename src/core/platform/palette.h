// The VGA colour DAC and the palette the game builds in it.
#pragma once

#include <array>
#include <cstdint>

namespace mukha {

// Six-bit red, green and blue of one DAC entry.
struct DacEntry {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const DacEntry&) const = default;
};

using DacTable = std::array<DacEntry, 256>;

// The DAC as the display holds it; hosts read it to show the Screen.
const DacTable& Dac();

// Every DAC entry black and the ports as at power-on; used between test cases.
void ResetPalette();

// A write to one of the DAC's I/O ports: 0x3C6 pixel mask, 0x3C8 write index, 0x3C9 data
// (red, green, blue in turn, then on to the next index). Only the low six bits of a channel
// are kept.
void PortOut(std::uint16_t port, std::uint8_t value);

// Programs all 256 entries: black, sixteen ramps, then the near-black entry 254.
void BuildPalette();

// A six-bit channel as an eight-bit one: round(v * 255 / 63).
constexpr std::uint8_t ExpandChannel(std::uint8_t v) {
  return static_cast<std::uint8_t>((v * 255 + 31) / 63);
}

// Red, green and blue with eight bits each.
using Rgb24 = std::array<std::uint8_t, 3>;

// A DAC entry's colour as the screen shows it, each channel expanded by ExpandChannel.
constexpr Rgb24 ExpandEntry(const DacEntry& entry) {
  return {ExpandChannel(entry.r), ExpandChannel(entry.g), ExpandChannel(entry.b)};
}

}  // namespace mukha
