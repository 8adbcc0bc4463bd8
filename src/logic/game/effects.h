// What a hit on the fly does, and the sounds the game's sub-steps share.
#pragma once

#include <cstdint>

namespace mukha {

// A hit on the fly: a life lost, the cooldown, the falling tone sweep.
void HitFly();

// One short tone for each value from `from` to `to`, both included, counting up or down.
void ToneSweep(int from, int to);

// One tone of a dissolve step: Random(10) * (BlastTimer + 20) Hz, as an unsigned 16-bit value.
void DissolveSound();

}  // namespace mukha
