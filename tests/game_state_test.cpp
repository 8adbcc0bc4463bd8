#include <gtest/gtest.h>

#include <tuple>

#include "game/practice.h"
#include "game/state.h"
#include "game_fixture.h"
#include "platform/platform.h"
#include "sprites/sprites.h"

namespace mukha::testing {
namespace {

using GameState_ = GameTest;

// A new game after one that reached the frog starts as the program's first game does, from a
// record of zeros: only the monsters' rolls and the shot's kill count carry over, and only the
// save slots of the game's objects (0..10) are made black, the screen being black.
TEST_F(GameState_, ResetGameStartsEveryGameLikeTheFirstSaveWhatCarriesOver) {
  Game = GameState{};
  SetFixedSeed(5);
  Randomize();
  ResetGame();
  GameState first = Game;

  // Whatever a previous game left, frog fight and all.
  Game.FrogState = 2;
  Game.FrogHits = 7;
  Game.SpitX = 90;
  Game.SpitY = 161;
  Game.SpitActive = 2;
  Game.SpitRoll = 2;
  Game.FrogX = 250;
  Game.Lives = 0;
  Game.Kills = 104;
  Game.Ammo = 300;
  Game.ShotState = 2;
  Game.ShotX = 40;
  Game.BlastState = 1;
  Game.BlastIndex = 3;
  Game.BlastTimer = 9;
  Game.HitCooldown = 4;
  Game.LastKey = KeyCodeEsc;
  Game.LifeDropState = 2;
  Game.LifeDropY = -400;
  Game.AmmoDropState = 100;
  Game.MonsterY[2] = 180;
  Game.MonsterState[3] = 2;
  Game.MonsterState[4] = 17;
  Game.ShotKills = 2;
  for (auto& slot : SaveSlot)
    slot.fill(77);
  SetFixedSeed(5);
  Randomize();
  ResetGame();

  first.MonsterState[3] = 2;
  first.MonsterState[4] = 17;
  first.ShotKills = 2;
  EXPECT_TRUE(Game == first);
  for (int slot = 0; slot < SlotCount; ++slot) {
    Sprite expected;
    expected.fill(slot <= ShotSlot ? 0 : 77);
    EXPECT_EQ(SaveSlot[slot], expected) << "slot " << slot;
  }

  // And that start is the game as the player sees it: the fly at the bottom centre with
  // 3 lives and 10 shots, every monster and both waiting pickups at the top, no frog.
  const GameState& g = Game;
  for (auto [value, expected, what] : {std::tuple(int(g.FlyX), 145, "fly x"),
                                       {g.FlyY, 195, "fly y"},
                                       {g.Lives, 3, "lives"},
                                       {g.Ammo, 10, "shots"},
                                       {g.Kills, 0, "kills"},
                                       {g.LifeDropY, 25, "life y"},
                                       {g.LifeDropState, 0, "life waiting"},
                                       {g.AmmoDropY, 25, "ammo y"},
                                       {g.AmmoDropState, 0, "ammo waiting"},
                                       {g.FrogX, 130, "frog x"},
                                       {g.FrogY, 20, "frog y"},
                                       {g.FrogState, 0, "no frog"}})
    EXPECT_EQ(value, expected) << what;
  for (int k = 1; k <= MonsterCount; ++k)
    EXPECT_EQ(g.MonsterY[k], 20) << "monster " << k;
}

// The practice aid starts the kill count where it says.
TEST_F(GameState_, ResetGameStartsTheKillsAtThePracticeCount) {
  PracticeStartKills = 99;
  ResetGame();
  EXPECT_EQ(Game.Kills, 99);
}

// The seven x positions are the first seven Random(305) of the game's seed: for seed 5 the
// sequence starts 293, 117, 225, 129, 36, 275, 12.
TEST_F(GameState_, ResetGameDrawsTheSevenPositionsInOrder) {
  SetFixedSeed(5);
  Randomize();
  ResetGame();
  const std::uint16_t x[] = {293, 117, 225, 129, 36, 275, 12};
  for (int k = 1; k <= 5; ++k)
    EXPECT_EQ(Game.MonsterX[k], x[k - 1]) << "monster " << k;
  EXPECT_EQ(Game.LifeDropX, x[5]);
  EXPECT_EQ(Game.AmmoDropX, x[6]);
}

// Each draw tests the value the draw before it left: at an upper bound the coordinate never
// grows; at a lower bound the first draw may lift it past the bound, so the second can still
// take it one below (three for the frog's x).
TEST_F(GameState_, DriftsArePushedBackAtTheirBounds) {
  struct Case {
    const char* name;
    void (*drift)();
    std::int16_t* x;
    std::int16_t* y;
    std::int16_t x0, y0;
    int minDx, maxDx, minDy, maxDy;
  };
  GameState& g = Game;
  const Case cases[] = {
      {"fly at x 300", DriftFly, &g.FlyX, &g.FlyY, 300, 150, -2, 0, -2, 2},
      {"fly at x 5", DriftFly, &g.FlyX, &g.FlyY, 5, 150, -1, 2, -2, 2},
      {"fly at y 100", DriftFly, &g.FlyX, &g.FlyY, 150, 100, -2, 2, 0, 2},
      {"fly at y 180", DriftFly, &g.FlyX, &g.FlyY, 150, 180, -2, 2, -2, 1},
      {"fly above y 100", DriftFly, &g.FlyX, &g.FlyY, 150, 50, -2, 2, 0, 2},
      {"frog at x 300", DriftFrog, &g.FrogX, &g.FrogY, 300, 50, -4, 0, -2, 2},
      {"frog at x 5", DriftFrog, &g.FrogX, &g.FrogY, 5, 50, -3, 4, -2, 2},
      {"frog at y 20", DriftFrog, &g.FrogX, &g.FrogY, 150, 20, -4, 4, 0, 2},
      {"frog at y 100", DriftFrog, &g.FrogX, &g.FrogY, 150, 100, -4, 4, -2, 1},
      {"life at x 300", DriftLifeDrop, &g.LifeDropX, &g.LifeDropY, 300, 25, -2, 0, -2, 2},
      {"life at x 5", DriftLifeDrop, &g.LifeDropX, &g.LifeDropY, 5, 25, -1, 2, -2, 2},
      {"life above the screen", DriftLifeDrop, &g.LifeDropX, &g.LifeDropY, 150, -40, -2, 2, -2, 2},
  };
  for (const Case& c : cases) {
    int lowDx = 99, highDx = -99, lowDy = 99, highDy = -99;
    for (int i = 0; i < 400; ++i) {
      *c.x = c.x0;
      *c.y = c.y0;
      c.drift();
      lowDx = std::min(lowDx, *c.x - c.x0);
      highDx = std::max(highDx, *c.x - c.x0);
      lowDy = std::min(lowDy, *c.y - c.y0);
      highDy = std::max(highDy, *c.y - c.y0);
    }
    EXPECT_EQ(lowDx, c.minDx) << c.name;
    EXPECT_EQ(highDx, c.maxDx) << c.name;
    EXPECT_EQ(lowDy, c.minDy) << c.name;
    EXPECT_EQ(highDy, c.maxDy) << c.name;
  }
}

TEST_F(GameState_, LongDriftsStayInTheirBands) {
  GameState& g = Game;
  g.FrogX = 130;
  g.FrogY = 20;
  g.LifeDropX = 150;
  g.LifeDropY = 25;
  int lifeMinY = 25, lifeMaxY = 25;
  for (int i = 0; i < 50000; ++i) {
    DriftFrog();
    DriftLifeDrop();
    ASSERT_GE(g.FrogX, 2);
    ASSERT_LE(g.FrogX, 303);
    ASSERT_GE(g.FrogY, 19);
    ASSERT_LE(g.FrogY, 101);
    ASSERT_GE(g.LifeDropX, 0);
    ASSERT_LE(g.LifeDropX, 304);
    lifeMinY = std::min<int>(lifeMinY, g.LifeDropY);
    lifeMaxY = std::max<int>(lifeMaxY, g.LifeDropY);
  }
  // The waiting extra life has no bound on y: it wanders off the screen.
  EXPECT_TRUE(lifeMinY < 0 || lifeMaxY > 199) << lifeMinY << ".." << lifeMaxY;
}

}  // namespace
}  // namespace mukha::testing
