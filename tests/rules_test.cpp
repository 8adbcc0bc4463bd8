#include "rules/rules.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/platform.h"
#include "rules/font.h"
#include "sprites/sprites.h"
#include "support/fake_host.h"
#include "support/pictures.h"

namespace mukha::testing {
namespace {

// Both wing frames are made opaque: the pixels the catalogue leaves 0 get colour 201, so the
// fly covers its whole block whatever the catalogue holds. The fixture's reset clears the
// bank again after each test.
class Rules : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    LoadFont();
    LoadSprites();
    for (int s = 0; s < 2; ++s) {
      for (int i = 0; i < 256; ++i)
        if (SpriteBank[s][i] == 0) SpriteBank[s][i] = 201;
    }
  }
};

TEST_F(Rules, TextsStandAsLaidOut) {
  struct Expected {
    int x, y, pitch;
    std::size_t length;
  };
  const Expected expected[13] = {
      {76, 20, 8, 14},  {10, 35, 8, 34},  {10, 45, 8, 34},  {10, 55, 8, 34},  {10, 65, 8, 34},
      {10, 75, 8, 34},  {10, 85, 8, 34},  {10, 95, 8, 34},  {10, 105, 8, 31}, {76, 120, 9, 10},
      {10, 135, 8, 35}, {10, 145, 8, 35}, {10, 155, 8, 35},
  };
  for (int i = 0; i < 13; ++i) {
    const RulesLine& line = RulesText[i];
    EXPECT_EQ(line.x, expected[i].x) << i;
    EXPECT_EQ(line.y, expected[i].y) << i;
    EXPECT_EQ(line.pitch, expected[i].pitch) << i;
    EXPECT_EQ(line.text.size(), expected[i].length) << i;
    for (char c : line.text) {
      EXPECT_TRUE(c == ' ' || GlyphFor(static_cast<std::uint8_t>(c)) != NoGlyph) << i;
    }
  }
  EXPECT_EQ(RulesText[12].text.substr(27), "15.11.96");
}

TEST_F(Rules, ScreenIsTheFontsTextAndTheFlyPutsBackWhatItCrosses) {
  host.KeyAt(400, keys::Esc);
  ShowRules();
  EXPECT_EQ(host.Ticks(), 400u);
  // The fly is drawn where it stands; taken off, the text is as the font draws it.
  EXPECT_EQ(GetPixel(RulesFly.x, RulesFly.y), 201);
  RestoreUnder(RulesFlySlot, RulesFly.x, RulesFly.y);
  EXPECT_EQ(Screen, RulesTextFromTheFont());
}

TEST_F(Rules, FlyStartsAt150By160OnEveryEntry) {
  for (int entry = 0; entry < 3; ++entry) {
    RulesFly = {20, 110};
    ClearScreen();
    host.KeyAt(host.Ticks() + 1, keys::Space);
    ShowRules();
    // One step from the start: at most 4 across and 2 up or down.
    EXPECT_LE(std::abs(RulesFly.x - 150), 4) << entry;
    EXPECT_LE(std::abs(RulesFly.y - 160), 2) << entry;
  }
}

TEST_F(Rules, WanderStaysInsideItsBoundsOneSmallStepAtATime) {
  SetFixedSeed(7);
  Randomize();
  RulesFly = {150, 160};
  int minX = 150, maxX = 150, minY = 160, maxY = 160;
  for (int step = 0; step < 200000; ++step) {
    const RulesFlyPosition before = RulesFly;
    WanderFly();
    ASSERT_LE(std::abs(RulesFly.x - before.x), 4);
    ASSERT_LE(std::abs(RulesFly.y - before.y), 2);
    minX = std::min<int>(minX, RulesFly.x);
    maxX = std::max<int>(maxX, RulesFly.x);
    minY = std::min<int>(minY, RulesFly.y);
    maxY = std::max<int>(maxY, RulesFly.y);
  }
  EXPECT_GE(minX, 2);
  EXPECT_LE(maxX, 303);
  EXPECT_GE(minY, 99);
  EXPECT_LE(maxY, 181);
  // It does get about: over the text and towards the edges.
  EXPECT_LT(minX, 60);
  EXPECT_GT(maxX, 250);
  EXPECT_LT(minY, 110);
  EXPECT_GT(maxY, 170);
}

TEST_F(Rules, OnlyEnterEscAndSpaceEndItOneKeyPerStep) {
  constexpr Keystroke KeyA{'a', 30}, ScanOfSpace{0, 32}, KeyEsc27{0, 27};
  struct Case {
    const char* what;
    std::vector<std::pair<std::uint64_t, Keystroke>> keys;  // ticks from the start
    std::uint64_t ends;
  };
  const Case cases[] = {
      {"Esc", {{5, keys::Esc}}, 5},
      {"Enter", {{5, keys::Enter}}, 5},
      {"Space", {{5, keys::Space}}, 5},
      {"other keys are read and ignored", {{5, KeyA}, {6, keys::Right}, {9, keys::Enter}}, 9},
      {"typed ahead, taken one per step", {{5, KeyA}, {5, KeyA}, {5, keys::Space}}, 7},
      {"an extended key's code counts one step later", {{5, ScanOfSpace}}, 6},
      {"so does a scan code of 27", {{5, KeyEsc27}}, 6},
  };
  for (const Case& c : cases) {
    const std::uint64_t start = host.Ticks();
    for (const auto& [tick, key] : c.keys)
      host.KeyAt(start + tick, key);
    ShowRules();
    EXPECT_EQ(host.Ticks() - start, c.ends) << c.what;
    EXPECT_FALSE(KeyPressed()) << c.what;
  }
}

}  // namespace
}  // namespace mukha::testing
