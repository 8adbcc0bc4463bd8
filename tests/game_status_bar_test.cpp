/*
 * Checks the lives, ammunition and kill counters by drawing them on the Screen and reading the
 * pixels back. Sprites are recognised by their markers, so a number can be read as text and
 * compared with the one asked for. One test scans the whole Screen for pixels changed outside a
 * counter's area and labels; the other draws a shorter or different number over an old one.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/status_bar.h"
#include "game_fixture.h"
#include "platform/platform.h"

namespace mukha::testing {
namespace {

using StatusBar = GameTest;

// The digits shown from `left` on, read back from the digit markers 7 pixels apart.
std::string ShownNumber(int left) {
  std::string text;
  // Reads at most three digits: from 152 it looks at x 152, 159 and 166.
  for (int x = left; text.size() < 3; x += 7) {
    int digit = -1;
    for (int d = 0; d <= 9; ++d) {
      if (MarkerAt(15 + d, x, 9)) digit = d;
    }
    // The first place without a whole digit ends the number, so an empty counter gives an empty
    // string.
    if (digit < 0) break;
    text += static_cast<char>('0' + digit);
  }
  return text;
}

TEST_F(StatusBar, EachCounterBlanksExactlyItsAreaAndDrawsItsLabelAndDigits) {
  struct Case {
    const char* name;
    void (*show)();
    int left, right;                          // the blanked columns, rows 9..19
    int first;                                // the first digit's x
    std::vector<std::pair<int, int>> labels;  // sprite, x at y 11 (LIVES at y 10)
    std::string shown;
  };
  // The ammunition cases 999 and 1000 both expect "999": the display stops there.
  const Case cases[] = {
      {"lives 3", [] { ShowLives(3); }, 25, 40, 25, {{25, 10}}, "3"},
      {"ammo 10", [] { ShowAmmo(10); }, 150, 180, 152, {{11, 120}, {12, 135}}, "10"},
      {"ammo 255", [] { ShowAmmo(255); }, 150, 180, 152, {{11, 120}, {12, 135}}, "255"},
      {"ammo 300", [] { ShowAmmo(300); }, 150, 180, 152, {{11, 120}, {12, 135}}, "300"},
      {"ammo 999", [] { ShowAmmo(999); }, 150, 180, 152, {{11, 120}, {12, 135}}, "999"},
      {"ammo 1000", [] { ShowAmmo(1000); }, 150, 180, 152, {{11, 120}, {12, 135}}, "999"},
      {"kills 0", [] { ShowKills(0); }, 270, 300, 272, {{7, 250}, {8, 264}}, "0"},
      {"kills 100", [] { ShowKills(100); }, 270, 300, 272, {{7, 250}, {8, 264}}, "100"},
  };
  for (const Case& c : cases) {
    // 99 is neither the blank colour 0 nor a colour the counters draw, so untouched pixels stand
    // apart from blanked ones.
    Screen.fill(99);
    c.show();
    EXPECT_EQ(ShownNumber(c.first), c.shown) << c.name;
    for (auto [sprite, x] : c.labels) {
      EXPECT_TRUE(MarkerAt(sprite, x, sprite == 25 ? 10 : 11)) << c.name << " label " << sprite;
    }
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const std::uint8_t p = GetPixel(x, y);
        const bool inArea = x >= c.left && x <= c.right && y >= 9 && y <= 19;
        const bool digitOrLabel = p != 99 && p != 0;
        if (digitOrLabel) {
          // Labels end just before the area; digits stay inside it.
          ASSERT_TRUE(inArea || (x < c.left && y >= 10 && y <= 16)) << c.name << " " << x;
          continue;
        }
        ASSERT_EQ(p, inArea ? 0 : 99) << c.name << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(StatusBar, ANewNumberLeavesNoTraceOfTheOld) {
  ShowAmmo(10);
  // The 9 lands on the old 1 at x 152, so only blanking the area removes the 0 beside it.
  ShowAmmo(9);
  EXPECT_EQ(ShownNumber(152), "9");
  EXPECT_EQ(CountColour(MarkerColour(15 + 0)), 0) << "the old 0 at x 159 is gone";
  ShowLives(3);
  ShowLives(2);
  EXPECT_EQ(ShownNumber(25), "2");
  EXPECT_EQ(CountColour(MarkerColour(15 + 3)), 0);
  ShowKills(100);
  ShowKills(7);
  EXPECT_EQ(ShownNumber(272), "7");
  EXPECT_EQ(CountColour(MarkerColour(15 + 1)), 0);
}

}  // namespace
}  // namespace mukha::testing
