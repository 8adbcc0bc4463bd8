/*
 * Fills the whole frame with dimmed colours first, then overwrites its middle with the banner.
 */
#include "platform/picture/pause_frame.h"

#include "platform/picture/scaler.h"
#include "platform/platform.h"

namespace mukha {

void ComposePausedFrame(const std::uint8_t* screen, const std::uint32_t* palette,
                        std::uint32_t black, const IndexedPicture& banner, std::uint32_t* out) {
  for (int i = 0; i < ScreenWidth * ScreenHeight; ++i)
    out[i] = BlendPixel(palette[screen[i]], black, PausedBrightness);
  const int w = banner.width, h = banner.height;
  // Past this check x0 and y0 cannot be negative, so the banner's writes stay inside `out`.
  if (w <= 0 || h <= 0 || w > ScreenWidth || h > ScreenHeight ||
      banner.pixels.size() != static_cast<std::size_t>(w) * h) {
    return;
  }
  // An odd remainder falls right and below: width 101 gives x0 = 109, leaving 110.
  const int x0 = (ScreenWidth - w) / 2, y0 = (ScreenHeight - h) / 2;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      out[(y0 + y) * ScreenWidth + x0 + x] =
          palette[banner.pixels[static_cast<std::size_t>(y) * w + x]];
    }
  }
}

}  // namespace mukha
