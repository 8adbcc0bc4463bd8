#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/platform.h"
#include "sprites/sprites.h"
#include "support/fake_host.h"

namespace mukha::testing {
namespace {

// The blitter written the plain way, pixel by pixel through PutPixel and GetPixel: what the
// game's row-by-row blitter must match exactly.
namespace reference {

void DrawSprite(int s, int x, int y, bool flipped) {
  for (int v = 0; v < 16; ++v) {
    for (int u = 0; u < 16; ++u) {
      const std::uint8_t p = SpriteBank[s][u * 16 + v];
      if (p != 0) PutPixel(x + u, flipped ? y + 15 - v : y + v, p);
    }
  }
}

void SaveUnder(int slot, int x, int y) {
  for (int v = 0; v < 16; ++v) {
    for (int u = 0; u < 16; ++u)
      SaveSlot[slot][u * 16 + v] = GetPixel(x + u, y + v);
  }
}

void RestoreUnder(int slot, int x, int y) {
  for (int v = 0; v < 16; ++v) {
    for (int u = 0; u < 16; ++u)
      PutPixel(x + u, y + v, SaveSlot[slot][u * 16 + v]);
  }
}

void DissolveSprite(int s, int x, int y) {
  for (int u = 0; u < 16; ++u) {
    for (int v = 0; v < 16; ++v) {
      if (SpriteBank[s][u * 16 + v] == 0) continue;
      const int a = Random(15);
      const int b = Random(15);
      PutPixel(x + u, y + v, SpriteBank[s][b * 16 + a]);
    }
  }
}

}  // namespace reference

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

enum class Op { Draw, DrawFlipped, Save, Restore, Dissolve };

// Runs one operation on the state as it is, with the generator seeded from `seed`; gives
// the Screen, the slots and the generator's next numbers afterwards.
struct Outcome {
  std::array<std::uint8_t, ScreenWidth * ScreenHeight> screen;
  std::array<Sprite, SlotCount> slots;
  std::vector<std::uint16_t> next;
  bool operator==(const Outcome&) const = default;
};

Outcome RunOne(bool plain, Op op, int n, int x, int y, std::uint64_t seed) {
  SetFixedSeed(seed);
  Randomize();
  switch (op) {
    case Op::Draw:
      plain ? reference::DrawSprite(n, x, y, false) : DrawSprite(n, x, y);
      break;
    case Op::DrawFlipped:
      plain ? reference::DrawSprite(n, x, y, true) : DrawSpriteFlipped(n, x, y);
      break;
    case Op::Save:
      plain ? reference::SaveUnder(n, x, y) : SaveUnder(n, x, y);
      break;
    case Op::Restore:
      plain ? reference::RestoreUnder(n, x, y) : RestoreUnder(n, x, y);
      break;
    case Op::Dissolve:
      plain ? reference::DissolveSprite(n, x, y) : DissolveSprite(n, x, y);
      break;
  }
  Outcome out{Screen, SaveSlot, {}};
  for (int i = 0; i < 4; ++i)
    out.next.push_back(Random(1000));
  return out;
}

// Every operation against the plain blitter, at every clipped edge and at random places,
// over Screens of random pixels and one of a single colour, with the test sprite and the slots
// rewritten at random before each trial (so a row copy kept from an earlier bitmap would show), and
// with the real pictures.
TEST_F(Blitter, MatchesThePlainBlitterAtEveryEdgeAndAtRandom) {
  LoadSprites();
  std::mt19937 rng(2024);
  auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::vector<std::pair<int, int>> places;
  for (int x : {-40, -17, -16, -15, -9, -1, 0, 1, 150, 303, 304, 305, 311, 319, 320, 321, 400}) {
    for (int y : {-40, -17, -16, -15, -7, -1, 0, 1, 90, 183, 184, 185, 190, 199, 200, 201, 300})
      places.emplace_back(x, y);
  }
  for (int i = 0; i < 600; ++i)
    places.emplace_back(below(362) - 21, below(242) - 21);
  std::vector<std::array<std::uint8_t, ScreenWidth * ScreenHeight>> screens(3);
  for (auto& screen : screens) {
    for (std::uint8_t& p : screen)
      p = static_cast<std::uint8_t>(rng() % 4 == 0 ? 0 : rng());
  }
  // And one of a single colour, as the background of a game is, whose blocks take the blits'
  // one-colour way.
  screens.emplace_back().fill(7);
  std::size_t trial = 0;
  for (const auto& [x, y] : places) {
    for (Op op : {Op::Draw, Op::DrawFlipped, Op::Save, Op::Restore, Op::Dissolve}) {
      ++trial;
      Screen = screens[trial % screens.size()];
      const int density = below(5);  // 0: blank, 4: solid
      for (std::uint8_t& p : SpriteBank[Test])
        p = below(4) < density ? static_cast<std::uint8_t>(1 + below(255)) : 0;
      for (Sprite& slot : SaveSlot) {
        if (below(3) == 0) {
          for (std::uint8_t& p : slot)
            p = static_cast<std::uint8_t>(rng());
        } else if (below(4) == 0) {
          slot.fill(static_cast<std::uint8_t>(rng()));
        }
      }
      const int n = below(2) == 0 ? Test : below(SpriteCount);
      const auto screen = Screen;
      const auto slots = SaveSlot;
      const Outcome plain = RunOne(true, op, n, x, y, static_cast<std::uint64_t>(trial));
      Screen = screen;
      SaveSlot = slots;
      TilesWritten = {};
      const Outcome fast = RunOne(false, op, n, x, y, static_cast<std::uint64_t>(trial));
      ASSERT_TRUE(fast == plain) << "operation " << static_cast<int>(op) << " of " << n << " at ("
                                 << x << ", " << y << ")";
      // The tiles marked as written are those the visible block touches, none for a save.
      TileMask touched{};
      const int x0 = std::max(x, 0), x1 = std::min(x + 15, ScreenWidth - 1);
      const int y0 = std::max(y, 0), y1 = std::min(y + 15, ScreenHeight - 1);
      if (op != Op::Save && x0 <= x1 && y0 <= y1) {
        for (int ty = y0 / TileHeight; ty <= y1 / TileHeight; ++ty) {
          for (int tx = x0 / TileWidth; tx <= x1 / TileWidth; ++tx)
            touched[static_cast<std::size_t>(ty)] |= 1u << tx;
        }
      }
      ASSERT_EQ(TilesWritten, touched)
          << "operation " << static_cast<int>(op) << " at (" << x << ", " << y << ")";
    }
  }
}

// The bank and the slots are plain arrays: whatever was written into them last, directly or
// by an operation, is what the next operation uses.
TEST_F(Blitter, DirectWritesToTheBankAndTheSlotsAreSeenAtOnce) {
  const Sprite first = SpriteBank[Test];
  DrawSprite(Test, 10, 10);
  SpriteBank[Test].fill(0);
  SpriteBank[Test][3 * 16 + 4] = 77;
  ClearScreen();
  DrawSprite(Test, 10, 10);
  for (int i = 0; i < ScreenWidth * ScreenHeight; ++i)
    ASSERT_EQ(Screen[i], i == (10 + 4) * 320 + 10 + 3 ? 77 : 0) << i;
  SpriteBank[Test] = first;  // back to a picture drawn before
  ClearScreen();
  DrawSpriteFlipped(Test, 10, 10);
  const auto fast = Screen;
  ClearScreen();
  reference::DrawSprite(Test, 10, 10, true);
  EXPECT_EQ(fast, Screen);

  FillScreenWithPattern();
  SaveUnder(4, 100, 100);
  SaveSlot[4][5 * 16 + 6] = 200;  // as a test or a fill would write it
  RestoreUnder(4, 0, 0);
  EXPECT_EQ(GetPixel(5, 6), 200);
  EXPECT_EQ(GetPixel(6, 5), Screen[(100 + 5) * 320 + 100 + 6]);
  SaveSlot[4].fill(0);  // as a new game clears the slots
  RestoreUnder(4, 0, 0);
  for (int u = 0; u < 16; ++u) {
    for (int v = 0; v < 16; ++v)
      ASSERT_EQ(GetPixel(u, v), 0);
  }
}

}  // namespace
}  // namespace mukha::testing
