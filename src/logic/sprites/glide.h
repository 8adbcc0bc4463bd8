// A letter gliding over a saved background, 4 pixels per tick: the movement of the title
// letters and of the end-banner letters. Each step draws the letter, waits a tick, puts the
// background back, saves the block at the next position and moves on; the letter rests at
// the first position at or past the bound and stays drawn there.
#pragma once

namespace mukha {

enum class GlideAxis { X, Y };

// How one kind of letter is drawn, saved under and restored.
struct GlideOps {
  void (*draw)(int picture, int x, int y);
  void (*save)(int slot, int x, int y);
  void (*restore)(int slot, int x, int y);
};

// Moves `picture` along `axis` (the other coordinate held at `fixed`) from `start` in steps
// of `step` (+4 or -4) while short of `bound`, using save slot `slot`. Nothing is saved
// before the first step, so the first restore paints what the slot held before: a caller
// whose slot may hold a block of somewhere else saves the block at `start` first, as the end
// banners do. Returns the resting position.
int GlideLetter(const GlideOps& ops, int picture, int slot, GlideAxis axis, int fixed, int start,
                int step, int bound);

// The blitter's own sprites and save slots (sprites/sprites.h) as GlideOps.
extern const GlideOps SpriteGlide;

}  // namespace mukha
