// Every lettering picture (the status-bar labels and digits, the big banner letters and the
// title letters) casts its blue shadow one pixel left of and one below each red stroke pixel,
// inside its own 16x16 picture.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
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

using Pixel = std::function<std::uint8_t(int x, int y)>;

// Inside x0..x1 by y0..y1: only red, blue and black; every red pixel has red or blue one left
// and one down, and that place lies inside; every blue pixel is cast by a red one. A red pixel
// for which `outside` is true may cast its shadow beyond the area.
void ExpectShadowed(const Pixel& pixel, int x0, int x1, int y0, int y1, const std::string& what,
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

class Lettering : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    saved_ = SpriteBank;
    for (Sprite& s : SpriteBank)
      s.fill(0);
    LoadSprites();
    for (TitleBitmap& letter : TitleLetter)
      letter.fill(0);
    LoadTitleLetters();
  }
  void TearDown() override {
    SpriteBank = saved_;
    PlatformTest::TearDown();
  }

  std::array<Sprite, SpriteCount> saved_{};
};

TEST_F(Lettering, EveryStrokeCastsItsShadowInsideItsPicture) {
  struct Picture {
    std::string name;
    Pixel pixel;  // column u, row v
    std::function<bool(int u, int v)> outside = nullptr;
  };
  std::vector<Picture> pictures;
  const auto sprite = [](int s) { return [s](int u, int v) { return SpriteBank[s][u * 16 + v]; }; };
  // The status-bar labels SCORES and WEAPONS in two halves each.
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
    ExpectShadowed(p.pixel, 0, 15, 0, 15, p.name, p.outside);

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
    ExpectShadowed(GetPixel, 0, 319, 0, 199, "status bar with ammo " + std::to_string(bar.ammo));
  }
}

}  // namespace
}  // namespace mukha::testing
