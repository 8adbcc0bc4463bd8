// Arcade controls against a clock of plain tick numbers.
#include "sdl/arcade_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace mukha {
namespace {

constexpr Keystroke Right{0, 77}, Space{32, 57};

// What ticks first..last type, one letter each: R, S or '.' for nothing.
std::string Typed(ArcadeKeys& keys, std::uint64_t first, std::uint64_t last) {
  std::string out;
  for (std::uint64_t t = first; t <= last; ++t) {
    const auto key = keys.Due(t);
    out += !key ? '.' : key->scanCode == Right.scanCode ? 'R' : 'S';
  }
  return out;
}

TEST(ArcadeKeysTest, HeldKeysTypeOnceATickTakingTurnsInPressOrder) {
  ArcadeKeys keys;
  keys.Press(1, Right);
  EXPECT_EQ(Typed(keys, 10, 12), "RRR");  // from the first tick, without a delay
  keys.Press(2, Space);
  keys.Press(1, Right);  // a desktop repeat of a held key changes nothing
  EXPECT_EQ(Typed(keys, 13, 18), "SRSRSR");
  EXPECT_FALSE(keys.Due(18)) << "one keystroke per tick at most";
  keys.Release(1);
  EXPECT_EQ(Typed(keys, 19, 21), "SSS") << "a released key stops at once";
  keys.Release(2);
  EXPECT_EQ(Typed(keys, 22, 23), "..");
  EXPECT_FALSE(keys.Holding());
}

TEST(ArcadeKeysTest, ATapShorterThanATickStillTypesOnce) {
  ArcadeKeys keys;
  keys.Press(1, Right);
  keys.Press(2, Space);
  keys.Release(2);
  EXPECT_EQ(Typed(keys, 5, 9), "RSRRR");
  keys.Clear();
  EXPECT_EQ(Typed(keys, 10, 10), ".");
}

}  // namespace
}  // namespace mukha
