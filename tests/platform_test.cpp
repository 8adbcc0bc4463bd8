#include "platform/platform.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/random.h"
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
  EXPECT_EQ(host.Ticks(), 128u + 256u);  // 256 ticks, then it gives up
}

TEST_F(Platform, ArrowGivesZeroThenScanCodeLikeCapitalLetter) {
  host.KeyAt(0, keys::Up);
  host.KeyAt(0, {'H', 35});
  ASSERT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_TRUE(KeyPressed());  // the scan code waits
  EXPECT_EQ(ReadKey(), 72);
  EXPECT_EQ(ReadKey(), 'H');
  EXPECT_FALSE(KeyPressed());
}

TEST_F(Platform, DrainedQueueLeavesTheLastCode) {
  host.KeyAt(0, keys::Space);
  host.KeyAt(0, keys::Left);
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
  host.KeyAt(3, keys::Enter);
  int polls = 0;
  while (!KeyPressed())
    ++polls;
  EXPECT_EQ(host.Ticks(), 3u);
  EXPECT_EQ(polls, 3000);
  EXPECT_EQ(ReadKey(), 13);
}

TEST_F(Platform, ReadKeyWaitsForTheNextKey) {
  host.KeyAt(7, keys::Esc);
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
  TilesWritten = {};
  PutPixel(5, 200, 9);
  PutPixel(320, 10, 9);
  PutPixel(-1, 0, 9);
  PutPixel(0, -1, 9);
  for (std::uint8_t p : Screen)
    ASSERT_EQ(p, 0);
  EXPECT_EQ(TilesWritten, TileMask{}) << "nothing written, nothing marked";
  PutPixel(319, 199, 9);
  EXPECT_EQ(Screen[63999], 9);
  EXPECT_EQ(GetPixel(320, 0), 0);
  EXPECT_EQ(GetPixel(319, 199), 9);
}

// Every pixel written marks its 16x8 tile, and only that one.
TEST_F(Platform, WrittenPixelsMarkTheirTiles) {
  struct Case {
    int x, y, tileRow;
    std::uint32_t bits;
  };
  for (const Case& c : {Case{0, 0, 0, 1u}, Case{15, 7, 0, 1u}, Case{16, 8, 1, 2u},
                        Case{319, 199, 24, 1u << 19}, Case{160, 100, 12, 1u << 10}}) {
    TilesWritten = {};
    PutPixel(c.x, c.y, 1);
    TileMask expected{};
    expected[static_cast<std::size_t>(c.tileRow)] = c.bits;
    EXPECT_EQ(TilesWritten, expected) << c.x << "," << c.y;
  }
  TilesWritten = {};
  MarkWritten(15, 7, 16, 8);  // a block across four tiles
  EXPECT_EQ(TilesWritten[0], 3u);
  EXPECT_EQ(TilesWritten[1], 3u);
  EXPECT_EQ(TilesWritten[2], 0u);
}

TEST_F(Platform, ClearScreenAndGraphicsModeLeaveEveryPixelBlack) {
  Screen.fill(77);
  TilesWritten = {};
  ClearScreen();
  for (std::uint8_t p : Screen)
    ASSERT_EQ(p, 0);
  EXPECT_EQ(TilesWritten, AllTiles);
  Screen.fill(5);
  TilesWritten = {};
  SetVideoMode(GraphicsMode);
  for (std::uint8_t p : Screen)
    ASSERT_EQ(p, 0);
  EXPECT_EQ(TilesWritten, AllTiles);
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

// PCG32 against the reference implementation's own output: pcg32-demo of the minimal C
// library (pcg-random.org) seeds with pcg32_srandom_r(&rng, 42u, 54u) and prints, in its
// Round 1, "32bit: 0xa15c02b7 0x7b47f409 0xba1d3330 0x83d2f293 0xbfa4784b 0xcbed606e".
TEST(RandomGenerator, Pcg32GivesTheReferenceOutputs) {
  Pcg32 generator;
  generator.Seed(42, 54);
  for (std::uint32_t expected :
       {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu})
    EXPECT_EQ(generator.Next(), expected);
}

// The bounded draw on those outputs x: floor(x * bound / 2^32), the product's high word. With
// bound 2^31 + 1 a draw whose low word is below 2^32 mod bound = 2^31 - 1 is thrown away:
// 0xa15c02b7 * bound has the low word 559678135, 0x7b47f409 * bound the low word 4215796745.
TEST(RandomGenerator, BelowTakesTheHighWordAndRejectsTheBiasedLowWords) {
  Pcg32 generator;
  generator.Seed(42, 54);
  for (std::uint32_t expected : {3u, 2u, 4u, 3u, 4u, 4u})  // 0xa15c02b7 * 6 >> 32 = 3, ...
    EXPECT_EQ(generator.Below(6), expected);
  generator.Seed(42, 54);
  // Outputs 1, 4 and 5 fall into the rejected band; 2, 3 and 6 give their high words.
  EXPECT_EQ(generator.Below(0x80000001u), 1034156548u);
  EXPECT_EQ(generator.Below(0x80000001u), 1561237912u);
  EXPECT_EQ(generator.Below(0x80000001u), 1710665783u);
  EXPECT_EQ(generator.Below(0), 0u);
  EXPECT_EQ(generator.Below(1), 0u);
}

// SplitMix64 against the outputs of the reference splitmix64.c (prng.di.unimi.it) from the
// state 1234567, as Rosetta Code's "Pseudo-random numbers/Splitmix64" lists them:
// 6457827717110365317, 3203168211198807973, 9817491932198370423, 4593380528125082431,
// 16408922859458223821. The function is that generator's step: it mixes x plus the golden
// gamma 0x9E3779B97F4A7C15, so its k-th output is SplitMix64(1234567 + k * gamma).
TEST(RandomGenerator, SplitMix64GivesTheReferenceOutputs) {
  const std::uint64_t expected[] = {6457827717110365317ull, 3203168211198807973ull,
                                    9817491932198370423ull, 4593380528125082431ull,
                                    16408922859458223821ull};
  std::uint64_t state = 1234567;
  for (std::uint64_t value : expected) {
    EXPECT_EQ(SplitMix64(state), value);
    state += 0x9E3779B97F4A7C15ull;
  }
}

// A fixed seed gives the same game on every machine: seed 1 is SplitMix64(1) into the game's
// stream of PCG32 (increment 1442695040888963407), whose first eight Random(100) are these.
TEST_F(Platform, RandomSequenceIsFixedForASeed) {
  SetFixedSeed(1);
  Randomize();
  std::vector<std::uint16_t> values;
  for (int i = 0; i < 8; ++i)
    values.push_back(Random(100));
  EXPECT_EQ(values, (std::vector<std::uint16_t>{67, 1, 95, 58, 91, 59, 59, 64}));
  Pcg32 gameStream;
  gameStream.Seed(SplitMix64(1), 1442695040888963407ull >> 1);
  Pcg32 game;
  game.Seed(SplitMix64(1));
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(game.Next(), gameStream.Next());
}

}  // namespace
}  // namespace mukha::testing
