#include "game/monsters.h"

#include <cstdint>

#include "game/effects.h"
#include "game/state.h"
#include "game/status_bar.h"
#include "platform/platform.h"
#include "sprites/sprites.h"

namespace mukha {

namespace {

// From this many kills on every monster falls at once, without waiting for a roll.
constexpr int KillsForAllMonsters = 90;
// The kill that calls the frog.
constexpr int KillsForFrog = 100;

bool AllMonstersFall(int kills) {
  return kills >= KillsForAllMonsters;
}

bool IsActive(int k) {
  return Game.MonsterState[k] == MonsterActive;
}

// Bounds derived from an unsigned 16-bit coordinate stay unsigned 16-bit values.
std::int32_t U16(int value) {
  return static_cast<std::uint16_t>(value);
}

// Sends monster k back to the top at a new x. Its slot takes the block at (200, 0), at the top
// edge between the status-bar groups, where nothing is drawn: so the monster's next erase at
// its new place paints black, and not the block from where it was. A monster waiting at the
// top is erased that way when the shot hits it there and it dissolves into view.
void BackToTop(int k) {
  Game.MonsterY[k] = 20;
  Game.MonsterX[k] = Random(305);
  SaveUnder(k, 200, 0);
}

}  // namespace

void EraseMonsters() {
  for (int k = 1; k <= MonsterCount; ++k) {
    if (IsActive(k)) RestoreUnder(k, Game.MonsterX[k], Game.MonsterY[k]);
  }
}

int MonsterRollBound(int kills) {
  if (AllMonstersFall(kills)) return 0;
  return 50 - (kills + 1) / 2;
}

void RollMonstersIntoPlay() {
  GameState& g = Game;
  if (g.FrogState != FrogAway) return;
  for (int k = 1; k <= MonsterCount; ++k) {
    if (IsActive(k)) continue;
    if (AllMonstersFall(g.Kills)) {
      g.MonsterState[k] = MonsterActive;
    } else {
      // The roll is kept as the waiting state; a draw of 2 brings the monster in.
      g.MonsterState[k] =
          static_cast<std::int16_t>(Random(static_cast<std::uint16_t>(MonsterRollBound(g.Kills))));
    }
  }
}

void MonstersFall() {
  for (int k = 1; k <= MonsterCount; ++k) {
    // A dissolving monster stays where it was hit.
    if (IsActive(k) && k != Game.BlastIndex) {
      Game.MonsterY[k] = static_cast<std::uint16_t>(Game.MonsterY[k] + k);
    }
  }
}

void MonstersAtBottomWait() {
  GameState& g = Game;
  for (int k = 1; k <= MonsterCount; ++k) {
    if (IsActive(k) && g.MonsterY[k] >= 190) {
      BackToTop(k);
      g.MonsterState[k] = MonsterWaiting;
    }
  }
}

void SaveUnderMonsters() {
  for (int k = 1; k <= MonsterCount; ++k) {
    if (IsActive(k)) SaveUnder(k, Game.MonsterX[k], Game.MonsterY[k]);
  }
}

void DrawMonsters() {
  for (int k = 1; k <= MonsterCount; ++k) {
    if (IsActive(k)) DrawSprite(k + 1, Game.MonsterX[k], Game.MonsterY[k]);
  }
}

void ParkWaitingMonsters() {
  if (Game.FrogState != FrogFighting) return;
  // Out of the frog's way, below the screen, for the rest of the game.
  for (int k = 1; k <= MonsterCount; ++k) {
    if (Game.MonsterY[k] == 20) Game.MonsterY[k] = 200;
  }
}

void CountHitCooldown() {
  if (Game.HitCooldown != 0) --Game.HitCooldown;
}

bool MonsterTouchesFly(int k) {
  const GameState& g = Game;
  // The left bound may go below 0 for a monster at the left edge; it must not wrap.
  const std::int32_t left = static_cast<std::int32_t>(g.MonsterX[k]) - 12;
  return g.FlyX >= left && g.FlyX <= U16(g.MonsterX[k] + 12) && g.FlyY >= U16(g.MonsterY[k] - 15) &&
         g.FlyY <= U16(g.MonsterY[k] + 15) && g.HitCooldown == 0 && k != g.BlastIndex;
}

bool SpitTouchesFly() {
  const GameState& g = Game;
  // Only a falling drop hurts; nothing is left behind once it has vanished.
  return g.SpitActive == SpitFalling && g.FlyX >= g.SpitX - 5 && g.FlyX <= g.SpitX + 18 &&
         g.FlyY >= g.SpitY - 3 && g.FlyY <= g.SpitY + 27 && g.HitCooldown == 0;
}

void HitsOnFly() {
  // A hit sets the cooldown, so every later test of the step fails: one life per step.
  for (int k = 1; k <= MonsterCount; ++k) {
    if (MonsterTouchesFly(k) || SpitTouchesFly()) HitFly();
  }
}

bool ShotReachesMonster(int k) {
  const GameState& g = Game;
  const std::int32_t left = static_cast<std::int32_t>(g.MonsterX[k]) - 12;
  return g.ShotX >= left && g.ShotX <= U16(g.MonsterX[k] + 12) && g.ShotY >= g.MonsterY[k] &&
         g.ShotY <= U16(g.MonsterY[k] + 10);
}

void ShotHitsMonster() {
  GameState& g = Game;
  if (g.FrogState == FrogFighting) return;
  for (int k = 1; k <= MonsterCount; ++k) {
    // Whether the monster is active does not matter: a waiting one at the top is hit too.
    if (ShotReachesMonster(k) && g.ShotState == ShotFlying && g.BlastState != BlastDissolving) {
      g.BlastState = BlastDissolving;
      g.BlastTimer = 5;
      g.BlastIndex = static_cast<std::int16_t>(k);
    }
  }
}

void MonsterDissolveStep() {
  GameState& g = Game;
  if (g.FrogState == FrogFighting || g.BlastState != BlastDissolving) return;
  const int b = g.BlastIndex;
  DissolveSound();
  DissolveSprite(b + 1, g.MonsterX[b], g.MonsterY[b]);
  WaitTicks(Random(2));
  NoSound();
  RestoreUnder(b, g.MonsterX[b], g.MonsterY[b]);
  --g.BlastTimer;
  if (g.BlastTimer == 0) g.BlastState = BlastFinished;
}

void MonsterDissolveEnd() {
  GameState& g = Game;
  if (g.FrogState == FrogFighting || g.BlastState != BlastFinished) return;
  const int b = g.BlastIndex;
  BackToTop(b);
  g.BlastState = BlastNone;
  g.BlastIndex = 0;
  ++g.Kills;
  ShowKills(g.Kills);
  ++g.ShotKills;
  if (g.Kills == KillsForFrog) g.FrogState = FrogEmerging;
}

}  // namespace mukha
