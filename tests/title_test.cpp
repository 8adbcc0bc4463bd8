#include "title/title.h"

#include <gtest/gtest.h>

#include "menu/menu.h"
#include "platform/platform.h"
#include "support/fake_host.h"
#include "support/pictures.h"

namespace mukha::testing {
namespace {

class Title : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    for (auto& slot : TitleSaveSlot)
      slot.fill(0);
  }
};

TEST_F(Title, BothVariantsLeaveEveryLetterWholeAtItsRestingPlace) {
  // Whatever was on the screen goes first; every glide that crossed a resting letter has
  // put it back pixel for pixel, and the last letter lands at y 88 in both variants.
  struct Case {
    bool atOnce;
    std::uint64_t ticks;
  };
  for (const Case c : {Case{false, 224}, Case{true, 22}}) {
    for (int i = 0; i < ScreenWidth * ScreenHeight; ++i)
      Screen[i] = static_cast<std::uint8_t>(i * 13);
    const std::uint64_t start = host.Ticks();
    ShowTitle(c.atOnce);
    EXPECT_EQ(host.Ticks() - start, c.ticks) << c.atOnce;
    EXPECT_EQ(Screen, ComposeTitle(TitleRestingPlaces(!c.atOnce))) << c.atOnce;
    for (const auto& slot : TitleSaveSlot) {
      EXPECT_EQ(slot, TitleBitmap{}) << "a slot keeps something but black between calls";
    }
  }
}

TEST_F(Title, LettersFollowTheirFormat) {
  LoadTitleLetters();
  for (int k = 0; k < TitleLetterCount; ++k) {
    const TitleBitmap& letter = TitleLetter[k];
    int strokes = 0;
    for (int u = 0; u < 16; ++u) {
      for (int v = 0; v < 16; ++v) {
        const std::uint8_t c = letter[u * 16 + v];
        ASSERT_TRUE(c == 0 || c == 15 || c == 46) << k;
        if (u == 15 || v == 15) {
          EXPECT_EQ(c, 0) << k << " at " << u << "," << v;
        }
        if (c == 15) ++strokes;
        // The shadow lies exactly one pixel left of and below a stroke, where no stroke is.
        const bool castByStroke = u < 15 && v > 0 && letter[(u + 1) * 16 + v - 1] == 15;
        if (c != 15) {
          EXPECT_EQ(c == 46, castByStroke) << k << " at " << u << "," << v;
        }
      }
    }
    EXPECT_GT(strokes, 0) << "letter " << k << " shows nothing";
  }
  // Letters 2 and 5 are the ones that stand twice, so no two pictures are alike.
  for (int a = 0; a < TitleLetterCount; ++a) {
    for (int b = a + 1; b < TitleLetterCount; ++b)
      EXPECT_NE(TitleLetter[a], TitleLetter[b]) << a << " " << b;
  }
}

TEST_F(Title, GlideSavesAtTheNextPlaceSoALetterItCrossesComesBack) {
  LoadTitleLetters();
  ClearScreen();
  DrawTitleLetter(0, 70, 40);
  // Letter 2 sliding from x 50 over letter 0 to 110, as in the slide-in.
  EXPECT_EQ(GlideLetter(2, GlideAxis::X, 40, 50, 4, 110), 110);
  EXPECT_EQ(Screen, ComposeTitle({{0, 70, 40}, {2, 110, 40}}));
  // Letter 8 starts at y 1 and lands exactly on the second row's y 65.
  ClearScreen();
  EXPECT_EQ(GlideLetter(8, GlideAxis::Y, 130, 1, 4, 65), 65);
  EXPECT_EQ(Screen, ComposeTitle({{8, 130, 65}}));
}

TEST_F(Title, KeysTypedDuringTheTitleWaitForTheMenu) {
  // The Down typed while the letters slide in is the menu's first key.
  host.KeyAt(10, keys::Down);
  host.KeyAt(300, keys::Enter);
  ShowTitle(false);
  EXPECT_TRUE(KeyPressed());
  std::uint8_t choice = 99;
  RunMainMenu(choice);
  EXPECT_EQ(choice, 1);
}

}  // namespace
}  // namespace mukha::testing
