/*
 * Turns sprite 0 into RGBA pixels: a first pass checks that something would be visible, then each
 * target pixel is mapped back to a sprite pixel.
 */
#include "platform/sdl/icon.h"

#include "platform/palette.h"
#include "sprites/sprites.h"

namespace mukha {

std::vector<std::uint8_t> FlyIcon(int size) {
  const Sprite& fly = SpriteBank[0];
  bool any = false;
  for (std::uint8_t pixel : fly) {
    const DacEntry& c = Dac()[pixel];
    if (pixel != 0 && (c.r | c.g | c.b) != 0) any = true;
  }
  if (!any || size < SpriteSize) return {};
  const int factor = size / SpriteSize;
  // Size 40 gives factor 2 and offset 4: a 32-pixel picture with 4 pixels of margin on each side.
  const int offset = (size - SpriteSize * factor) / 2;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int u = (x - offset) / factor, v = (y - offset) / factor;
      // A small negative difference divides to 0 and would pass for column or row 0, hence the
      // offset tests.
      if (x < offset || y < offset || u >= SpriteSize || v >= SpriteSize) continue;
      const std::uint8_t pixel = fly[static_cast<std::size_t>(u * SpriteSize + v)];
      if (pixel == 0) continue;
      const DacEntry& c = Dac()[pixel];
      std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      out[0] = ExpandChannel(c.r);
      out[1] = ExpandChannel(c.g);
      out[2] = ExpandChannel(c.b);
      out[3] = 255;
    }
  }
  return rgba;
}

}  // namespace mukha
