#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "frog/frog.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "support/fake_host.h"

namespace mukha::testing {
namespace {

using ScreenCopy = decltype(Screen);

class FrogGraphics : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    FrogSave.fill(0);
    LoadFrog();
  }

  // Every pixel a different-looking non-zero value, so black writes and shifts show.
  static void FillScreenWithPattern() {
    for (int i = 0; i < ScreenWidth * ScreenHeight; ++i)
      Screen[i] = static_cast<std::uint8_t>(1 + (i * 7 + i / 320) % 250);
  }

  static std::uint8_t Frog(int u, int v) { return FrogBitmap[u * FrogHeight + v]; }

  // Compares the whole Screen with `before`: `expected` gives a pixel's value, -1 for
  // unchanged or -2 for any.
  static void ExpectScreen(const ScreenCopy& before,
                           const std::function<int(int x, int y)>& expected) {
    int wrong = 0;
    for (int y = 0; y < ScreenHeight; ++y) {
      for (int x = 0; x < ScreenWidth; ++x) {
        const int e = expected(x, y);
        if (e == -2) continue;
        const int want = e >= 0 ? e : before[y * ScreenWidth + x];
        if (GetPixel(x, y) != want && ++wrong <= 5) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int{GetPixel(x, y)}
                        << ", expected " << want;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
};

TEST_F(FrogGraphics, PicturesDecodeColumnByColumnWithTheirKey) {
  EXPECT_EQ(std::count_if(FrogBitmap.begin(), FrogBitmap.end(), [](auto p) { return p != 0; }),
            610);
  for (int v = 0; v < FrogHeight; ++v)
    EXPECT_EQ(Frog(40, v), 0) << "row " << v;
  for (int u = 0; u < FrogWidth; ++u)
    EXPECT_EQ(Frog(u, 32), 0) << "column " << u;
  // The eyes of row 24 ("...CEGGKJIJKECC..."), the leg tip of row 0, the lip's corner.
  EXPECT_EQ(Frog(20, 24), 64);
  EXPECT_EQ(Frog(21, 24), 48);
  EXPECT_EQ(Frog(22, 24), 30);
  EXPECT_EQ(Frog(4, 0), 25);
  EXPECT_EQ(Frog(35, 0), 27);
  EXPECT_EQ(Frog(17, 27), 11);
  EXPECT_EQ(Frog(18, 27), 15);
  // Mouth: ".FBBBBF" over "..FIFF"; spit: a 4x4 drop with its corners empty.
  EXPECT_EQ(MouthPiece[1 * 4 + 0], 27);
  EXPECT_EQ(MouthPiece[2 * 4 + 0], 15);
  EXPECT_EQ(MouthPiece[3 * 4 + 1], 30);
  EXPECT_EQ(SpitPiece[1 * 4 + 0], 185);
  EXPECT_EQ(SpitPiece[1 * 4 + 1], 182);
  EXPECT_EQ(SpitPiece[2 * 4 + 2], 181);
  EXPECT_EQ(SpitPiece[3 * 4 + 2], 180);
  EXPECT_EQ(SpitPiece[0], 0);
  EXPECT_EQ(std::count_if(SpitPiece.begin(), SpitPiece.end(), [](auto p) { return p != 0; }), 12);
  EXPECT_EQ(std::count_if(MouthPiece.begin(), MouthPiece.end(), [](auto p) { return p != 0; }), 10);
  EXPECT_TRUE(std::all_of(BlankPiece.begin(), BlankPiece.end(), [](auto p) { return p == 0; }));

  const FrogPicture once = FrogBitmap;
  LoadFrog();
  EXPECT_EQ(FrogBitmap, once);
}

TEST_F(FrogGraphics, DrawSkipsBlackAndSaveDrawRestoreLeavesTheScreenAsItWas) {
  FillScreenWithPattern();
  const ScreenCopy before = Screen;
  SaveUnderFrog(77, 41);
  DrawFrog(77, 41);
  ExpectScreen(before, [](int x, int y) {
    const int u = x - 77, v = y - 41;
    if (u < 0 || u >= FrogWidth || v < 0 || v >= FrogHeight || Frog(u, v) == 0) return -1;
    return int{Frog(u, v)};
  });
  RestoreUnderFrog(77, 41);
  EXPECT_EQ(Screen, before);
}

TEST_F(FrogGraphics, RestoreBeforeAnySavePaintsABlackFrame) {
  FillScreenWithPattern();
  const ScreenCopy before = Screen;
  RestoreUnderFrog(10, 150);
  ExpectScreen(before,
               [](int x, int y) { return x >= 10 && x <= 50 && y >= 150 && y <= 182 ? 0 : -1; });
}

TEST_F(FrogGraphics, FrameAtTheRightEdgeIsClipped) {
  FillScreenWithPattern();
  const ScreenCopy before = Screen;
  SaveUnderFrog(300, 60);
  DrawFrog(300, 60);
  ExpectScreen(before, [](int x, int y) {
    const int u = x - 300, v = y - 60;
    if (u < 0 || v < 0 || v >= FrogHeight || Frog(u, v) == 0) return -1;
    return int{Frog(u, v)};
  });
  RestoreUnderFrog(300, 60);
  EXPECT_EQ(Screen, before);
  DissolveFrog(300, 60);
  ExpectScreen(before, [](int x, int y) {
    const int u = x - 300, v = y - 60;
    return u >= 0 && v >= 0 && v < FrogHeight && Frog(u, v) != 0 ? -2 : -1;
  });
}

TEST_F(FrogGraphics, EmergingDrawsTheLowestRowsShiftedOneColumnRightAndOpaque) {
  struct Case {
    int count, x, y;
  };
  for (const Case c : {Case{32, 130, 52}, Case{1, 130, 21}, Case{1, 7, 100}, Case{33, 250, 60},
                       Case{17, 130, 37}}) {
    SCOPED_TRACE(::testing::Message() << "count " << c.count << " at " << c.x << ", " << c.y);
    FillScreenWithPattern();
    const ScreenCopy before = Screen;
    DrawFrogEmerging(c.count, c.x, c.y);
    // Screen (x + 1 + u, y - 33 + v) shows bitmap (u, v) for u 0..38 and the lowest rows.
    ExpectScreen(before, [c](int x, int y) {
      const int u = x - c.x - 1, v = y - c.y + 33;
      if (u < 0 || u > 38 || y < c.y - c.count || y >= c.y) return -1;
      return int{Frog(u, v)};
    });
  }
}

TEST_F(FrogGraphics, PiecesTouchOnlyTheirPixels) {
  FillScreenWithPattern();
  ScreenCopy before = Screen;
  EraseSpit(100, 50);
  ExpectScreen(before,
               [](int x, int y) { return x >= 118 && x <= 128 && y >= 80 && y <= 83 ? 0 : -1; });
  EXPECT_EQ(std::count(Screen.begin(), Screen.end(), 0), 44);

  // The drop at columns x + 18..x + 21, the lip at x + 19..x + 24 and x + 20..x + 23.
  for (const bool spit : {true, false}) {
    FillScreenWithPattern();
    before = Screen;
    if (spit) {
      DrawSpit(-10, 150);
    } else {
      DrawFrogMouth(-10, 150);
    }
    const FrogPiece& piece = spit ? SpitPiece : MouthPiece;
    ExpectScreen(before, [&piece](int x, int y) {
      const int u = x - 8, v = y - 180;
      if (u < 0 || u >= PieceWidth || v < 0 || v >= PieceHeight) return -1;
      const int p = piece[u * PieceHeight + v];
      return p != 0 ? p : -1;
    });
    int changed = 0;
    for (int i = 0; i < ScreenWidth * ScreenHeight; ++i)
      changed += Screen[i] != before[i];
    EXPECT_EQ(changed, spit ? 12 : 10);
    for (int y = 0; y < ScreenHeight; ++y) {
      for (int x = 0; x < ScreenWidth; ++x) {
        if (GetPixel(x, y) == before[y * 320 + x]) continue;
        if (spit) {
          EXPECT_TRUE(x >= 8 && x <= 11) << x << ", " << y;
        } else {
          EXPECT_TRUE((y == 180 && x >= 9 && x <= 14) || (y == 181 && x >= 10 && x <= 13))
              << x << ", " << y;
        }
      }
    }
  }
}

// Each pixel of the frog's shape takes the picture's pixel at a random row 0..31 and column
// 0..39, so what remains is the frog's own colours and black in the proportion of its upper
// left 40x32 block; nothing outside the shape changes.
TEST_F(FrogGraphics, DissolveLeavesTheFrogsOwnColoursInItsShapeOnly) {
  FillScreenWithPattern();
  const ScreenCopy before = Screen;
  std::array<bool, 256> sampled{};
  int sampledBlack = 0;
  for (int t = 0; t < 40; ++t) {
    for (int s = 0; s < 32; ++s) {
      sampled[Frog(t, s)] = true;
      sampledBlack += Frog(t, s) == 0;
    }
  }
  SetFixedSeed(9);
  Randomize();
  DissolveFrog(140, 70);
  int shape = 0, black = 0;
  for (int v = 0; v < FrogHeight; ++v) {
    for (int u = 0; u < FrogWidth; ++u) {
      const int at = (70 + v) * ScreenWidth + 140 + u;
      if (Frog(u, v) == 0) {
        EXPECT_EQ(Screen[at], before[at]) << u << ", " << v;
        continue;
      }
      ++shape;
      EXPECT_TRUE(sampled[Screen[at]]) << u << ", " << v << ": " << int(Screen[at]);
      black += Screen[at] == 0;
    }
  }
  ExpectScreen(before, [](int x, int y) {
    return x >= 140 && x < 140 + FrogWidth && y >= 70 && y < 70 + FrogHeight ? -2 : -1;
  });
  // The black share: binomial over the shape's pixels, within four standard deviations.
  const double p = sampledBlack / 1280.0;
  const double mean = shape * p, sigma = std::sqrt(shape * p * (1 - p));
  EXPECT_NEAR(black, mean, 4 * sigma) << shape << " pixels, " << sampledBlack << " of 1280 black";
}

// The order of the draws, seen through pictures that show them: with every pixel of the
// picture set, each pixel in row-major order takes a row draw then a column draw. Seed 9's
// Random(32), Random(40) pairs begin (27, 30), (10, 35), (24, 1) and end, at the 1,353rd, with
// (11, 7); the next Random(60000) is 48668.
TEST_F(FrogGraphics, DissolveDrawsARowThenAColumnForEachPixelInRowMajorOrder) {
  for (bool showRow : {true, false}) {
    for (int u = 0; u < FrogWidth; ++u) {
      for (int v = 0; v < FrogHeight; ++v)
        FrogBitmap[u * FrogHeight + v] = static_cast<std::uint8_t>(1 + (showRow ? v : u));
    }
    SetFixedSeed(9);
    Randomize();
    DissolveFrog(0, 0);
    const auto shown = [&](int s, int t) { return 1 + (showRow ? s : t); };
    EXPECT_EQ(GetPixel(0, 0), shown(27, 30)) << showRow;
    EXPECT_EQ(GetPixel(1, 0), shown(10, 35)) << showRow;
    EXPECT_EQ(GetPixel(2, 0), shown(24, 1)) << showRow;
    EXPECT_EQ(GetPixel(FrogWidth - 1, FrogHeight - 1), shown(11, 7)) << showRow;
    EXPECT_EQ(Random(60000), 48668) << showRow;
  }
}

}  // namespace
}  // namespace mukha::testing
