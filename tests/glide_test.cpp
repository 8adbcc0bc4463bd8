#include "sprites/glide.h"

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "sprites/sprites.h"
#include "support/fake_host.h"

namespace mukha::testing {
namespace {

class Glide : public PlatformTest {
 protected:
  static constexpr int Letter = 39;  // a blank entry of the bank, given a picture here
  void SetUp() override {
    PlatformTest::SetUp();
    saved_ = SpriteBank[Letter];
    SpriteBank[Letter].fill(0);
    for (int u = 2; u < 12; ++u)
      SpriteBank[Letter][u * 16 + 5] = 15;  // a bar
  }
  void TearDown() override {
    SpriteBank[Letter] = saved_;
    PlatformTest::TearDown();
  }
  Sprite saved_{};
};

TEST_F(Glide, RestsAtTheFirstPositionAtOrPastTheBoundAfterOneStepPerTick) {
  struct Case {
    GlideAxis axis;
    int start, step, bound, rest, steps;
  };
  const Case cases[] = {
      {GlideAxis::X, 45, 4, 65, 65, 5},     // exactly on the bound
      {GlideAxis::X, 0, 4, 105, 108, 27},   // past it by 3
      {GlideAxis::Y, 190, -4, 80, 78, 28},  // upwards
      {GlideAxis::X, 50, 4, 50, 54, 1},     // always at least one step
  };
  for (const Case& c : cases) {
    ClearScreen();
    host.SetTime(1000);
    const int rest = GlideLetter(SpriteGlide, Letter, 27, c.axis, 60, c.start, c.step, c.bound);
    EXPECT_EQ(rest, c.rest);
    EXPECT_EQ(host.Ticks(), 1000u + c.steps);
    const int x = c.axis == GlideAxis::X ? rest : 60, y = c.axis == GlideAxis::X ? 60 : rest;
    EXPECT_EQ(GetPixel(x + 2, y + 5), 15);
  }
}

TEST_F(Glide, LettersCrossedOnTheWayAreWholeAgain) {
  ClearScreen();
  for (int x = 40; x < 320; ++x)
    PutPixel(x, 65, 46);  // something already resting in the path
  auto before = Screen;
  SaveSlot[27].fill(0);
  GlideLetter(SpriteGlide, Letter, 27, GlideAxis::X, 60, 0, 4, 200);
  // Only the resting letter differs from the picture before the glide.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool inLetter = x >= 202 && x < 212 && y == 65;
      if (!inLetter) {
        ASSERT_EQ(GetPixel(x, y), before[y * 320 + x]) << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace mukha::testing
