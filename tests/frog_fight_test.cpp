#include <gtest/gtest.h>

#include "frog/fight.h"
#include "frog/frog.h"
#include "game/effects.h"
#include "game/game_tick.h"
#include "game/practice.h"
#include "game/state.h"
#include "game_fixture.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "support/fake_host.h"

namespace mukha::testing {
namespace {

class FrogFight : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    Game = GameState{};
    Game.FrogX = 130;
    Game.FrogY = 20;
    Game.Lives = 3;
    FrogSave.fill(0);
    LoadFrog();
    SetFixedSeed(5);
    Randomize();
  }

  // The frog's sub-steps of one game step, in their order.
  static void FrogStep() {
    FrogSpitAndErase();
    FrogSpitFallAndDraw();
    FrogEmerge();
    FrogShotHit();
    FrogDissolveStep();
    FrogDissolveEnd();
  }

  static std::uint8_t Frog(int u, int v) { return FrogBitmap[u * FrogHeight + v]; }
};

TEST_F(FrogFight, FrogEmergesInThirtyTwoStepsThenTheFightStarts) {
  for (int i = 0; i < ScreenWidth * ScreenHeight; ++i)
    Screen[i] = static_cast<std::uint8_t>(200);
  FrogSave.fill(77);
  Game.FrogState = 1;
  for (int k = 1; k <= 32; ++k) {
    FrogStep();
    ASSERT_EQ(Game.SpitX, k);
    ASSERT_EQ(Game.FrogState, k < 32 ? 1 : 2) << "step " << k;
    // The block starts at row 20 and grows by one row at the bottom, bitmap row 32 (black).
    for (int u = 0; u <= 38; ++u) {
      ASSERT_EQ(GetPixel(131 + u, 20), Frog(u, 33 - k)) << "step " << k;
      ASSERT_EQ(GetPixel(131 + u, 19 + k), 0) << "step " << k;
    }
    ASSERT_EQ(GetPixel(130, 20), 200);
    ASSERT_EQ(GetPixel(170, 20), 200);
    ASSERT_EQ(GetPixel(131, 20 + k), 200);
  }
  // The last step painted the saved block once over columns 130..170, rows 54..86.
  for (int y = 52; y <= 88; ++y) {
    for (int x = 129; x <= 171; ++x) {
      const bool restored = x >= 130 && x <= 170 && y >= 54 && y <= 86;
      EXPECT_EQ(GetPixel(x, y), restored ? 77 : 200) << x << ", " << y;
    }
  }
  for (int y = 20; y <= 51; ++y) {
    for (int u = 0; u <= 38; ++u)
      EXPECT_EQ(GetPixel(131 + u, y), Frog(u, y - 19));
  }
  const auto after = Screen;
  for (int i = 0; i < 3; ++i)
    FrogEmerge();
  EXPECT_EQ(Screen, after);
  EXPECT_EQ(Game.SpitX, 32);
}

TEST_F(FrogFight, DropFallsFortyFourMovesAndLeavesNoTrail) {
  Game.FrogState = 2;
  Game.FrogY = 40;
  Game.SpitRoll = 2;  // the next roll is skipped: a drop starts now
  int moves = 0;
  bool first = true;
  while (first || Game.SpitActive == 2) {
    ASSERT_LT(moves, 100);
    const std::int16_t frogX = Game.FrogX;
    FrogSpitAndErase();
    if (first) {
      EXPECT_EQ(Game.SpitX, frogX + 4);
      EXPECT_EQ(Game.SpitY, 29);  // block rows 59..62, inside the frog's frame at y 40
    }
    ASSERT_EQ(Game.SpitActive, 2);
    EXPECT_EQ(Game.SpitRoll, 0);  // no roll while a drop falls
    FrogSpitFallAndDraw();
    ++moves;
    first = false;
    ASSERT_EQ(Game.SpitY, 29 + 3 * moves);
    // The frog is drawn over everything, the drop included.
    for (int v = 0; v < FrogHeight; ++v) {
      for (int u = 0; u < FrogWidth; ++u) {
        const int m = u - PieceLeft, n = v - PieceTop;
        const bool mouth = m >= 0 && m < PieceWidth && n >= 0 && MouthPiece[m * 4 + n] != 0;
        if (Frog(u, v) != 0 && !mouth) {
          ASSERT_EQ(GetPixel(Game.FrogX + u, Game.FrogY + v), Frog(u, v));
        }
      }
    }
    // A drop below the frog's frame shows whole.
    if (Game.SpitActive == 2 && Game.SpitY + 30 > Game.FrogY + 34) {
      for (int u = 0; u < 4; ++u) {
        for (int v = 0; v < 4; ++v) {
          ASSERT_EQ(GetPixel(Game.SpitX + 18 + u, Game.SpitY + 30 + v), SpitPiece[u * 4 + v]);
        }
      }
    }
  }
  EXPECT_EQ(moves, 44);
  EXPECT_EQ(Game.SpitY, 161);
  EXPECT_EQ(Game.SpitRoll, 0);
  // Nothing but the frog and its mouth is left on the black screen.
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      const bool frame = x >= Game.FrogX && x < Game.FrogX + FrogWidth && y >= Game.FrogY &&
                         y < Game.FrogY + FrogHeight + 1;
      if (!frame) {
        ASSERT_EQ(GetPixel(x, y), 0) << x << ", " << y;
      }
    }
  }
}

