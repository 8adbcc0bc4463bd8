#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/status_bar.h"
#include "platform/platform.h"
#include "sprites/sprites.h"
#include "support/fake_host.h"
#include "title/title.h"

namespace mukha::testing {
namespace {

constexpr std::uint8_t Red = 15, Shadow = 46;

// Each test sees the bank as LoadSprites fills it from all 0 (the fixture resets all logic
// state before and after every test).
class SpriteCatalogue : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    LoadSprites();
  }
  static std::uint8_t At(int s, int u, int v) { return SpriteBank[s][u * 16 + v]; }
};

struct Box {
  int u0 = 16, u1 = -1, v0 = 16, v1 = -1;
  bool operator==(const Box&) const = default;
};

Box DrawnBox(int s) {
  Box b;
  for (int u = 0; u < 16; ++u) {
    for (int v = 0; v < 16; ++v) {
      if (SpriteBank[s][u * 16 + v] == 0) continue;
      b = {std::min(b.u0, u), std::max(b.u1, u), std::min(b.v0, v), std::max(b.v1, v)};
    }
  }
  return b;
}

std::set<int> Colours(int s) {
  std::set<int> colours;
  for (std::uint8_t p : SpriteBank[s])
    if (p != 0) colours.insert(p);
  return colours;
}

std::string Show(const Box& b) {
  return "u " + std::to_string(b.u0) + ".." + std::to_string(b.u1) + ", v " + std::to_string(b.v0) +
         ".." + std::to_string(b.v1);
}

using Pixel = std::function<std::uint8_t(int x, int y)>;

