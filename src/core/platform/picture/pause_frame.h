// The picture shown while the game is paused: the Screen dimmed, with a small banner over it.
// It lives in the window only; the Screen itself never changes for it.
#pragma once

#include <cstdint>
#include <vector>

namespace mukha {

// A small picture in palette indices, row by row.
struct IndexedPicture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};

// How much of each colour a paused frame keeps, in 256ths.
constexpr std::uint32_t PausedBrightness = 96;

// Writes the 320x200 paused frame into `out`, row by row: each Screen pixel through `palette`,
// blended towards `black` to PausedBrightness, and over it, centred, the banner through
// `palette` at full brightness, every pixel of it (so that its colour 0 makes a plate that
// nothing on the Screen shows through). A banner larger than the Screen, or whose pixels do
// not match its size, is left out.
void ComposePausedFrame(const std::uint8_t* screen, const std::uint32_t* palette,
                        std::uint32_t black, const IndexedPicture& banner, std::uint32_t* out);

}  // namespace mukha
