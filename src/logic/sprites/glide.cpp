/*
 * Steps a picture along one axis over a background it puts back after each tick, reaching the
 * blitter only through the GlideOps pointers.
 */
#include "sprites/glide.h"

#include "platform/platform.h"
#include "sprites/sprites.h"

namespace mukha {

const GlideOps SpriteGlide{DrawSprite, SaveUnder, RestoreUnder};

int GlideLetter(const GlideOps& ops, int picture, int slot, GlideAxis axis, int fixed, int start,
                int step, int bound) {
  auto at = [&](void (*op)(int, int, int), int number, int p) {
    if (axis == GlideAxis::X) {
      op(number, p, fixed);
    } else {
      op(number, fixed, p);
    }
  };
  int p = start;
  do {
    at(ops.draw, picture, p);
    WaitTicks(1);
    // Restore comes before save because neighbouring blocks overlap; otherwise the slot would pick
    // up parts of the letter.
    at(ops.restore, slot, p);
    at(ops.save, slot, p + step);
    // Start 0, step 4 and bound 10 come to rest at 12.
    p += step;
  } while (step > 0 ? p < bound : p > bound);
  at(ops.draw, picture, p);
  return p;
}

}  // namespace mukha
