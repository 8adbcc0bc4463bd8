/*
 * Drives the monster, spit and hit rules by writing the shared Game state, calling the step
 * functions directly or through GameTick, and reading back Game, the Screen and the fake host's
 * tones. Monsters are numbered from 1; MonsterState 2 means falling, and a monster in another
 * state waits. BlastIndex names the one monster that is dissolving, 0 for none, while BlastState
 * and BlastTimer track its progress. ResetGame runs before each test but not before each case in a
 * table, so a loop must set again the fields its previous case changed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/effects.h"
#include "game/game_tick.h"
#include "game/monsters.h"
#include "game/state.h"
#include "game_fixture.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "sprites/sprites.h"

namespace mukha::testing {
namespace {

using Monsters = GameTest;

TEST_F(Monsters, MonsterKFallsKPixelsAStepAndWaitsAtTheTopAfterTheBottom) {
  // Entry 0 is padding, as monsters count from 1. The others are the first step that brings y from
  // 20 to 190 or more: monster 3 stands at 188 after 56 steps and reaches 191 on the 57th.
  const int stepsToBottom[] = {0, 170, 85, 57, 43, 34};
  for (int k = 1; k <= MonsterCount; ++k) {
    ClearTheField();
    Game.MonsterState[k] = 2;
    Game.MonsterY[k] = 20;
    int steps = 0;
    // The limit of 500 ends the loop for a monster that misses the bottom; the slowest one needs
    // 170 steps.
    while (Game.MonsterState[k] == 2 && steps < 500) {
      MonstersFall();
      MonstersAtBottomWait();
      ++steps;
      // In the last step the wait has already put y back to 20, so the falling formula holds only
      // while the state is still 2.
      if (Game.MonsterState[k] == 2) {
        EXPECT_EQ(Game.MonsterY[k], 20 + k * steps);
      }
    }
    EXPECT_EQ(steps, stepsToBottom[k]) << "monster " << k;
    EXPECT_EQ(Game.MonsterY[k], 20);
    EXPECT_EQ(Game.MonsterState[k], 0);
    // Column 304 is the last one where a block 16 pixels wide fits on the 320-pixel screen.
    EXPECT_LT(Game.MonsterX[k], 305);
  }
}

TEST_F(Monsters, ADissolvingMonsterStaysWhereItWasHit) {
  ClearTheField();
  Game.MonsterState[3] = 2;
  Game.MonsterY[3] = 100;
  // The state stays 2, so BlastIndex alone has to hold the monster; otherwise it would fall to
  // 103.
  Game.BlastIndex = 3;
  MonstersFall();
  EXPECT_EQ(Game.MonsterY[3], 100);
}

// A waiting monster rolls Random(50 - Kills/2, half rounded up) and comes in on a 2; from 90
// kills on it comes in at once; once the frog has come nothing rolls.
TEST_F(Monsters, WaitingMonstersRollByTheKills) {
  // The draws for monsters 1, 2, 3 and 5 are the first four Random(bound) of the seed that
  // equals the kills.
  struct Case {
    std::uint8_t kills;
    int bound;
    std::array<int, 4> draws;
  };
  // With 89 kills the half is 44.5, rounded up to 45, which leaves a bound of 5. The draws 2, 1,
  // 0, 2 then bring in monsters 1 and 5, while 3 and 4 are passed over or already active.
  const Case cases[] = {
      {0, 50, {10, 7, 3, 20}}, {1, 49, {33, 0, 47, 28}}, {2, 49, {45, 38, 3, 24}},
      {3, 48, {7, 20, 12, 3}}, {4, 48, {10, 23, 34, 7}}, {50, 25, {24, 6, 21, 12}},
      {88, 6, {5, 4, 5, 3}},   {89, 5, {2, 1, 0, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MonsterRollBound(c.kills), c.bound);
    // The raw draw becomes the monster's new state, so a roll overwrites this 7. Only a draw of 2
    // puts the monster in play; with no kills the draws 10, 7, 3, 20 leave all four waiting.
    for (int k = 1; k <= MonsterCount; ++k)
      Game.MonsterState[k] = 7;
    Game.MonsterState[4] = 2;  // an active monster does not roll
    Game.Kills = c.kills;
    // Seeding again for each case starts its draws at the head of the sequence, whatever the
    // earlier cases used up.
    SetFixedSeed(c.kills);
    Randomize();
    RollMonstersIntoPlay();
    const int* draw = c.draws.data();
    for (int k = 1; k <= MonsterCount; ++k) {
      const int expected = k == 4 ? 2 : *draw++;
      EXPECT_EQ(Game.MonsterState[k], expected) << "kills " << int(c.kills) << " monster " << k;
    }
  }
  for (std::uint8_t kills : {std::uint8_t{90}, std::uint8_t{99}}) {
    for (int k = 1; k <= MonsterCount; ++k)
      Game.MonsterState[k] = 7;
    Game.Kills = kills;
    RollMonstersIntoPlay();
    for (int k = 1; k <= MonsterCount; ++k)
      EXPECT_EQ(Game.MonsterState[k], 2);
  }
  for (std::uint8_t frog : {std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{3}}) {
    for (int k = 1; k <= MonsterCount; ++k)
      Game.MonsterState[k] = 7;
    // At 95 kills all would come in at once without the frog, so states still at 7 show that
    // FrogState is decisive.
    Game.Kills = 95;
    Game.FrogState = frog;
    RollMonstersIntoPlay();
    for (int k = 1; k <= MonsterCount; ++k)
      EXPECT_EQ(Game.MonsterState[k], 7);
  }
}

TEST_F(Monsters, RollsBringMonstersInAtTheRateOfTheirBound) {
  for (int kills : {0, 89}) {
    Game.Kills = static_cast<std::uint8_t>(kills);
    int entries = 0;
    const int rolls = 100000;
    for (int i = 0; i < rolls / MonsterCount; ++i) {
      // A monster that came in no longer rolls, so all are set waiting before each round to keep
      // the number of rolls at exactly 100,000.
      for (int k = 1; k <= MonsterCount; ++k)
        Game.MonsterState[k] = 0;
      RollMonstersIntoPlay();
      for (int k = 1; k <= MonsterCount; ++k)
        entries += Game.MonsterState[k] == 2;
    }
    const double expected = static_cast<double>(rolls) / MonsterRollBound(kills);
    // Entries are binomial, and the root of the mean slightly overstates their deviation. With no
    // kills the bound is 50, so 2,000 entries are expected, give or take about 224; with 89 kills
    // it is 20,000, give or take about 707.
    EXPECT_NEAR(entries, expected, 5 * std::sqrt(expected)) << kills;
  }
}

TEST_F(Monsters, MonsterTouchesTheFlyWithinTwelveAcrossAndFifteenDown) {
  struct Case {
    const char* name;
    int flyX, flyY, monsterX, monsterY;
    std::uint8_t cooldown;
    std::int16_t blast;
    bool hit;
  };
  // The cases at x 12, 11 and 0 cover the place where x - 12 drops below zero although MonsterX is
  // written as an unsigned value. Waiting and parked monsters miss by distance alone: 110 - 20 is
  // 90 rows and 200 - 182 is 18, both more than 15.
  const Case cases[] = {
      {"same place", 100, 150, 100, 150, 0, 0, true},
      {"12 right of the fly", 100, 150, 88, 150, 0, 0, true},
      {"13 right", 100, 150, 87, 150, 0, 0, false},
      {"12 left", 100, 150, 112, 150, 0, 0, true},
      {"13 left", 100, 150, 113, 150, 0, 0, false},
      {"15 above", 100, 150, 100, 135, 0, 0, true},
      {"16 above", 100, 150, 100, 134, 0, 0, false},
      {"15 below", 100, 150, 100, 165, 0, 0, true},
      {"16 below", 100, 150, 100, 166, 0, 0, false},
      {"at x 12", 3, 150, 12, 150, 0, 0, true},
      {"at x 11, the left edge", 3, 150, 11, 150, 0, 0, true},
      {"at x 0", 3, 150, 0, 150, 0, 0, true},
      {"at x 0, fly too far", 13, 150, 0, 150, 0, 0, false},
      {"fly immune", 100, 150, 100, 150, 1, 0, false},
      {"dissolving", 100, 150, 100, 150, 0, 1, false},
      {"waiting at the top", 100, 110, 100, 20, 0, 0, false},
      {"parked", 100, 182, 100, 200, 0, 0, false},
  };
  for (const Case& c : cases) {
    ClearTheField();
    Game.FlyX = static_cast<std::int16_t>(c.flyX);
    Game.FlyY = static_cast<std::int16_t>(c.flyY);
    Game.MonsterX[1] = static_cast<std::uint16_t>(c.monsterX);
    Game.MonsterY[1] = static_cast<std::uint16_t>(c.monsterY);
    Game.HitCooldown = c.cooldown;
    Game.BlastIndex = c.blast;
    EXPECT_EQ(MonsterTouchesFly(1), c.hit) << c.name;
    // The monster's state plays no part.
    Game.MonsterState[1] = 2;
    EXPECT_EQ(MonsterTouchesFly(1), c.hit) << c.name;
  }
}

// The spit's box hurts only while a drop is falling.
TEST_F(Monsters, SpitTouchesTheFlyOnlyWhileADropFalls) {
  struct Case {
    const char* name;
    int flyX, flyY;
    std::int16_t active;
    bool hit;
  };
  // Spit at (100, 140): the box is x 95..118, y 137..167.
  const Case cases[] = {
      {"inside", 100, 150, 2, true},          {"left edge", 95, 150, 2, true},
      {"past the left", 94, 150, 2, false},   {"right edge", 118, 150, 2, true},
      {"past the right", 119, 150, 2, false}, {"top edge", 100, 137, 2, true},
      {"above", 100, 136, 2, false},          {"bottom edge", 100, 167, 2, true},
      {"below", 100, 168, 2, false},          {"no drop falling", 100, 150, 0, false},
  };
  for (const Case& c : cases) {
    // The box follows the spit: SpitX - 5 to SpitX + 18 and SpitY - 3 to SpitY + 27, edges
    // included.
    Game.SpitX = 100;
    Game.SpitY = 140;
    Game.SpitActive = c.active;
    Game.FlyX = static_cast<std::int16_t>(c.flyX);
    Game.FlyY = static_cast<std::int16_t>(c.flyY);
    EXPECT_EQ(SpitTouchesFly(), c.hit) << c.name;
  }
  // After a drop has vanished at y 161 nothing is left where it was.
  ClearTheField();
  Game.FrogState = 2;
  Game.SpitX = 100;
  // At y 161 the box would span rows 158 to 188 and hold the fly at 170, so only SpitActive 0
  // spares the life. At y 150 it spans 147 to 177, and the active drop costs one.
  Game.SpitY = 161;
  Game.SpitActive = 0;
  Game.FlyX = 100;
  Game.FlyY = 170;
  HitsOnFly();
  EXPECT_EQ(Game.Lives, 3);
  Game.SpitActive = 2;
  Game.SpitY = 150;
  HitsOnFly();
  EXPECT_EQ(Game.Lives, 2);
}

TEST_F(Monsters, HitFlyCostsALifeWithAFallingSweep) {
  for (std::uint8_t frog : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{2}}) {
    host.tones.clear();
    // Without this the digit drawn in the previous round would still be there and satisfy the
    // marker check below.
    ClearScreen();
    Game.Lives = 3;
    Game.FrogState = frog;
    Game.FrogHits = 0;
    HitFly();
    EXPECT_EQ(Game.Lives, 2);
    EXPECT_EQ(Game.HitCooldown, 25);
    // Lost during the frog fight, a life takes back a hit on the frog, 0 to 255.
    EXPECT_EQ(Game.FrogHits, frog == 2 ? 255 : 0);
    EXPECT_EQ(Tones(), (std::vector<std::uint16_t>{100, 99, 99, 98, 97, 97, 96, 95, 95, 94, 93}));
    ASSERT_FALSE(host.tones.empty());
    EXPECT_EQ(host.tones.back().hz, 0);
    // Digit d is drawn with sprite 15 + d.
    EXPECT_TRUE(MarkerAt(15 + 2, 25, 9)) << "the lives show 2";
  }
}

TEST_F(Monsters, AStepCostsOneLifeAndTheFlyIsImmuneFor24Steps) {
  ClearTheField();
  Game.FlyX = 100;
  Game.FlyY = 150;
  for (int k : {2, 5}) {  // two monsters on the fly at once
    Game.MonsterX[k] = 100;
    Game.MonsterY[k] = 150;
  }
  std::vector<int> hitSteps;
  for (int step = 0; step < 60; ++step) {
    const std::uint8_t before = Game.Lives;
    // The hit in step 0 sets the cooldown to 25. Step 1 counts it down to 24, step 24 to 1 and
    // step 25 to 0, when the fly can be hit again.
    CountHitCooldown();
    HitsOnFly();
    if (Game.Lives != before) {
      // The first monster's hit starts the cooldown, which makes the touch test fail for the
      // second one in the same step.
      EXPECT_EQ(before - Game.Lives, 1);
      hitSteps.push_back(step);
    }
    // Lives are refilled so that the later hits show up as the same drop from 3 to 2.
    Game.Lives = 3;
  }
  EXPECT_EQ(hitSteps, (std::vector<int>{0, 25, 50}));
}

TEST_F(Monsters, ShotReachesAMonsterWithinTwelveAcrossAndTenDown) {
  struct Case {
    const char* name;
    int shotX, shotY, monsterX, monsterY;
    bool hit;
  };
  // Across, the reach is the same on both sides, but down it is one-sided: ShotY - MonsterY must
  // lie in 0..10. A monster waiting at y 20 can be shot too, as the last case shows.
  const Case cases[] = {
      {"same place", 100, 100, 100, 100, true},
      {"12 left of the monster", 88, 100, 100, 100, true},
      {"13 left", 87, 100, 100, 100, false},
      {"12 right", 112, 100, 100, 100, true},
      {"13 right", 113, 100, 100, 100, false},
      {"at its top row", 100, 100, 100, 100, true},
      {"above it", 100, 99, 100, 100, false},
      {"10 down", 100, 110, 100, 100, true},
      {"11 down", 100, 111, 100, 100, false},
      {"monster at x 11", 0, 100, 11, 100, true},
      {"monster at x 0", 0, 100, 0, 100, true},
      {"monster at x 0, shot at 13", 13, 100, 0, 100, false},
      {"waiting at the top", 100, 25, 100, 20, true},
  };
  for (const Case& c : cases) {
    Game.ShotX = static_cast<std::uint16_t>(c.shotX);
    Game.ShotY = static_cast<std::uint16_t>(c.shotY);
    Game.MonsterX[1] = static_cast<std::uint16_t>(c.monsterX);
    Game.MonsterY[1] = static_cast<std::uint16_t>(c.monsterY);
    EXPECT_EQ(ShotReachesMonster(1), c.hit) << c.name;
  }
}

TEST_F(Monsters, TheLowestMonsterInReachIsHitAndOnlyOneDissolvesAtATime) {
  struct Case {
    const char* name;
    std::int16_t shotState, blastState;
    std::uint8_t frog;
    std::int16_t index;
  };
  const Case cases[] = {
      {"flying shot", 2, 0, 0, 2},      {"fired, not yet placed", 1, 0, 0, 0},
      {"dissolve running", 2, 1, 0, 0}, {"frog emerging", 2, 0, 1, 2},
      {"frog fight", 2, 0, 2, 0},       {"frog beaten", 2, 0, 3, 2},
  };
  for (const Case& c : cases) {
    ClearTheField();
    // All three stand at the same place, so "lowest" means the lowest number: 2 is taken before 4
    // and 5.
    for (int k : {2, 4, 5}) {
      Game.MonsterX[k] = 100;
      Game.MonsterY[k] = 90;
    }
    Game.ShotX = 100;
    Game.ShotY = 95;
    Game.ShotState = c.shotState;
    Game.BlastState = c.blastState;
    // A hit leaves its index and timer behind, so both are cleared to keep one case from passing
    // on the strength of another.
    Game.BlastIndex = 0;
    Game.BlastTimer = 0;
    Game.FrogState = c.frog;
    ShotHitsMonster();
    EXPECT_EQ(Game.BlastIndex, c.index) << c.name;
    if (c.index != 0) {
      EXPECT_EQ(Game.BlastState, 1);
      EXPECT_EQ(Game.BlastTimer, 5);
      EXPECT_EQ(Game.ShotState, 2) << "the shot flies on";
    }
  }
}

// Hit in step n, the monster dissolves in steps n..n+4 with a tone each, and at the end of
// step n+4 it counts and starts again at the top.
TEST_F(Monsters, AShotMonsterDissolvesForFiveStepsAndCounts) {
  for (std::int16_t state : {std::int16_t{2}, std::int16_t{0}}) {
    ResetGame();
    ClearScreen();
    ClearTheField();
    host.tones.clear();
    Game.MonsterState[3] = state;
    Game.MonsterX[3] = 100;
    Game.MonsterY[3] = 60;
    Game.ShotState = 2;
    Game.ShotX = 100;
    Game.ShotY = 69;  // in reach after its next move
    Game.Kills = 41;
    Game.ShotKills = 1;
    Game.FrogState = 1;  // no monster rolls into play meanwhile
    // An active monster falls once before the shot reaches it, a waiting one stays.
    const int hitY = state == 2 ? 63 : 60;
    for (int x = 200; x < 216; ++x)
      PutPixel(x, 3, 9);  // what the slot will hold
    int step = 0;
    for (; step < 5; ++step) {
      std::size_t tonesBefore = host.tones.size();
      GameTick();
      // The fifth step also ends the dissolve, so the monster is already back at y 20 when that
      // tick returns.
      EXPECT_EQ(Game.MonsterY[3], step < 4 ? hitY : 20) << step;
      EXPECT_EQ(CountColour(MarkerColour(4)), 0) << "erased after each dissolve step";
      // Each step's tone is a multiple of the steps left plus 20.
      for (std::size_t i = tonesBefore; i < host.tones.size(); ++i) {
        // The hit sets the timer to 5 and the first dissolve step runs in the same tick, so the
        // divisors go from 25 in step 0 down to 21 in step 4.
        if (host.tones[i].hz != 0) {
          EXPECT_EQ(host.tones[i].hz % (25 - step), 0);
        }
      }
      if (step < 4) {
        EXPECT_EQ(Game.BlastState, 1);
        EXPECT_EQ(Game.BlastIndex, 3);
        EXPECT_EQ(Game.BlastTimer, 4 - step);
        EXPECT_EQ(Game.Kills, 41);
      }
    }
    EXPECT_EQ(Game.BlastState, 0);
    EXPECT_EQ(Game.BlastIndex, 0);
    EXPECT_EQ(Game.Kills, 42);
    EXPECT_EQ(Game.ShotKills, 2);
    EXPECT_EQ(Game.MonsterState[3], state) << "its state stays as it was";
    // Slots are stored column by column, 16 rows each, so index 3 is column 0, row 3: the pixel
    // painted at (200, 3).
    EXPECT_EQ(SaveSlot[3][0 * 16 + 3], 9) << "the slot holds the block at (200, 0)";
    EXPECT_TRUE(MarkerAt(15 + 4, 272, 9) && MarkerAt(15 + 2, 279, 9)) << "the kills show 42";
    EXPECT_EQ(host.tones.back().hz, 0);
  }
}

// A monster that fell off the bottom waits at the top; shot there, it dissolves into view and
// is erased after each dissolve step with its slot, which shows nothing of where it fell.
TEST_F(Monsters, AMonsterShotWaitingAtTheTopShowsNothingOfTheBottom) {
  constexpr std::uint8_t Under = 9;
  ClearScreen();
  ClearTheField();
  Game.MonsterState[3] = 2;
  Game.MonsterX[3] = 100;
  // One fall of 3 rows takes it to 191, past the bottom, so it goes to the top in this same step.
  Game.MonsterY[3] = 188;
  for (int x = 100; x < 116; ++x)
    PutPixel(x, 195, Under);  // the fly's wing, say, at the bottom of the screen
  // Saving has to come before the fall: the block at rows 188 to 203 includes row 195, so the slot
  // now holds the painted line.
  SaveUnderMonsters();
  MonstersFall();
  MonstersAtBottomWait();
  ASSERT_EQ(Game.MonsterState[3], 0);
  Game.MonsterX[3] = 60;
  Game.ShotState = 2;
  Game.ShotX = 60;
  Game.ShotY = 25;
  ShotHitsMonster();
  ASSERT_EQ(Game.BlastIndex, 3);
  for (int step = 0; step < 5; ++step) {
    MonsterDissolveStep();
    // Only the 16 pixels painted at the bottom may have this colour. Erasing at the top with the
    // old slot contents would add another line of them.
    EXPECT_EQ(CountColour(Under), 16) << step;
    EXPECT_EQ(CountColour(MarkerColour(4)), 0) << step;
  }
}

TEST_F(Monsters, TheHundredthKillCallsTheFrogOnce) {
  struct Case {
    std::uint8_t kills, frog, frogAfter;
  };
  // The kill that brings the count to exactly 100 sets FrogState to 1, even from 3; the 99th
  // leaves it at 0, and the 101st finds it at 1 and keeps it.
  const Case cases[] = {{98, 0, 0}, {99, 0, 1}, {100, 1, 1}, {99, 3, 1}};
  for (const Case& c : cases) {
    Game.Kills = c.kills;
    Game.FrogState = c.frog;
    // BlastState 2 marks a dissolve whose steps are over but which has not been counted yet.
    Game.BlastState = 2;
    Game.BlastIndex = 1;
    MonsterDissolveEnd();
    EXPECT_EQ(Game.Kills, c.kills + 1);
    EXPECT_EQ(Game.FrogState, c.frogAfter) << int(c.kills);
  }
  // During the fight the frog owns the end of a dissolve.
  Game.Kills = 99;
  Game.FrogState = 2;
  Game.BlastState = 2;
  Game.BlastIndex = 1;
  MonsterDissolveEnd();
  EXPECT_EQ(Game.Kills, 99);
  EXPECT_EQ(Game.BlastState, 2);
}

TEST_F(Monsters, DuringTheFightWaitingMonstersAreParkedBelowTheScreen) {
  for (int k = 1; k <= MonsterCount; ++k)
    Game.MonsterY[k] = 20;
  // Monster 2 is falling, so it must keep its place while the others move to 200, the first row
  // below the screen.
  Game.MonsterY[2] = 120;
  Game.MonsterState[2] = 2;
  Game.FrogState = 1;
  ParkWaitingMonsters();
  EXPECT_EQ(Game.MonsterY[1], 20);
  Game.FrogState = 2;
  ParkWaitingMonsters();
  for (int k = 1; k <= MonsterCount; ++k)
    EXPECT_EQ(Game.MonsterY[k], k == 2 ? 120 : 200);
}

}  // namespace
}  // namespace mukha::testing
