// The frog fight's sub-steps of the game tick. The frog shares the blast with the monsters:
// a monster dissolve still running when the fight starts is carried on here and ends as a hit
// on the frog.
#include "frog/fight.h"

#include <cstdint>

#include "frog/frog.h"
#include "game/effects.h"
#include "game/state.h"
#include "game/status_bar.h"
#include "platform/platform.h"

namespace mukha {

namespace {

constexpr std::int16_t SpitNow = 2;  // the roll that starts a drop

constexpr int EmergingSteps = 32;
constexpr std::int16_t SpitStartY = 29;  // the drop's block starts on screen rows 59..62
constexpr std::int16_t SpitLastY = 160;  // a drop below this vanishes
constexpr int HitsToWin = 10;

}  // namespace

// 2: roll for a new drop while none falls; launch one; erase the frog and the falling drop.
void FrogSpitAndErase() {
  GameState& g = Game;
  if (g.FrogState != FrogFighting) return;
  if (g.SpitRoll != SpitNow && g.SpitActive != SpitFalling) {
    g.SpitRoll = static_cast<std::int16_t>(Random(10));
  }
  if (g.SpitRoll == SpitNow) {
    // Always from the same height, whatever the frog's; the frog is drawn over it.
    g.SpitX = static_cast<std::int16_t>(g.FrogX + 4);
    g.SpitY = SpitStartY;
    DrawFrogMouth(g.FrogX, g.FrogY + 1);
    EraseSpit(g.SpitX, g.SpitY);
    g.SpitActive = SpitFalling;
    g.SpitRoll = 0;
  }
  RestoreUnderFrog(g.FrogX, g.FrogY);
  if (g.SpitActive == SpitFalling) EraseSpit(g.SpitX, g.SpitY);
}

// 20: the drop falls three rows, blackening the block it leaves and the one it enters; then
// the frog drifts and is saved under and drawn, over everything drawn so far in the step.
void FrogSpitFallAndDraw() {
  GameState& g = Game;
  if (g.FrogState != FrogFighting) return;
  if (g.SpitActive == SpitFalling) {
    g.SpitY = static_cast<std::int16_t>(g.SpitY + 3);
    EraseSpit(g.SpitX, g.SpitY);
    DrawSpit(g.SpitX, g.SpitY);
    if (g.SpitY > SpitLastY) {
      EraseSpit(g.SpitX, g.SpitY);
      g.SpitActive = SpitNone;
      g.SpitRoll = 0;
    }
  }
  DriftFrog();
  SaveUnderFrog(g.FrogX, g.FrogY);
  DrawFrog(g.FrogX, g.FrogY);
  DrawFrogMouth(g.FrogX, g.FrogY);
}

// 21: one more row of the frog slides into view; SpitX counts the rows. After the last the
// fight starts in this very step.
void FrogEmerge() {
  GameState& g = Game;
  if (g.FrogState != FrogEmerging) return;
  g.SpitX = static_cast<std::int16_t>(g.SpitX + 1);
  DrawFrogEmerging(g.SpitX, 130, g.SpitX + 20);
  if (g.SpitX == EmergingSteps) {
    RestoreUnderFrog(130, 54);
    g.FrogState = FrogFighting;
  }
}

// 25: a flying shot inside the band across the lower part of the frog's frame starts a
// dissolve. The shot flies on.
void FrogShotHit() {
  GameState& g = Game;
  if (g.FrogState != FrogFighting) return;
  const std::int32_t x = g.ShotX;  // unsigned 16-bit, against the frog's signed position
  const std::int32_t y = g.ShotY;
  const bool inBand =
      x >= g.FrogX - 12 && x <= g.FrogX + 39 && y >= g.FrogY + 20 && y <= g.FrogY + 30;
  if (inBand && g.ShotState == ShotFlying && g.BlastState != BlastDissolving) {
    g.BlastState = BlastDissolving;
    g.BlastTimer = 5;
    g.BlastIndex = 0;
  }
}

// 26: the frog covered with noise while a tone sounds, then erased until sub-step 20 of the
// next step draws it again.
void FrogDissolveStep() {
  GameState& g = Game;
  if (g.FrogState != FrogFighting || g.BlastState != BlastDissolving) return;
  DissolveSound();
  DissolveFrog(g.FrogX, g.FrogY);
  WaitTicks(Random(2));
  NoSound();
  RestoreUnderFrog(g.FrogX, g.FrogY);
  --g.BlastTimer;
  if (g.BlastTimer == 0) g.BlastState = BlastFinished;
}

// 27: a finished dissolve counts as a kill and as a hit on the frog; the tenth net hit beats
// it.
void FrogDissolveEnd() {
  GameState& g = Game;
  if (g.FrogState != FrogFighting || g.BlastState != BlastFinished) return;
  g.BlastState = BlastNone;
  g.BlastIndex = 0;
  ++g.Kills;
  ShowKills(g.Kills);
  ++g.ShotKills;  // frog hits count for the multi-kill bonus too
  ++g.FrogHits;   // modulo 256: lives lost in the fight take hits back below 0
  if (g.FrogHits == HitsToWin) {
    g.FrogState = FrogBeaten;
    EraseSpit(g.SpitX, g.SpitY);
  }
}

}  // namespace mukha
