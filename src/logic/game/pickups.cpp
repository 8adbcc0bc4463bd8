#include "game/pickups.h"

#include "game/effects.h"
#include "game/state.h"
#include "game/status_bar.h"
#include "platform/platform.h"
#include "sprites/sprites.h"

namespace mukha {

namespace {

// What a falling or just caught pickup does at the start of a step: it is erased; one that
// reached the bottom, or was caught in the previous step, waits again at the top at a new x.
// A caught one also leaves a black slot behind.
void EraseAndReset(std::uint8_t& state, std::int16_t& x, std::int16_t& y, int slot,
                   std::uint8_t caught) {
  if (state != DropFalling && state != caught) return;
  RestoreUnder(slot, x, y);
  if (y >= 190) {
    y = 25;
    state = DropWaiting;
    x = static_cast<std::int16_t>(Random(305));
  }
  if (state == caught) {
    SaveSlot[slot].fill(0);
    y = 25;
    x = static_cast<std::int16_t>(Random(305));
    state = DropWaiting;
  }
}

// A waiting pickup rolls for a new fall. One that starts is not on the screen yet, and its
// slot holds a block from elsewhere (where its last fall ended, or black after a catch), so it
// first takes the block at its place: the erase that follows puts back what is there.
void Roll(std::uint8_t& state, std::uint16_t bound, int slot, std::int16_t x, std::int16_t y) {
  state = static_cast<std::uint8_t>(Random(bound));
  if (state == DropFalling) SaveUnder(slot, x, y);
}

}  // namespace

void LifeDropRollAndErase() {
  GameState& g = Game;
  if (g.FrogState == FrogAway && g.LifeDropState != DropFalling &&
      g.LifeDropState != LifeDropCaught && g.Lives < 9) {
    Roll(g.LifeDropState, 199, LifeDropSlot, g.LifeDropX, g.LifeDropY);
  }
  EraseAndReset(g.LifeDropState, g.LifeDropX, g.LifeDropY, LifeDropSlot, LifeDropCaught);
}

void AmmoDropRollAndErase() {
  GameState& g = Game;
  // Ammunition falls in every phase of the game.
  if (g.AmmoDropState != DropFalling && g.AmmoDropState != AmmoDropCaught) {
    Roll(g.AmmoDropState, 99, AmmoDropSlot, g.AmmoDropX, g.AmmoDropY);
  }
  EraseAndReset(g.AmmoDropState, g.AmmoDropX, g.AmmoDropY, AmmoDropSlot, AmmoDropCaught);
}

void LifeDropFall() {
  GameState& g = Game;
  if (g.LifeDropState != DropFalling) return;
  ++g.LifeDropY;
  SaveUnder(LifeDropSlot, g.LifeDropX, g.LifeDropY);
  DrawFlyFlipped(g.LifeDropX, g.LifeDropY);
}

void AmmoDropFall() {
  GameState& g = Game;
  if (g.AmmoDropState != DropFalling) return;
  ++g.AmmoDropY;
  SaveUnder(AmmoDropSlot, g.AmmoDropX, g.AmmoDropY);
  DrawSprite(AmmoDropSprite, g.AmmoDropX, g.AmmoDropY);
}

bool FlyCatches(int x, int y) {
  const GameState& g = Game;
  return g.FlyX >= x - 15 && g.FlyX <= x + 15 && g.FlyY >= y - 15 && g.FlyY <= y + 15;
}

void CatchLifeDrop() {
  GameState& g = Game;
  if (!FlyCatches(g.LifeDropX, g.LifeDropY) || g.LifeDropState != DropFalling) return;
  ToneSweep(150, 160);
  ++g.Lives;
  ShowLives(g.Lives);
  g.LifeDropState = LifeDropCaught;
  RestoreUnder(LifeDropSlot, g.LifeDropX, g.LifeDropY);
}

void CatchAmmoDrop() {
  GameState& g = Game;
  if (!FlyCatches(g.AmmoDropX, g.AmmoDropY) || g.AmmoDropState != DropFalling) return;
  ToneSweep(190, 200);
  g.Ammo = static_cast<std::uint16_t>(g.Ammo + 1);
  ShowAmmo(g.Ammo);
  g.AmmoDropState = AmmoDropCaught;
  RestoreUnder(AmmoDropSlot, g.AmmoDropX, g.AmmoDropY);
}

}  // namespace mukha
