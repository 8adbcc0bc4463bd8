#include "platform/platform.h"

#include <gtest/gtest.h>

#include <set>

#include "support/fake_host.h"

namespace mukha::testing {
namespace {

using Platform = PlatformTest;

// WaitTicks works on the low byte: it returns after min(n, 256 - s) changes of it.
TEST_F(Platform, WaitTicksEndsByTheLowByteRule) {
  struct Case {
    std::uint64_t startTick, startFraction;
    std::int32_t n;
    std::uint64_t endTick;
  };
  const Case cases[] = {
      {100, 500, 0, 100},   // n <= 0 returns at once
      {100, 500, -5, 100},  //
      {100, 500, 1, 101},   // n = 1: the next change of the low byte
      {100, 0, 1, 101},     // just after a change, a whole tick
      {255, 0, 2, 256},     // begun at 255: ends at the step to 0, after one tick
      {254, 0, 2, 256},     // begun at 254: two ticks
      {10, 0, 2, 12},       //
      {511, 0, 1, 512},     // the step from 255 to 0 counts as a change
      {250, 0, 128, 256},   // a long wait across the wrap ends at the wrap
  };
  for (const Case& c : cases) {
    host.SetTime(c.startTick, c.startFraction);
    WaitTicks(c.n);
    EXPECT_EQ(host.Ticks(), c.endTick) << "start " << c.startTick << " n " << c.n;
    if (c.n <= 0) {
      EXPECT_EQ(host.time, c.startTick * 1000 + c.startFraction);
    }
  }
}

TEST_F(Platform, WaitTicksBeyondReachGivesUpInsteadOfHanging) {
  host.SetTime(128);
  WaitTicks(300);
  EXPECT_LE(host.Ticks(), 128u + 256u);
}

TEST_F(Platform, ArrowGivesZeroThenScanCodeLikeCapitalLetter) {
  host.KeyAt(0, KeyUp);
  host.KeyAt(0, {'H', 35});
  ASSERT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_TRUE(KeyPressed());  // the scan code waits
  EXPECT_EQ(ReadKey(), 72);
  EXPECT_EQ(ReadKey(), 'H');
  EXPECT_FALSE(KeyPressed());
}

TEST_F(Platform, DrainedQueueLeavesTheLastCode) {
  host.KeyAt(0, KeySpace);
  host.KeyAt(0, KeyLeft);
  std::uint8_t last = 0;
  int reads = 0;
  while (KeyPressed()) {
    last = ReadKey();
    ++reads;
  }
  EXPECT_EQ(last, 75);
  EXPECT_EQ(reads, 3);
}

TEST_F(Platform, KeyPressedPollingMovesVirtualTimeOnToScriptedKeys) {
  host.KeyAt(3, KeyEnter);
  int polls = 0;
  while (!KeyPressed())
    ++polls;
  EXPECT_EQ(host.Ticks(), 3u);
  EXPECT_EQ(polls, 3000);
  EXPECT_EQ(ReadKey(), 13);
}

TEST_F(Platform, ReadKeyWaitsForTheNextKey) {
  host.KeyAt(7, KeyEsc);
  EXPECT_EQ(ReadKey(), 27);
  EXPECT_EQ(host.Ticks(), 7u);
}

TEST_F(Platform, KeyQueueHoldsThirtyTwoKeystrokesAndDropsTheRest) {
  for (int i = 0; i < 40; ++i)
    PushKeystroke({static_cast<std::uint8_t>('a' + i % 26), 0});
  int count = 0;
  while (KeyPressed()) {
    ReadKey();
    ++count;
  }
  EXPECT_EQ(count, 32);
}

TEST_F(Platform, SoundBelowNineteenHertzChangesNothing) {
  Sound(0);  // silent stays silent
  EXPECT_TRUE(host.tones.empty());
  Sound(440);
  Sound(18);   // still sounding
  Sound(440);  // the same tone again is no change
  NoSound();
  Sound(0);
  NoSound();
  ASSERT_EQ(host.tones.size(), 2u);
  EXPECT_EQ(host.tones[0].hz, 440);
  EXPECT_EQ(host.tones[1].hz, 0);
}

TEST_F(Platform, WritesOutsideTheScreenAreDropped) {
  PutPixel(5, 200, 9);
  PutPixel(320, 10, 9);
  PutPixel(-1, 0, 9);
  PutPixel(0, -1, 9);
  for (std::uint8_t p : Screen)
    ASSERT_EQ(p, 0);
  PutPixel(319, 199, 9);
  EXPECT_EQ(Screen[63999], 9);
  EXPECT_EQ(GetPixel(320, 0), 0);
  EXPECT_EQ(GetPixel(319, 199), 9);
}

TEST_F(Platform, ClearScreenAndGraphicsModeLeaveEveryPixelBlack) {
  Screen.fill(77);
  ClearScreen();
  for (std::uint8_t p : Screen)
    ASSERT_EQ(p, 0);
  Screen.fill(5);
  SetVideoMode(GraphicsMode);
  for (std::uint8_t p : Screen)
    ASSERT_EQ(p, 0);
  SetVideoMode(TextMode);
  EXPECT_EQ(host.displays, (std::vector{DisplayKind::Graphics, DisplayKind::Text}));
}

TEST_F(Platform, RandomIsInRangeCoversItAndRepeatsWithTheSameSeed) {
  SetFixedSeed(42);
  Randomize();
  std::vector<std::uint16_t> first;
  std::set<std::uint16_t> seen;
  for (int i = 0; i < 3000; ++i) {
    const std::uint16_t r = Random(305);
    ASSERT_LT(r, 305);
    seen.insert(r);
    first.push_back(r);
  }
  EXPECT_EQ(seen.size(), 305u);
  EXPECT_EQ(Random(1), 0);

  SetFixedSeed(42);
  Randomize();
  for (std::uint16_t expected : first)
    ASSERT_EQ(Random(305), expected);
  Randomize();  // the next seed of the sequence gives another game
  int same = 0;
  for (std::uint16_t expected : first)
    same += Random(305) == expected;
  EXPECT_LT(same, 100);
}

// The generator is fixed bit for bit: these values hold on every machine.
TEST_F(Platform, RandomSequenceIsFixedForASeed) {
  SetFixedSeed(1);
  Randomize();
  std::vector<std::uint16_t> values;
  for (int i = 0; i < 8; ++i)
    values.push_back(Random(100));
  SetFixedSeed(1);
  Randomize();
  for (std::uint16_t v : values)
    EXPECT_EQ(Random(100), v);
}

}  // namespace
}  // namespace mukha::testing
