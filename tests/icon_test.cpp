// The window's and the installed icons' picture: the fly's visible pixels, enlarged and
// centred, from a bank and palette the test sets up.
#include "sprites/icon.h"

#include <gtest/gtest.h>

#include "platform/palette.h"
#include "sprites/sprites.h"
#include "support/logic_state.h"

namespace mukha::testing {
namespace {

using Icon = LogicStateTest;

// Entry `index` of the DAC set to (r, g, b), through its ports.
void SetColour(std::uint8_t index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  PortOut(0x3C8, index);
  PortOut(0x3C9, r);
  PortOut(0x3C9, g);
  PortOut(0x3C9, b);
}

// A fly of 3x2 visible pixels at columns 5..7, rows 4..5 of its block: colour 1 (full red)
// but for colour 2 (dark blue, 21 -> 85) at its lower right; and colour 3, black in the DAC, at
// (12, 12), which does not show and so does not widen the icon.
TEST_F(Icon, TheFlysVisiblePixelsEnlargedByTheLargestWholeFactorAndCentred) {
  SetColour(1, 63, 0, 0);
  SetColour(2, 0, 0, 21);
  SetColour(3, 0, 0, 0);
  Sprite& fly = SpriteBank[0];
  for (int u = 5; u <= 7; ++u) {
    for (int v = 4; v <= 5; ++v)
      fly[static_cast<std::size_t>(u * SpriteSize + v)] = 1;
  }
  fly[7 * SpriteSize + 5] = 2;
  fly[12 * SpriteSize + 12] = 3;

  // 13 wide: factor 4 (3 * 4 = 12 of 13), 12 x 8 at (0, 2), rounded down.
  const int size = 13;
  const std::vector<std::uint8_t> icon = FlyIcon(size);
  ASSERT_EQ(icon.size(), static_cast<std::size_t>(size * size * 4));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const std::uint8_t* p = &icon[static_cast<std::size_t>((y * size + x) * 4)];
      const std::array<std::uint8_t, 4> got{p[0], p[1], p[2], p[3]};
      std::array<std::uint8_t, 4> expected{0, 0, 0, 0};
      if (x < 12 && y >= 2 && y < 10) {
        const bool blue = x >= 8 && y >= 6;
        expected = blue ? std::array<std::uint8_t, 4>{0, 0, 85, 255}
                        : std::array<std::uint8_t, 4>{255, 0, 0, 255};
      }
      ASSERT_EQ(got, expected) << x << "," << y;
    }
  }
  EXPECT_EQ(FlyIcon(3).size(), 3u * 3 * 4) << "factor 1 still fits";
  EXPECT_TRUE(FlyIcon(2).empty()) << "too small for the fly";
}

TEST_F(Icon, NothingShowsWithAnEmptyBankOrABlackPalette) {
  EXPECT_TRUE(FlyIcon(64).empty());
  SpriteBank[0][5 * SpriteSize + 5] = 1;
  EXPECT_TRUE(FlyIcon(64).empty()) << "the DAC is still black";
  SetColour(1, 1, 0, 0);
  EXPECT_FALSE(FlyIcon(64).empty());
}

}  // namespace
}  // namespace mukha::testing
