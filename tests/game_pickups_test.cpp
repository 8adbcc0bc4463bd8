#include <gtest/gtest.h>

#include "game/game_tick.h"
#include "game/pickups.h"
#include "game/state.h"
#include "game_fixture.h"
#include "platform/platform.h"
#include "sprites/sprites.h"

namespace mukha::testing {
namespace {

using Pickups = GameTest;

TEST_F(Pickups, CatchBoxIsTheOverlapOfTheTwoBlocks) {
  struct Case {
    int x, y;
    bool caught;
  };
  const Case cases[] = {
      {115, 165, true},  {116, 150, false}, {85, 135, true},  {84, 150, false},
      {100, 166, false}, {100, 134, false}, {100, 150, true}, {115, 135, true},
  };
  Game.FlyX = 100;
  Game.FlyY = 150;
  for (const Case& c : cases)
    EXPECT_EQ(FlyCatches(c.x, c.y), c.caught) << c.x << "," << c.y;
}

// A catch plays its rising sweep, counts, and the pickup is gone in the same step; the next
// step puts it back at the top with a black slot, and it rolls again the step after.
TEST_F(Pickups, ACaughtPickupVanishesAndWaitsAgainWithABlankSlot) {
  struct Case {
    const char* name;
    void (*catchIt)();
    void (*resetIt)();
    std::uint8_t* state;
    std::int16_t *x, *y;
    int slot;
    std::uint8_t caught;
    std::vector<std::uint16_t> sweep;
  };
  GameState& g = Game;
  const Case cases[] = {
      {"extra life",
       CatchLifeDrop,
       LifeDropRollAndErase,
       &g.LifeDropState,
       &g.LifeDropX,
       &g.LifeDropY,
       LifeDropSlot,
       LifeDropCaught,
       {100, 101, 101, 102, 103, 103, 104, 105, 105, 106, 107}},
      {"ammunition",
       CatchAmmoDrop,
       AmmoDropRollAndErase,
       &g.AmmoDropState,
       &g.AmmoDropX,
       &g.AmmoDropY,
       AmmoDropSlot,
       AmmoDropCaught,
       {127, 127, 128, 129, 129, 130, 131, 131, 132, 133, 133}},
  };
  for (const Case& c : cases) {
    ResetGame();
    ClearScreen();
    host.tones.clear();
    g.FlyX = 100;
    g.FlyY = 150;
    *c.state = DropFalling;
    *c.x = 110;
    *c.y = 140;
    SaveSlot[c.slot].fill(0);
    for (int u = 0; u < 16; ++u)
      PutPixel(110 + u, 140, 5);  // something under the pickup
    SaveUnder(c.slot, 110, 140);
    PutPixel(115, 145, 66);  // the pickup itself
    c.catchIt();
    EXPECT_EQ(*c.state, c.caught) << c.name;
    EXPECT_EQ(Tones(), c.sweep) << c.name;
    EXPECT_EQ(GetPixel(115, 145), 0) << c.name << ": gone at once";
    EXPECT_EQ(GetPixel(112, 140), 5) << c.name << ": its background back";
    EXPECT_EQ(g.Lives, c.slot == LifeDropSlot ? 4 : 3) << c.name;
    EXPECT_EQ(g.Ammo, c.slot == AmmoDropSlot ? 11 : 10) << c.name;
    // The counter is redrawn: its digits show 4 lives or 11 shots.
    if (c.slot == LifeDropSlot) {
      EXPECT_TRUE(MarkerAt(15 + 4, 25, 9));
    } else {
      EXPECT_TRUE(MarkerAt(15 + 1, 152, 9) && MarkerAt(15 + 1, 159, 9));
    }

    c.resetIt();
    EXPECT_EQ(*c.state, 0) << c.name;
    EXPECT_EQ(*c.y, 25) << c.name;
    EXPECT_LT(*c.x, 305) << c.name;
    EXPECT_EQ(SaveSlot[c.slot], Sprite{}) << c.name;
    // Two steps after the catch the pickup rolls again.
    *c.state = 7;
    c.resetIt();
    EXPECT_NE(*c.state, 7) << c.name;
  }
}

TEST_F(Pickups, PickupsFallOnePixelAStepAndVanishAtTheBottom) {
  ClearScreen();
  Game.AmmoDropState = DropFalling;
  Game.AmmoDropX = 40;
  Game.AmmoDropY = 187;
  Game.LifeDropState = DropFalling;
  Game.LifeDropX = 200;
  Game.LifeDropY = 148;
  for (int i = 0; i < 2; ++i) {
    LifeDropRollAndErase();
    AmmoDropRollAndErase();
    LifeDropFall();
    AmmoDropFall();
  }
  EXPECT_EQ(Game.AmmoDropY, 189);
  EXPECT_TRUE(MarkerAt(AmmoDropSprite, 40, 189));
  EXPECT_EQ(Game.LifeDropY, 150);
  EXPECT_TRUE(MarkerAt(WingFrame, 200, 150, true)) << "the extra life is the fly upside down";
  EXPECT_EQ(CountColour(MarkerColour(WingFrame)), 9) << "and leaves no trail";
  Game.LifeDropY = 190;
  LifeDropRollAndErase();
  EXPECT_EQ(Game.LifeDropState, 0);
  EXPECT_EQ(Game.LifeDropY, 25);
  AmmoDropRollAndErase();
  AmmoDropFall();
  EXPECT_EQ(Game.AmmoDropY, 190);
  AmmoDropRollAndErase();
  EXPECT_EQ(Game.AmmoDropY, 25);
  EXPECT_EQ(CountColour(MarkerColour(AmmoDropSprite)), 0);
}

TEST_F(Pickups, APickupCaughtAtTheBottomIsResetByTheBottomRuleAndKeepsItsSlot) {
  Game.LifeDropState = LifeDropCaught;
  Game.LifeDropY = 190;
  SaveSlot[LifeDropSlot].fill(3);
  Game.FrogState = 1;  // no roll
  LifeDropRollAndErase();
  EXPECT_EQ(Game.LifeDropState, 0);
  EXPECT_EQ(Game.LifeDropY, 25);
  EXPECT_EQ(SaveSlot[LifeDropSlot][0], 3);
}

// The extra life rolls only before the frog and below 9 lives; the ammunition always rolls.
TEST_F(Pickups, WhoRollsForANewDrop) {
  struct Case {
    std::uint8_t lives, frog;
    bool lifeRolls;
  };
  const Case cases[] = {{8, 0, true}, {9, 0, false}, {3, 1, false}, {3, 2, false}, {3, 3, false}};
  for (const Case& c : cases) {
    Game.Lives = c.lives;
    Game.FrogState = c.frog;
    bool lifeChanged = false, ammoChanged = false;
    for (int i = 0; i < 50; ++i) {
      Game.LifeDropState = 7;
      Game.AmmoDropState = 7;
      LifeDropRollAndErase();
      AmmoDropRollAndErase();
      lifeChanged |= Game.LifeDropState != 7;
      ammoChanged |= Game.AmmoDropState != 7;
      ASSERT_LT(Game.LifeDropState, 199);
      ASSERT_LT(Game.AmmoDropState, 99);
    }
    EXPECT_EQ(lifeChanged, c.lifeRolls) << int(c.lives) << " lives, frog " << int(c.frog);
    EXPECT_TRUE(ammoChanged);
  }
}

// A pickup that starts to fall is erased at once, but it is not on the screen yet and its slot
// holds a block of elsewhere (where its last fall ended, or black): none of that shows, and
// what lay at its place stays.
TEST_F(Pickups, APickupStartingToFallPaintsNothingItsSlotHeldBefore) {
  constexpr std::uint8_t Stale = 200, Under = 5;
  struct Case {
    const char* name;
    void (*rollIt)();
    std::uint8_t* state;
    std::int16_t *x, *y;
    int slot;
    std::int16_t waitsAt;  // an extra life drifts while it waits, here over the status bar
  };
  GameState& g = Game;
  const Case cases[] = {
      {"extra life", LifeDropRollAndErase, &g.LifeDropState, &g.LifeDropX, &g.LifeDropY,
       LifeDropSlot, 12},
      {"ammunition", AmmoDropRollAndErase, &g.AmmoDropState, &g.AmmoDropX, &g.AmmoDropY,
       AmmoDropSlot, 25},
  };
  for (const Case& c : cases) {
    ClearScreen();
    *c.x = 30;
    *c.y = c.waitsAt;
    for (int x = 30; x < 46; ++x)
      PutPixel(x, c.waitsAt + 3, Under);
    bool started = false;
    for (int step = 0; step < 2000 && !started; ++step) {
      *c.state = 7;
      SaveSlot[c.slot].fill(Stale);
      c.rollIt();
      started = *c.state == DropFalling;
    }
    ASSERT_TRUE(started) << c.name;
    EXPECT_EQ(CountColour(Stale), 0) << c.name;
    EXPECT_EQ(CountColour(Under), 16) << c.name;
    // It falls into view and, erased in the next step, leaves its place as it found it.
    LifeDropFall();
    AmmoDropFall();
    c.rollIt();
    EXPECT_EQ(CountColour(Stale), 0) << c.name;
    EXPECT_EQ(CountColour(Under), 16) << c.name;
    *c.state = 0;
  }
}

TEST_F(Pickups, LivesNeverExceedNine) {
  // A life that started falling at 8 lives is still caught: 9.
  Game.Lives = 8;
  Game.FlyX = 100;
  Game.FlyY = 150;
  Game.LifeDropState = DropFalling;
  Game.LifeDropX = 100;
  Game.LifeDropY = 150;
  CatchLifeDrop();
  EXPECT_EQ(Game.Lives, 9);
  // Then a long game at 9 lives: no extra life ever falls.
  ClearTheField();
  for (int step = 0; step < 3000; ++step) {
    Game.HitCooldown = 10;  // nothing costs a life meanwhile
    GameTick();
    ASSERT_NE(Game.LifeDropState, DropFalling);
  }
  EXPECT_EQ(Game.Lives, 9);
}

TEST_F(Pickups, AmmunitionPastTwoHundredAndFiftyFiveShowsWhole) {
  Game.Ammo = 255;
  Game.FlyX = 100;
  Game.FlyY = 150;
  Game.AmmoDropState = DropFalling;
  Game.AmmoDropX = 100;
  Game.AmmoDropY = 150;
  CatchAmmoDrop();
  EXPECT_EQ(Game.Ammo, 256);
  EXPECT_TRUE(MarkerAt(15 + 2, 152, 9) && MarkerAt(15 + 5, 159, 9) && MarkerAt(15 + 6, 166, 9));
}

}  // namespace
}  // namespace mukha::testing
