#include "game/effects.h"

#include "game/state.h"
#include "game/status_bar.h"
#include "platform/platform.h"

namespace mukha {

void HitFly() {
  GameState& g = Game;
  ToneSweep(150, 140);
  g.HitCooldown = 25;
  --g.Lives;
  ShowLives(g.Lives);
  // During the frog fight a lost life takes back one hit on the frog (modulo 256).
  if (g.FrogState == FrogFighting) --g.FrogHits;
}

void ToneSweep(int from, int to) {
  const int step = from <= to ? 1 : -1;
  for (int v = from;; v += step) {
    // Two thirds of v, rounded to the nearest whole hertz.
    Sound(static_cast<std::uint16_t>((4 * v + 3) / 6));
    WaitTicks(Random(2));
    NoSound();
    if (v == to) break;
  }
}

void DissolveSound() {
  Sound(static_cast<std::uint16_t>(Random(10) * (Game.BlastTimer + 20)));
}

}  // namespace mukha
