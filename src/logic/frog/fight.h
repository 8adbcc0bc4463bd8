// The frog's sub-steps of the game tick. The game tick calls each at its place in the step,
// every step; each one tests the frog state it belongs to and does nothing otherwise.
#pragma once

namespace mukha {

void FrogSpitAndErase();     // 2: roll and launch a spit; erase the frog and the falling spit
void FrogSpitFallAndDraw();  // 20: move and draw the spit; drift, save and draw the frog
void FrogEmerge();           // 21: draw the next emerging step; at the last, start the fight
void FrogShotHit();          // 25: the shot hits the frog
void FrogDissolveStep();     // 26: one dissolve step of the frog
void FrogDissolveEnd();      // 27: end of the frog's dissolve, a hit counted

}  // namespace mukha