// Inside x0..x1 by y0..y1: only red, blue and black; every red pixel has red or blue one left
// and one down, and that place lies inside; every blue pixel is cast by a red one. A red pixel
// for which `outside` is true may cast its shadow beyond the area.
void ExpectLettering(const Pixel& pixel, int x0, int x1, int y0, int y1, const std::string& what,
                     const std::function<bool(int x, int y)>& outside = nullptr) {
  const auto inside = [&](int x, int y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
  for (int x = x0; x <= x1; ++x) {
    for (int y = y0; y <= y1; ++y) {
      const std::uint8_t p = pixel(x, y);
      const std::string at = what + " at " + std::to_string(x) + "," + std::to_string(y);
      ASSERT_TRUE(p == 0 || p == Red || p == Shadow) << at << " has colour " << int{p};
      if (p == Shadow) {
        EXPECT_TRUE(inside(x + 1, y - 1) && pixel(x + 1, y - 1) == Red)
            << at << ": blue without red one right and one up";
      }
      if (p != Red) continue;
      if (!inside(x - 1, y + 1)) {
        EXPECT_TRUE(outside && outside(x, y)) << at << ": red whose shadow falls outside";
        continue;
      }
      const std::uint8_t below = pixel(x - 1, y + 1);
      EXPECT_TRUE(below == Red || below == Shadow) << at << ": red without a shadow";
    }
  }
}

TEST_F(SpriteCatalogue, EachSpriteFillsItsBoxInItsOwnColours) {
  const std::set<int> lettering{Red, Shadow};
  const std::set<int> none{};
  struct Row {
    int first, last;  // sprites
    Box box;          // the exact extent, or for `within` the bound
    std::set<int> colours;
    bool within = false;
  };
  const Row rows[] = {
      {0, 0, {2, 12, 1, 12}, {123, 125, 180, 181, 182, 183, 184, 185}},
      {1, 1, {1, 13, 2, 11}, {122, 123, 124, 181, 182, 183, 184, 185}},
      {2, 2, {1, 13, 0, 14}, {12, 15, 25, 27, 29, 30}},
      {3, 3, {0, 14, 0, 12}, {10, 12, 13, 14, 15}},
      {4, 4, {0, 14, 0, 13}, {39, 41, 42, 44, 46}},
      {5, 5, {2, 13, 0, 14}, {57, 58, 59, 61, 117, 119, 121, 123}},
      {6, 6, {0, 14, 0, 14}, {54, 55, 56, 58, 61, 78, 80, 93, 95, 120}},
      {7, 7, {0, 13, 0, 5}, lettering},
      {8, 8, {0, 5, 0, 5}, lettering},
      {9, 9, {4, 10, 1, 13}, {46, 241, 242, 244, 245, 247, 249, 251, 253}},
      {10, 10, {0, 4, 0, 4}, {243, 245, 248, 250, 253}},
      {11, 11, {0, 14, 0, 5}, lettering},
      {12, 12, {0, 13, 0, 5}, lettering},
      {13, 14, {}, none},
      {15, 15, {3, 9, 1, 7}, lettering},
      {16, 16, {5, 9, 1, 7}, lettering},
      {17, 24, {3, 9, 1, 8}, lettering, true},
      {25, 25, {0, 14, 1, 6}, lettering},
      {26, 26, {}, none},
      {27, 27, {0, 13, 0, 14}, lettering},
      {28, 28, {0, 14, 0, 14}, lettering},
      {29, 31, {0, 13, 0, 14}, lettering},
      {32, 32, {0, 14, 0, 14}, lettering},
      {33, 33, {0, 13, 0, 14}, lettering},
      {34, 37, {0, 14, 0, 14}, lettering},
      {38, 40, {}, none},
  };
  int next = 0;
  for (const Row& row : rows) {
    ASSERT_EQ(row.first, next) << "the table skips a sprite";
    for (int s = row.first; s <= row.last; ++s) {
      const Box b = DrawnBox(s);
      if (row.within) {
        EXPECT_TRUE(b.u0 >= row.box.u0 && b.u1 <= row.box.u1 && b.v0 >= row.box.v0 &&
                    b.v1 <= row.box.v1)
            << "sprite " << s << " drawn in " << Show(b);
      } else {
        EXPECT_EQ(b, row.box) << "sprite " << s << " drawn in " << Show(b);
      }
      EXPECT_EQ(Colours(s), row.colours) << "sprite " << s;
    }
    next = row.last + 1;
  }
  EXPECT_EQ(next, SpriteCount);
}

// Every lettering picture (the status-bar labels and digits, the big banner letters and the
// title letters) casts its shadow inside its own 16x16 picture.
TEST_F(SpriteCatalogue, EveryLetteringStrokeCastsItsShadowInsideItsPicture) {
  for (TitleBitmap& letter : TitleLetter)
    letter.fill(0);
  LoadTitleLetters();
  struct Picture {
    std::string name;
    Pixel pixel;  // column u, row v
    std::function<bool(int u, int v)> outside = nullptr;
  };
  std::vector<Picture> pictures;
  const auto sprite = [](int s) { return [s](int u, int v) { return At(s, u, v); }; };
  // The status-bar labels SCORES and WEAPONS in two halves each, and LIVES.
  for (int s : {7, 8, 11})
    pictures.push_back({"label sprite " + std::to_string(s), sprite(s)});
  // The bowl of WEAPONS' P starts in the second half's column 0: its shadow falls on the stem
  // that ends the first half, checked on the drawn status bar below.
  pictures.push_back({"label sprite 12", sprite(12), [](int u, int) { return u == 0; }});
  pictures.push_back({"label sprite 25", sprite(25)});
  for (int d = 0; d <= 9; ++d)
    pictures.push_back({"digit " + std::to_string(d), sprite(15 + d)});
  for (int s = 27; s <= 37; ++s)
    pictures.push_back({"big letter sprite " + std::to_string(s), sprite(s)});
  for (int k = 0; k < TitleLetterCount; ++k) {
    pictures.push_back({"title letter " + std::to_string(k),
                        [k](int u, int v) { return TitleLetter[k][u * 16 + v]; }});
  }
  for (const Picture& p : pictures)
    ExpectLettering(p.pixel, 0, 15, 0, 15, p.name, p.outside);

  // The status bar as the game draws it, with every label and every digit.
  struct Bar {
    std::uint8_t lives;
    std::uint16_t ammo;
    std::uint8_t kills;
  };
  for (const Bar& bar : {Bar{0, 123, 45}, Bar{6, 789, 100}}) {
    ClearScreen();
    ShowLives(bar.lives);
    ShowAmmo(bar.ammo);
    ShowKills(bar.kills);
    ExpectLettering(GetPixel, 0, 319, 0, 199, "status bar with ammo " + std::to_string(bar.ammo));
  }
}

TEST_F(SpriteCatalogue, LabelHalvesJoinIntoOneLabelAtTheStatusBarDistances) {
  struct Label {
    int left, right, x, gap, x1;  // sprites, first x, distance between them, last x
  };
  for (const Label& l : {Label{7, 8, 250, 14, 269}, Label{11, 12, 120, 15, 148}}) {
    ClearScreen();
    DrawSprite(l.left, l.x, 11);
    DrawSprite(l.right, l.x + l.gap, 11);
    const auto count = [](int s) {
      return 256 - std::count(SpriteBank[s].begin(), SpriteBank[s].end(), 0);
    };
    const auto drawn = 320 * 200 - std::count(Screen.begin(), Screen.end(), 0);
    EXPECT_EQ(drawn, count(l.left) + count(l.right)) << "the halves overlap";
    for (int x = l.x; x <= l.x1; ++x) {
      bool any = false;
      for (int y = 11; y <= 16; ++y)
        any = any || GetPixel(x, y) != 0;
      EXPECT_TRUE(any) << "gap in the label at x " << x;
    }
    ExpectLettering(GetPixel, l.x - 1, l.x1 + 1, 10, 17, "label " + std::to_string(l.left));
  }
  // The P of WEAPONS is split: its stem ends the first half, its bowl starts the second.
  int joined = 0;
  for (int v = 0; v < 5; ++v)
    joined += At(11, 14, v) == Red && At(12, 0, v) == Red;
  EXPECT_GE(joined, 2);
}

TEST_F(SpriteCatalogue, DigitsDrawnSevenApartTouchWithoutOverlapping) {
  for (int a = 0; a < 10; ++a) {
    for (int b = 0; b < 10; ++b) {
      ClearScreen();
      DrawSprite(15 + a, 100, 9);
      const auto alone = Screen;
      DrawSprite(15 + b, 107, 9);
      for (int i = 0; i < 320 * 200; ++i) {
        ASSERT_FALSE(alone[i] != 0 && Screen[i] != alone[i]) << b << " covers part of " << a;
      }
    }
  }
  // Zeros in a row fill every column from the first one's left edge to the last one's right.
  ClearScreen();
  for (int k = 0; k < 3; ++k)
    DrawSprite(15, 100 + 7 * k, 9);
  for (int x = 103; x <= 123; ++x) {
    bool any = false;
    for (int y = 10; y <= 17; ++y)
      any = any || GetPixel(x, y) != 0;
    EXPECT_TRUE(any) << "gap between digits at x " << x;
  }
}

TEST_F(SpriteCatalogue, TheTenDigitsAllDiffer) {
  for (int a = 15; a <= 24; ++a) {
    for (int b = a + 1; b <= 24; ++b)
      EXPECT_NE(SpriteBank[a], SpriteBank[b]) << a << " " << b;
  }
}

TEST_F(SpriteCatalogue, LoadingWritesOnlyThePicturesOpaquePixels) {
  const auto loaded = SpriteBank;
  LoadSprites();
  EXPECT_EQ(SpriteBank, loaded);  // as when the rules screen loads the bank again
  for (Sprite& s : SpriteBank)
    s.fill(0xAA);
  LoadSprites();
  for (int s = 0; s < SpriteCount; ++s) {
    for (int i = 0; i < 256; ++i) {
      ASSERT_EQ(SpriteBank[s][i], loaded[s][i] ? loaded[s][i] : 0xAA) << "sprite " << s;
    }
  }
}

}  // namespace
}  // namespace mukha::testing
