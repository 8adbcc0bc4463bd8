#include "sdl/seen_picture.h"

#include <array>
#include <cstdint>
#include <vector>

#include "platform/palette.h"
#include "platform/picture/scaler.h"
#include "platform/platform.h"
#include "png/png_file.h"

namespace mukha {

SeenFactors SeenPictureFactors(AspectMode aspect) {
  return aspect == AspectMode::FourThree ? SeenFactors{5, 6} : SeenFactors{4, 4};
}

bool EncodeSeenPicture(AspectMode aspect, std::vector<std::uint8_t>* png, std::string* reason) {
  const SeenFactors f = SeenPictureFactors(aspect);
  const int width = ScreenWidth * f.x, height = ScreenHeight * f.y;
  // Pixels whose bytes in memory are R, G, B, A on a little-endian machine and the other
  // way round elsewhere; the blend works byte by byte either way.
  std::array<std::uint32_t, 256> palette{};
  for (int i = 0; i < 256; ++i) {
    const Rgb24 c = ExpandEntry(Dac()[i]);
    const std::uint8_t bytes[4] = {c[0], c[1], c[2], 0xFF};
    std::uint32_t pixel = 0;
    static_assert(sizeof pixel == sizeof bytes);
    __builtin_memcpy(&pixel, bytes, sizeof pixel);
    palette[static_cast<std::size_t>(i)] = pixel;
  }
  PictureScaler scaler;
  scaler.SetSize(width, height);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  scaler.Draw(Screen.data(), palette.data(), PictureScaler::AllOf, pixels.data(), width);
  return EncodePng(width, height, PngFormat::Rgba,
                   reinterpret_cast<const std::uint8_t*>(pixels.data()), nullptr, png, reason);
}

}  // namespace mukha
