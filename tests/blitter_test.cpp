#include <gtest/gtest.h>

#include "platform/platform.h"
#include "sprites/sprites.h"
#include "support/fake_host.h"

namespace mukha::testing {
namespace {

// A fixture with two made-up pictures in otherwise unused bank entries, restored afterwards.
class Blitter : public PlatformTest {
 protected:
  static constexpr int Test = 40;  // a blank entry of the bank

  void SetUp() override {
    PlatformTest::SetUp();
    saved_ = SpriteBank[Test];
    Sprite sprite{};
    for (int u = 0; u < 16; ++u) {
      for (int v = 0; v < 16; ++v) {
        if ((u + v) % 3 != 0) sprite[u * 16 + v] = static_cast<std::uint8_t>(1 + u + 16 * v % 200);
      }
    }
    SpriteBank[Test] = sprite;
  }
  void TearDown() override {
    SpriteBank[Test] = saved_;
    PlatformTest::TearDown();
  }
  static void FillScreenWithPattern() {
    for (int i = 0; i < ScreenWidth * ScreenHeight; ++i)
      Screen[i] = static_cast<std::uint8_t>(i * 7);
  }

  Sprite saved_{};
};

TEST_F(Blitter, DrawSkipsColourZeroAndPlacesColumnsByStride) {
  FillScreenWithPattern();
  const auto before = Screen;
  DrawSprite(Test, 100, 50);
  for (int u = 0; u < 16; ++u) {
    for (int v = 0; v < 16; ++v) {
      const std::uint8_t p = SpriteBank[Test][u * 16 + v];
      EXPECT_EQ(GetPixel(100 + u, 50 + v), p ? p : before[(50 + v) * 320 + 100 + u]);
    }
  }
}

TEST_F(Blitter, SaveDrawRestoreLeavesTheScreenAsBefore) {
  FillScreenWithPattern();
  const auto before = Screen;
  SaveUnder(3, 37, 61);
  DrawSprite(Test, 37, 61);
  EXPECT_NE(Screen, before);
  RestoreUnder(3, 37, 61);
  EXPECT_EQ(Screen, before);
}

TEST_F(Blitter, NeverSavedSlotPaintsBlack) {
  FillScreenWithPattern();
  RestoreUnder(20, 10, 10);
  for (int u = 0; u < 16; ++u) {
    for (int v = 0; v < 16; ++v)
      EXPECT_EQ(GetPixel(10 + u, 10 + v), 0);
  }
}

TEST_F(Blitter, BlocksClipAtTheBottomAndRightEdges) {
  DrawSprite(Test, 40, 190);  // rows 0..9 only
  int drawn = 0;
  for (int u = 0; u < 16; ++u) {
    for (int v = 0; v < 10; ++v)
      drawn += GetPixel(40 + u, 190 + v) != 0;
  }
  int opaque = 0;
  for (int u = 0; u < 16; ++u) {
    for (int v = 0; v < 10; ++v)
      opaque += SpriteBank[Test][u * 16 + v] != 0;
  }
  EXPECT_EQ(drawn, opaque);

  ClearScreen();
  SaveSlot[5].fill(9);
  RestoreUnder(5, 309, 50);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool inside = x >= 309 && y >= 50 && y < 66;
      ASSERT_EQ(GetPixel(x, y), inside ? 9 : 0) << x << "," << y;
    }
  }
  // Saving off the Screen stores 0 for the missing pixels.
  Screen.fill(4);
  SaveUnder(6, 310, 190);
  EXPECT_EQ(SaveSlot[6][0], 4);
  EXPECT_EQ(SaveSlot[6][15 * 16 + 15], 0);
}

TEST_F(Blitter, FlippedDrawPutsRowZeroAtTheBottom) {
  DrawSpriteFlipped(Test, 0, 0);
  for (int u = 0; u < 16; ++u) {
    for (int v = 0; v < 16; ++v) {
      EXPECT_EQ(GetPixel(u, 15 - v), SpriteBank[Test][u * 16 + v]);
    }
  }
}

TEST_F(Blitter, DissolveKeepsTheSilhouetteAndDrawsFromRowsAndColumnsBelowFifteen) {
  // Row 15 and column 15 carry a colour found nowhere else: it must never be copied.
  Sprite& s = SpriteBank[Test];
  for (int i = 0; i < 16; ++i) {
    s[15 * 16 + i] = 255;
    s[i * 16 + 15] = 255;
  }
  Screen.fill(3);
  SetFixedSeed(7);
  Randomize();
  for (int round = 0; round < 50; ++round) {
    DissolveSprite(Test, 50, 60);
    for (int u = 0; u < 16; ++u) {
      for (int v = 0; v < 16; ++v) {
        const std::uint8_t p = GetPixel(50 + u, 60 + v);
        if (s[u * 16 + v] == 0) {
          ASSERT_EQ(p, 3);
        } else {
          ASSERT_NE(p, 255);
        }
      }
    }
  }
}

TEST_F(Blitter, FlyFramesAlternateAndTheFlippedFlyFollowsThem) {
  EXPECT_EQ(WingFrame, 0);
  DrawFly(0, 0);
  EXPECT_EQ(WingFrame, 1);
  DrawFly(0, 0);
  EXPECT_EQ(WingFrame, 0);
  DrawFlyFlipped(0, 0);
  EXPECT_EQ(WingFrame, 0);
}

TEST_F(Blitter, NumbersOutsideTheBankTouchNothing) {
  FillScreenWithPattern();
  const auto before = Screen;
  for (int n : {-1, 41, 1000}) {
    DrawSprite(n, 10, 10);
    DrawSpriteFlipped(n, 10, 10);
    RestoreUnder(n, 10, 10);
    SaveUnder(n, 10, 10);
    DissolveSprite(n, 10, 10);
  }
  EXPECT_EQ(Screen, before);
}

}  // namespace
}  // namespace mukha::testing