TEST_F(FrogFight, ShotHitsInTheBandAcrossTheLowerFrame) {
  struct Case {
    std::int16_t frogX, frogY;
    std::uint16_t shotX, shotY;
    std::int16_t shotState, blastState;
    std::uint8_t frogState;
    bool hit;
  };
  const Case cases[] = {
      {100, 50, 88, 70, 2, 0, 2, true},     {100, 50, 139, 80, 2, 0, 2, true},
      {100, 50, 87, 70, 2, 0, 2, false},    {100, 50, 140, 75, 2, 0, 2, false},
      {100, 50, 100, 69, 2, 0, 2, false},   {100, 50, 100, 81, 2, 0, 2, false},
      {100, 50, 100, 75, 1, 0, 2, false},   {100, 50, 100, 75, 2, 0, 1, false},
      {5, 50, 0, 75, 2, 0, 2, true},  // the frog's bound x - 12 is a signed -7
      {100, 50, 65535, 75, 2, 0, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "frog " << c.frogX << ", " << c.frogY << " shot "
                                      << c.shotX << ", " << c.shotY);
    Game.FrogX = c.frogX;
    Game.FrogY = c.frogY;
    Game.ShotX = c.shotX;
    Game.ShotY = c.shotY;
    Game.ShotState = c.shotState;
    Game.BlastState = c.blastState;
    Game.BlastTimer = 0;
    Game.BlastIndex = 4;
    Game.FrogState = c.frogState;
    FrogShotHit();
    EXPECT_EQ(Game.BlastState, c.hit ? 1 : c.blastState);
    EXPECT_EQ(Game.BlastTimer, c.hit ? 5 : 0);
    EXPECT_EQ(Game.BlastIndex, c.hit ? 0 : 4);
  }

  // A running dissolve is not restarted.
  Game.BlastState = 1;
  Game.BlastTimer = 3;
  Game.ShotX = 100;
  Game.ShotY = 75;
  FrogShotHit();
  EXPECT_EQ(Game.BlastTimer, 3);
}

TEST_F(FrogFight, ShotClimbingThroughTheBandHitsOnce) {
  Game.FrogState = 2;
  Game.FrogX = 100;
  Game.FrogY = 50;
  Game.ShotState = 2;
  Game.ShotX = 120;
  for (int y = 120; y > 20; y -= 4) {
    Game.ShotY = static_cast<std::uint16_t>(y);
    FrogShotHit();
    FrogDissolveStep();
    FrogDissolveEnd();
  }
  EXPECT_EQ(Game.FrogHits, 1);
  EXPECT_EQ(Game.BlastState, 0);
}

