#include "game/game_tick.h"

#include <gtest/gtest.h>

#include "game/fly_and_shot.h"
#include "game/state.h"
#include "game_fixture.h"
#include "platform/platform.h"
#include "sprites/sprites.h"

namespace mukha::testing {
namespace {

using FlyAndShot = GameTest;

// The shot is placed from the fly as drawn in the previous step and climbs 4 pixels a
// step; it is last drawn above y 20 and erased in the step in which it gets there.
TEST_F(FlyAndShot, ShotClimbsFromAboveTheFlyToTheTop) {
  struct Case {
    int flyY, lastDrawn, end;
  };
  const Case cases[] = {{150, 23, 19}, {151, 24, 20}, {152, 21, 17}, {153, 22, 18}};
  for (const Case& c : cases) {
    ResetGame();
    ClearScreen();
    ClearTheField();
    Type({keys::Space});
    GameTick();
    ASSERT_EQ(Game.ShotState, 1);
    EXPECT_EQ(Game.Ammo, 9);
    Game.FlyX = 100;  // where the fly stands at the end of the step that read the key
    Game.FlyY = static_cast<std::int16_t>(c.flyY);
    std::vector<int> drawn;
    int steps = 0;
    do {
      GameTick();
      ++steps;
      EXPECT_EQ(Game.ShotX, 107);
      if (Game.ShotState == 2) {
        EXPECT_TRUE(MarkerAt(ShotSprite, 107, Game.ShotY)) << Game.ShotY;
        drawn.push_back(Game.ShotY);
      }
    } while (Game.ShotState != 0 && steps < 100);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front(), c.flyY - 7) << c.flyY;
    EXPECT_EQ(drawn.back(), c.lastDrawn) << c.flyY;
    EXPECT_EQ(Game.ShotY, c.end) << c.flyY;
    for (std::size_t i = 1; i < drawn.size(); ++i)
      EXPECT_EQ(drawn[i - 1] - drawn[i], 4);
    // Gone from the screen in the step in which it reached the top.
    EXPECT_EQ(CountColour(MarkerColour(ShotSprite)), 0) << c.flyY;
  }
}

// The shot's slot still holds the block where the last shot ended at the top; a new shot
// fired from the fly shows none of it.
TEST_F(FlyAndShot, ANewShotPaintsNothingOfWhereTheLastOneEnded) {
  constexpr std::uint8_t Under = 5;
  ClearScreen();
  for (int x = 100; x < 116; ++x)
    PutPixel(x, 22, Under);  // something at the top, as the frog while it emerges
  Game.ShotState = 2;
  Game.ShotX = 100;
  Game.ShotY = 24;
  MoveShot();
  ASSERT_EQ(Game.ShotState, 0);
  ASSERT_EQ(CountColour(Under), 16);
  Game.FlyX = 100;
  Game.FlyY = 150;
  Game.ShotState = 1;
  PlaceFiredShot();
  MoveShot();
  EXPECT_TRUE(MarkerAt(ShotSprite, 107, 143));
  EXPECT_EQ(CountColour(Under), 16);
}

TEST_F(FlyAndShot, ShotAtTheTopPaysTheMultiKillBonus) {
  struct Case {
    std::uint8_t kills;
    int gain;
  };
  const Case cases[] = {{0, 0}, {1, 0}, {2, 3}, {3, 5}, {4, 7}, {5, 10}, {6, 0}, {255, 0}};
  for (const Case& c : cases) {
    Game.Ammo = 97;
    Game.ShotState = 2;
    Game.ShotX = 100;
    Game.ShotY = 24;
    Game.ShotKills = c.kills;
    ClearScreen();
    MoveShot();
    EXPECT_EQ(Game.ShotState, 0);
    EXPECT_EQ(Game.Ammo, 97 + c.gain) << int(c.kills);
    EXPECT_EQ(Game.ShotKills, 0);
    // The status bar is redrawn only with a gain: its label shows then.
    EXPECT_EQ(MarkerAt(11, 120, 11), c.gain != 0) << int(c.kills);
  }
}

TEST_F(FlyAndShot, OnlyTheLastKeyOfAStepActsAndOnlyWhenOneArrived) {
  struct Case {
    const char* name;
    std::vector<Keystroke> keys;
    int x0, y0;
    std::uint8_t lastKey0;
    int x, y;
    std::uint8_t lastKey;
    bool fires;
  };
  const Keystroke H{'H', 35}, K{'K', 37}, M{'M', 50}, P{'P', 25}, A{'a', 30};
  const Case cases[] = {
      {"right", {keys::Right}, 100, 150, 0, 103, 150, 77, false},
      {"left", {keys::Left}, 100, 150, 0, 97, 150, 75, false},
      {"up", {keys::Up}, 100, 150, 0, 100, 147, 72, false},
      {"down", {keys::Down}, 100, 150, 0, 100, 153, 80, false},
      {"two rights move once", {keys::Right, keys::Right}, 100, 150, 0, 103, 150, 77, false},
      {"up then space only fires", {keys::Up, keys::Space}, 100, 150, 0, 100, 150, 32, true},
      {"space then left only moves", {keys::Space, keys::Left}, 100, 150, 0, 97, 150, 75, false},
      {"no key: an old arrow does nothing", {}, 100, 150, 77, 100, 150, 77, false},
      {"capital letters steer: M", {M}, 100, 150, 0, 103, 150, 77, false},
      {"K", {K}, 100, 150, 0, 97, 150, 75, false},
      {"H", {H}, 100, 150, 0, 100, 147, 72, false},
      {"P", {P}, 100, 150, 0, 100, 153, 80, false},
      {"another key does nothing", {A}, 100, 150, 0, 100, 150, 'a', false},
      {"esc does nothing here", {keys::Esc}, 100, 150, 0, 100, 150, 27, false},
      {"up at 101", {keys::Up}, 100, 101, 0, 100, 98, 72, false},
      {"up at 100", {keys::Up}, 100, 100, 0, 100, 100, 72, false},
      {"down at 179", {keys::Down}, 100, 179, 0, 100, 182, 80, false},
      {"down at 180", {keys::Down}, 100, 180, 0, 100, 180, 80, false},
      {"right at 299", {keys::Right}, 299, 150, 0, 302, 150, 77, false},
      {"right at 300", {keys::Right}, 300, 150, 0, 300, 150, 77, false},
      {"left at 6", {keys::Left}, 6, 150, 0, 3, 150, 75, false},
      {"left at 5", {keys::Left}, 5, 150, 0, 5, 150, 75, false},
  };
  for (const Case& c : cases) {
    ResetGame();
    Game.FlyX = static_cast<std::int16_t>(c.x0);
    Game.FlyY = static_cast<std::int16_t>(c.y0);
    Game.LastKey = c.lastKey0;
    for (Keystroke k : c.keys)
      PushKeystroke(k);
    ReadKeysAndAct();
    EXPECT_EQ(Game.FlyX, c.x) << c.name;
    EXPECT_EQ(Game.FlyY, c.y) << c.name;
    EXPECT_EQ(Game.LastKey, c.lastKey) << c.name;
    EXPECT_EQ(Game.ShotState, c.fires ? 1 : 0) << c.name;
    EXPECT_EQ(Game.Ammo, c.fires ? 9 : 10) << c.name;
    EXPECT_FALSE(KeyPressed()) << c.name;
  }
}

TEST_F(FlyAndShot, SpaceWithoutAmmunitionOrWhileAShotFliesChangesNothing) {
  struct Case {
    std::uint16_t ammo;
    std::int16_t shotState;
  };
  for (const Case c : {Case{0, 0}, Case{5, 1}, Case{5, 2}}) {
    ClearScreen();
    Game.Ammo = c.ammo;
    Game.ShotState = c.shotState;
    Type({keys::Space});
    ReadKeysAndAct();
    EXPECT_EQ(Game.Ammo, c.ammo);
    EXPECT_EQ(Game.ShotState, c.shotState);
    EXPECT_EQ(CountColour(MarkerColour(11)), 0) << "the status bar was not redrawn";
  }
}

// Arrows and drift together never take the fly out of x 3..302, y 98..182.
TEST_F(FlyAndShot, FlyStaysInItsBandWhateverTheKeys) {
  ClearScreen();
  Game.FlyY = 120;
  const Keystroke arrows[] = {keys::Up, keys::Down, keys::Left, keys::Right};
  int minX = 999, maxX = -999, minY = 999, maxY = -999;
  for (int step = 0; step < 6000; ++step) {
    ClearTheField();
    Game.LifeDropState = 0;
    Game.AmmoDropState = 0;
    // Long runs of one arrow push the fly against each edge in turn.
    PushKeystroke(arrows[(step / 300) % 4]);
    GameTick();
    minX = std::min<int>(minX, Game.FlyX);
    maxX = std::max<int>(maxX, Game.FlyX);
    minY = std::min<int>(minY, Game.FlyY);
    maxY = std::max<int>(maxY, Game.FlyY);
  }
  EXPECT_GE(minX, 3);
  EXPECT_LE(maxX, 302);
  EXPECT_GE(minY, 98);
  EXPECT_LE(maxY, 182);
  EXPECT_LE(minX, 5);
  EXPECT_GE(maxX, 300);
  EXPECT_LE(minY, 100);
  EXPECT_GE(maxY, 180);
}

// Later objects cover earlier ones and save what lies under them: shot (7) under ammunition
// (12) under monster (17). Each is placed one move away from the block at (60, 60).
TEST_F(FlyAndShot, ObjectsAreDrawnInTheirFixedOrder) {
  for (const bool withMonster : {true, false}) {
    ClearScreen();
    ResetGame();
    ClearTheField();
    Game.AmmoDropState = 2;
    Game.AmmoDropX = 60;
    Game.AmmoDropY = 59;
    if (withMonster) {
      Game.MonsterState[2] = 2;
      Game.MonsterX[2] = 60;
      Game.MonsterY[2] = 58;
    } else {
      Game.ShotState = 2;
      Game.ShotX = 60;
      Game.ShotY = 64;
    }
    GameTick();
    if (withMonster) {
      EXPECT_TRUE(MarkerAt(3, 60, 60)) << "the monster covers the ammunition";
      RestoreUnder(2, 60, 60);
    } else {
      ASSERT_EQ(Game.ShotY, 60);
    }
    EXPECT_TRUE(MarkerAt(AmmoDropSprite, 60, 60)) << withMonster;
    if (!withMonster) {
      RestoreUnder(AmmoDropSlot, 60, 60);
      EXPECT_TRUE(MarkerAt(ShotSprite, 60, 60)) << "the shot lay under the ammunition";
    }
  }
}

}  // namespace
}  // namespace mukha::testing
