// The paused frame: the Screen dimmed, the banner over it at full brightness, centred.
#include "platform/picture/pause_frame.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "platform/picture/scaler.h"
#include "platform/platform.h"

namespace mukha {
namespace {

TEST(PauseFrame, DimsTheScreenAndDrawsTheBannerCentred) {
  std::mt19937 random(5);
  std::vector<std::uint8_t> screen(ScreenWidth * ScreenHeight);
  for (auto& p : screen)
    p = static_cast<std::uint8_t>(random());
  std::array<std::uint32_t, 256> palette;
  for (auto& c : palette)
    c = static_cast<std::uint32_t>(random()) | 0xFF000000u;
  const std::uint32_t black = 0xFF000000u;
  // 5x3, an odd size on both axes: its corner lands at ((320 - 5) / 2, (200 - 3) / 2).
  const IndexedPicture banner{5, 3, {1, 2, 3, 4, 5, 0, 0, 7, 0, 0, 9, 9, 9, 9, 255}};
  const int left = 157, top = 98;

  struct Case {
    const char* what;
    IndexedPicture banner;
    bool drawn;
  };
  const Case cases[] = {
      {"a banner", banner, true},
      {"no banner", {}, false},
      {"a banner wider than the Screen", {321, 1, std::vector<std::uint8_t>(321, 7)}, false},
      {"pixels that do not fill the banner", {5, 3, {1, 2, 3}}, false},
  };
  std::vector<std::uint32_t> out(ScreenWidth * ScreenHeight);
  for (const Case& c : cases) {
    ComposePausedFrame(screen.data(), palette.data(), black, c.banner, out.data());
    for (int y = 0; y < ScreenHeight; ++y) {
      for (int x = 0; x < ScreenWidth; ++x) {
        const std::size_t i = static_cast<std::size_t>(y * ScreenWidth + x);
        const bool inside = c.drawn && x >= left && x < left + 5 && y >= top && y < top + 3;
        // Inside the banner every pixel is its own, colour 0 (the palette's black) too.
        const std::uint32_t expected =
            inside ? palette[banner.pixels[static_cast<std::size_t>((y - top) * 5 + x - left)]]
                   : BlendPixel(palette[screen[i]], black, PausedBrightness);
        ASSERT_EQ(out[i], expected) << c.what << " at " << x << "," << y;
      }
    }
  }
  // Dimming keeps 96/256 of each channel and leaves the alpha opaque.
  EXPECT_EQ(BlendPixel(0xFFFF8040u, black, PausedBrightness), 0xFF5F3018u);
}

}  // namespace
}  // namespace mukha