TEST_F(FrogFight, HitDissolvesFiveStepsThenCountsAndTenNetHitsBeatTheFrog) {
  for (const int livesLost : {0, 1, 2}) {
    SCOPED_TRACE(::testing::Message() << livesLost << " lives lost");
    Game = GameState{};
    Game.FrogState = 2;
    Game.FrogX = 100;
    Game.FrogY = 50;
    Game.Lives = 3;
    Game.Kills = 100;
    Game.SpitX = 10;
    Game.SpitY = 100;
    for (int i = 0; i < livesLost; ++i)
      HitFly();
    EXPECT_EQ(Game.FrogHits, static_cast<std::uint8_t>(-livesLost));
    Screen.fill(90);
    SaveUnderFrog(Game.FrogX, Game.FrogY);
    // The shot stays in the band: a new dissolve starts as soon as one has ended.
    Game.ShotState = 2;
    Game.ShotX = 110;
    Game.ShotY = 75;
    int steps = 0;
    while (Game.FrogState == 2 && steps < 200) {
      DrawFrog(Game.FrogX, Game.FrogY);
      FrogShotHit();
      FrogDissolveStep();
      FrogDissolveEnd();
      ++steps;
      // Counted at the end of every fifth step; erased after each dissolve step.
      ASSERT_EQ(Game.Kills, 100 + steps / 5);
      ASSERT_EQ(Game.ShotKills, steps / 5);
      ASSERT_EQ(Game.BlastState, steps % 5 == 0 ? 0 : 1);
      ASSERT_EQ(GetPixel(Game.FrogX + 20, Game.FrogY + 20), 90);
    }
    EXPECT_EQ(steps, 5 * (10 + livesLost));
    EXPECT_EQ(Game.FrogState, 3);
    EXPECT_EQ(Game.FrogHits, 10);
    EXPECT_EQ(Game.Kills, 110 + livesLost);
    // The beaten frog's spit block is blackened.
    for (int u = 0; u < PieceWidth; ++u) {
      for (int v = 0; v < PieceHeight; ++v)
        EXPECT_EQ(GetPixel(28 + u, 130 + v), 0);
    }
  }
}

// Whole game steps from here on, with the game's marker pictures.
class FrogInTheGame : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    FrogSave.fill(0);
    LoadFrog();
    ClearTheField();
  }
};

// The frog's save block keeps what lay under the last frog of an earlier game; the next game's
// frog, as it finishes emerging and is first erased, shows none of it.
TEST_F(FrogInTheGame, AFrogShowsNothingOfAnEarlierGamesFrog) {
  constexpr std::uint8_t Stale = 200;
  FrogSave.fill(Stale);
  ResetGame();
  ClearTheField();
  Game.Kills = 100;
  Game.FrogState = 1;
  Game.SpitX = 31;  // the last emerging step comes next
  for (int step = 0; step < 3; ++step) {
    GameTick();
    EXPECT_EQ(CountColour(Stale), 0) << "step " << step;
  }
  EXPECT_EQ(Game.FrogState, 2);
}

TEST_F(FrogInTheGame, MonsterDissolveRunningWhenTheFrogIsInEndsAsAFrogHit) {
  Game.Kills = 100;
  Game.FrogState = 1;
  Game.SpitX = 31;  // the last emerging step comes next
  Game.MonsterState[3] = 2;
  Game.MonsterX[3] = 50;
  Game.MonsterY[3] = 120;
  Game.BlastState = 1;
  Game.BlastTimer = 2;
  Game.BlastIndex = 3;

  GameTick();
  EXPECT_EQ(Game.FrogState, 2);
  EXPECT_EQ(Game.BlastState, 1);
  EXPECT_EQ(Game.BlastTimer, 1);
  GameTick();
  EXPECT_EQ(Game.BlastState, 0);
  EXPECT_EQ(Game.BlastIndex, 0);
  EXPECT_EQ(Game.FrogHits, 1);
  EXPECT_EQ(Game.Kills, 101);
  // The monster was frozen where it was hit and falls on from there.
  EXPECT_EQ(Game.MonsterY[3], 120);
  GameTick();
  EXPECT_EQ(Game.MonsterY[3], 123);
  EXPECT_EQ(Game.MonsterState[3], 2);
}

TEST_F(FrogInTheGame, PracticeStartKillsIsWhereEveryGameStarts) {
  PracticeStartKills = 99;
  ResetGame();
  EXPECT_EQ(Game.Kills, 99);
  PracticeStartKills = 0;
  ResetGame();
  EXPECT_EQ(Game.Kills, 0);
}

}  // namespace
}  // namespace mukha::testing
