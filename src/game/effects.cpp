// Stand-ins until the game is built.
#include "game/effects.h"

namespace mukha {

void HitFly() {}
void ToneSweep(int, int) {}
void DissolveSound() {}

}  // namespace mukha
