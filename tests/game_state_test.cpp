#include <gtest/gtest.h>

#include "game/state.h"
#include "game_fixture.h"
#include "platform/platform.h"
#include "sprites/sprites.h"

namespace mukha::testing {
namespace {

using GameState_ = GameTest;

TEST_F(GameState_, ResetGameSetsUpANewGameAndKeepsWhatCarriesOver) {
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
  Game.BlastState = 1;
  Game.LastKey = 27;
  Game.MonsterState[3] = 2;
  Game.MonsterState[4] = 17;
  Game.ShotKills = 2;
  for (auto& slot : SaveSlot)
    slot.fill(77);

  ResetGame();
  const GameState& g = Game;
  EXPECT_EQ(g.FlyX, 145);
  EXPECT_EQ(g.FlyY, 195);
  EXPECT_EQ(g.Lives, 3);
  EXPECT_EQ(g.Ammo, 10);
  EXPECT_EQ(g.Kills, 0);
  EXPECT_EQ(g.HitCooldown, 0);
  EXPECT_EQ(g.LastKey, 0);
  EXPECT_EQ(g.ShotState, 0);
  EXPECT_EQ(g.ShotX, 0);
  EXPECT_EQ(g.ShotY, 0);
  EXPECT_EQ(g.BlastState, 0);
  EXPECT_EQ(g.BlastIndex, 0);
  EXPECT_EQ(g.BlastTimer, 0);
  EXPECT_EQ(g.LifeDropY, 25);
  EXPECT_EQ(g.LifeDropState, 0);
  EXPECT_EQ(g.AmmoDropY, 25);
  EXPECT_EQ(g.AmmoDropState, 0);
  EXPECT_EQ(g.FrogX, 130);
  EXPECT_EQ(g.FrogY, 20);
  EXPECT_EQ(g.FrogState, 0);
  EXPECT_EQ(g.FrogHits, 0);
  EXPECT_EQ(g.SpitX, 0);
  EXPECT_EQ(g.SpitY, 0);
  EXPECT_EQ(g.SpitRoll, 0);
  EXPECT_EQ(g.SpitActive, 0);
  for (int k = 1; k <= MonsterCount; ++k) {
    EXPECT_EQ(g.MonsterY[k], 20);
    EXPECT_LT(g.MonsterX[k], 305);
  }
  EXPECT_LT(g.LifeDropX, 305);
  EXPECT_LT(g.AmmoDropX, 305);
  // Carried over into the new game.
  EXPECT_EQ(g.MonsterState[3], 2);
  EXPECT_EQ(g.MonsterState[4], 17);
  EXPECT_EQ(g.ShotKills, 2);
  for (int slot = 0; slot < SlotCount; ++slot) {
    const Sprite expected = [&] {
      Sprite s;
      s.fill(slot <= 10 ? 0 : 77);
      return s;
    }();
    EXPECT_EQ(SaveSlot[slot], expected) << "slot " << slot;
  }
}

TEST_F(GameState_, ResetGameDrawsTheSevenPositionsInOrder) {
  SetFixedSeed(5);
  Randomize();
  ResetGame();
  SetFixedSeed(5);
  Randomize();
  std::uint16_t x[8];
  for (auto& v : x)
    v = Random(305);
  for (int k = 1; k <= 5; ++k)
    EXPECT_EQ(Game.MonsterX[k], x[k - 1]);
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
