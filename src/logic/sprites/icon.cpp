/*
 * Turns sprite 0 into a square RGBA picture by measuring the box of its visible pixels, choosing a
 * whole scale and mapping output pixels back to sprite pixels by division. The bank and the DAC
 * are read at call time, so both must be filled beforehand.
 */
#include "sprites/icon.h"

#include <algorithm>

#include "platform/palette.h"
#include "sprites/sprites.h"

namespace mukha {

std::vector<std::uint8_t> FlyIcon(int size) {
  const Sprite& fly = SpriteBank[0];
  auto visible = [&](int u, int v) {
    const std::uint8_t pixel = fly[static_cast<std::size_t>(u * SpriteSize + v)];
    const DacEntry& c = Dac()[pixel];
    return pixel != 0 && (c.r | c.g | c.b) != 0;
  };
  // The fly's own extent within its 16x16 block, enlarged by a whole factor and centred.
  int left = SpriteSize, right = -1, top = SpriteSize, bottom = -1;
  for (int u = 0; u < SpriteSize; ++u) {
    for (int v = 0; v < SpriteSize; ++v) {
      if (!visible(u, v)) continue;
      left = std::min(left, u);
      right = std::max(right, u);
      top = std::min(top, v);
      bottom = std::max(bottom, v);
    }
  }
  // right keeps its -1 only when no pixel was visible.
  if (right < 0) return {};
  const int width = right - left + 1, height = bottom - top + 1;
  // With all its colours showing the fly spans 11x12, so size 64 gives factor 5, a 55x60 picture
  // and margins x0 = 4, y0 = 2.
  const int factor = size / std::max(width, height);
  if (factor < 1) return {};
  const int x0 = (size - width * factor) / 2, y0 = (size - height * factor) / 2;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 0);
  for (int y = 0; y < height * factor; ++y) {
    for (int x = 0; x < width * factor; ++x) {
      const int u = left + x / factor, v = top + y / factor;
      if (!visible(u, v)) continue;
      const Rgb24 c = ExpandEntry(Dac()[fly[static_cast<std::size_t>(u * SpriteSize + v)]]);
      std::uint8_t* out = &rgba[(static_cast<std::size_t>(y0 + y) * size + x0 + x) * 4];
      std::copy(c.begin(), c.end(), out);
      out[3] = 255;
    }
  }
  return rgba;
}

}  // namespace mukha
