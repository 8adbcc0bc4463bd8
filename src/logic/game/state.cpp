#include "game/state.h"

#include "frog/frog.h"
#include "game/pickups.h"
#include "game/practice.h"
#include "platform/platform.h"
#include "sprites/sprites.h"

namespace mukha {

GameState Game{};

void ResetGame() {
  GameState& g = Game;
  for (int k = 1; k <= MonsterCount; ++k)
    g.MonsterX[k] = Random(305);
  g.FlyX = 145;
  g.FlyY = 195;
  g.HitCooldown = 0;
  g.Lives = 3;
  g.LifeDropY = 25;
  g.LifeDropState = DropWaiting;
  g.AmmoDropY = 25;
  g.AmmoDropState = DropWaiting;
  g.LifeDropX = static_cast<std::int16_t>(Random(305));
  g.AmmoDropX = static_cast<std::int16_t>(Random(305));
  for (int k = 1; k <= MonsterCount; ++k)
    g.MonsterY[k] = 20;
  g.Kills = PracticeStartKills;  // 0 unless the practice aid --start-kills is given
  g.Ammo = 10;
  g.ShotX = 0;
  g.ShotY = 0;
  g.BlastState = BlastNone;
  g.BlastIndex = 0;
  g.BlastTimer = 0;
  g.ShotState = ShotNone;
  g.LastKey = 0;
  // The screen is black now, so these slots hold exactly what lies under each object.
  for (int slot = 0; slot <= ShotSlot; ++slot)
    SaveSlot[slot].fill(0);
  // And the frog's: its first erases, under it as it finishes emerging and then over the
  // emerged frog, paint black in every game, not what lay under an earlier game's frog.
  FrogSave.fill(0);
  g.FrogX = 130;
  g.FrogY = 20;
  g.SpitRoll = 0;
  g.SpitActive = SpitNone;
  g.SpitX = 0;
  g.SpitY = 0;
  g.FrogState = FrogAway;
  g.FrogHits = 0;
}

namespace {

// Adds a fresh draw of Random(n) to a signed 16-bit coordinate, or takes one away.
void Add(std::int16_t& c, std::uint16_t n) {
  c = static_cast<std::int16_t>(c + Random(n));
}
void Take(std::int16_t& c, std::uint16_t n) {
  c = static_cast<std::int16_t>(c - Random(n));
}

}  // namespace

void DriftFly() {
  GameState& g = Game;
  if (g.FlyX < 300) Add(g.FlyX, 3);
  if (g.FlyX > 5) Take(g.FlyX, 3);
  if (g.FlyY > 100) Take(g.FlyY, 3);
  if (g.FlyY < 180) Add(g.FlyY, 3);
}

void DriftFrog() {
  GameState& g = Game;
  if (g.FrogX < 300) Add(g.FrogX, 5);
  if (g.FrogX > 5) Take(g.FrogX, 5);
  if (g.FrogY > 20) Take(g.FrogY, 3);
  if (g.FrogY < 100) Add(g.FrogY, 3);
}

void DriftLifeDrop() {
  GameState& g = Game;
  if (g.LifeDropX < 300) Add(g.LifeDropX, 3);
  if (g.LifeDropX > 5) Take(g.LifeDropX, 3);
  // No bound on y: a waiting extra life may wander off the screen either way.
  Take(g.LifeDropY, 3);
  Add(g.LifeDropY, 3);
}

}  // namespace mukha
