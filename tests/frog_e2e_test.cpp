// The whole frog fight end to end. An autopilot (support/frog_autopilot.h) wins one game in
// this process and writes down its keys; the built binary then replays that script with the
// same seed and takes screenshots of the frog just emerged and of THE END, which must match
// what the autopilot saw.
#include <gtest/gtest.h>

#include <string>

#include "frog/frog.h"
#include "platform/platform.h"
#include "sprites/sprites.h"
#include "support/frog_autopilot.h"
#include "support/logic_state.h"
#include "support/png_read.h"
#include "support/run_binary.h"

namespace mukha::testing {
namespace {

bool FrogEmergedAt(const IndexedImage& image, int x, int y) {
  for (int v = 1; v < 30; ++v) {
    for (int u = 0; u <= 38; ++u) {
      if (image.At(x + u, y + v) != FrogBitmap[u * FrogHeight + v]) return false;
    }
  }
  return true;
}

void ExpectSameAsSeen(const IndexedImage& image, const ScreenCopy& seen) {
  ASSERT_EQ(image.width, ScreenWidth);
  ASSERT_EQ(image.height, ScreenHeight);
  int differ = 0;
  for (int i = 0; i < ScreenWidth * ScreenHeight; ++i)
    differ += image.pixels[i] != seen[i];
  EXPECT_EQ(differ, 0) << "pixels where the binary's screenshot differs from the autopilot's run";
}

using FrogEndToEnd = LogicStateTest;

TEST_F(FrogEndToEnd, AutopilotBeatsTheFrogAndTheBinaryReplaysIt) {
  const FrogAutopilotRun host = PlayFrogFightWithAutopilot();
  ASSERT_EQ(host.failure, "") << "in-process run; script so far:\n" << host.script;

  const TempDir dir;
  WriteFile(dir / "frog.txt", host.script);
  const std::string emergedPng = dir / "emerged.png", theEndPng = dir / "the-end.png";
  const RunResult run = RunMukha(
      {"--headless", "--seed", std::to_string(FrogAutopilotSeed), "--start-kills", "99", "--script",
       dir / "frog.txt", "--screenshot", std::to_string(*host.emergedTick) + ":" + emergedPng,
       "--screenshot", std::to_string(*host.theEndTick) + ":" + theEndPng});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");

  LoadFrog();
  IndexedImage emerged;
  ASSERT_TRUE(ReadIndexedPng(emergedPng, &emerged));
  ExpectSameAsSeen(emerged, host.emergedScreen);
  EXPECT_TRUE(FrogEmergedAt(emerged, 131, 19)) << "no emerged frog in " << emergedPng;

  IndexedImage theEnd;
  ASSERT_TRUE(ReadIndexedPng(theEndPng, &theEnd));
  ExpectSameAsSeen(theEnd, host.theEndScreen);
  // The letters T H E E N D at rest, wherever the wandering fly does not cover them.
  LoadSprites();
  struct Letter {
    int sprite, x, y;
  };
  for (const Letter l : {Letter{34, 85, 80}, Letter{35, 108, 78}, Letter{30, 125, 80},
                         Letter{30, 164, 80}, Letter{36, 185, 78}, Letter{37, 204, 80}}) {
    int shown = 0, wrong = 0;
    for (int u = 0; u < SpriteSize; ++u) {
      for (int v = 0; v < SpriteSize; ++v) {
        const std::uint8_t p = SpriteBank[l.sprite][u * SpriteSize + v];
        const int x = l.x + u, y = l.y + v;
        const bool underFly = x >= host.theEndFlyX && x < host.theEndFlyX + 16 &&
                              y >= host.theEndFlyY && y < host.theEndFlyY + 16;
        if (p == 0 || underFly) continue;
        ++shown;
        wrong += theEnd.At(x, y) != p;
      }
    }
    EXPECT_GT(shown, 20) << "letter sprite " << l.sprite;
    EXPECT_EQ(wrong, 0) << "letter sprite " << l.sprite << " in " << theEndPng;
  }
}

}  // namespace
}  // namespace mukha::testing
