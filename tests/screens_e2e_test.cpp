// A whole run of the built binary through the screens around the game: the title slides in,
// the menu comes up, INFO shows the rules, Esc brings back the title and the menu, EXIT
// leaves with the banner.
#include <gtest/gtest.h>

#include <algorithm>

#include "menu/menu.h"
#include "program/main_loop.h"
#include "rules/font.h"
#include "rules/rules.h"
#include "support/pictures.h"
#include "support/png_read.h"
#include "support/run_binary.h"
#include "title/title.h"

namespace mukha::testing {
namespace {

constexpr int W = 320;

// The title at rest and the rules' texts, composed from the letters' and the glyphs' bitmaps.
ScreenImage TitleAtRest(bool slidIn) {
  LoadTitleLetters();
  return ComposeTitle(TitleRestingPlaces(slidIn));
}

ScreenImage RulesTextImage() {
  LoadFont();
  return RulesTextFromTheFont();
}

// Rows from..to (columns 0..right) of a screenshot against an expected picture.
void ExpectRows(const IndexedImage& shot, const ScreenImage& expected, int from, int to,
                const char* what, int right = W - 1) {
  int wrong = 0;
  for (int y = from; y <= to; ++y) {
    for (int x = 0; x <= right; ++x)
      wrong += shot.At(x, y) != expected[y * W + x];
  }
  EXPECT_EQ(wrong, 0) << what;
}

TEST(ScreensEndToEnd, TitleMenuRulesBackAndExit) {
  const TempDir dir;
  // Down to INFO once the title is in, Enter; Esc leaves the rules; Down, Down, Enter exits.
  WriteFile(dir / "script.txt", "230 Down\n240 Enter\n320 Esc\n360 Down\n365 Down\n370 Enter\n");
  const std::string shots[] = {"sliding", "menu", "press", "rules", "again"};
  const int ticks[] = {100, 228, 252, 300, 350};
  std::vector<std::string> args = {"--headless", "--seed", "3", "--script", dir / "script.txt"};
  for (int i = 0; i < 5; ++i) {
    args.push_back("--screenshot");
    args.push_back(std::to_string(ticks[i]) + ":" + dir / shots[i] + ".png");
  }
  const RunResult run = RunMukha(args);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, ExitBannerText());

  IndexedImage image[5];
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(ReadIndexedPng(dir / shots[i] + ".png", &image[i])) << shots[i];
  const auto& [sliding, menu, press, rules, again] = image;

  // Halfway through the slide-in: DISAST rests while E comes in from the right; no menu yet.
  const auto slidIn = TitleAtRest(true);
  ExpectRows(sliding, slidIn, 0, 60, "the first six letters", 186);
  EXPECT_EQ(std::count(sliding.pixels.begin() + 61 * W, sliding.pixels.end(), 0), 139 * W);
  EXPECT_EQ(sliding.At(120, 110), 0);

  // The whole title at rest, and the three buttons with START GAME highlighted.
  ExpectRows(menu, slidIn, 0, 109, "title after the slide-in");
  LoadMenuLabels();
  ExpectRows(menu, ComposeMenu(0), 110, 199, "the menu");

  // INFO pressed at its darkest, the other buttons untouched.
  EXPECT_EQ(press.At(120, 130), 0);
  EXPECT_EQ(press.At(122, 132), 4);
  EXPECT_EQ(press.At(139, 135), 65);
  EXPECT_EQ(press.At(120, 110), 11);
  EXPECT_EQ(press.At(120, 150), 11);

  // The rules: the font's text everywhere but under the fly, which covers one 16x16 block.
  const auto text = RulesTextImage();
  int minX = W, maxX = -1, minY = 200, maxY = -1;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < W; ++x) {
      if (rules.At(x, y) == text[y * W + x]) continue;
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  }
  ASSERT_GE(maxX, 0) << "no fly on the rules screen";
  EXPECT_LT(maxX - minX, 16);
  EXPECT_LT(maxY - minY, 16);
  EXPECT_GE(minY, 99);

  // After Esc the title is back at once, its letter 5 where the redraw puts it, and the menu
  // below it starts again at START GAME.
  ExpectRows(again, TitleAtRest(false), 0, 109, "title after the redraw");
  EXPECT_EQ(again.At(126, 115), 76);
  EXPECT_EQ(again.At(139, 135), 80);
}

}  // namespace
}  // namespace mukha::testing
