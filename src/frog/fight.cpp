// Stand-ins until the frog fight is built.
#include "frog/fight.h"

namespace mukha {

void FrogSpitAndErase() {}
void FrogSpitFallAndDraw() {}
void FrogEmerge() {}
void FrogShotHit() {}
void FrogDissolveStep() {}
void FrogDissolveEnd() {}

}  // namespace mukha
