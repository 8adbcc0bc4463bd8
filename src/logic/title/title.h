// The title screen: DISASTER / ZONE / ! in eleven big letters. At start-up the letters glide
// in one after another from the left, the top and the right; afterwards the title is drawn
// at once and only the last letter falls in. It reads no keys: what is typed meanwhile waits
// for the menu.
#pragma once

#include <array>
#include <cstdint>

#include "sprites/glide.h"

namespace mukha {

constexpr int TitleLetterCount = 11;
constexpr int TitleLetterSize = 16;

// A 16x16 letter or the block under it, stored column by column: byte u * 16 + v.
using TitleBitmap = std::array<std::uint8_t, TitleLetterSize * TitleLetterSize>;

// The letters D I S A T E R Z O N !, in strokes of 15 with a drop shadow of 46 one pixel
// left of and below them. Filled by LoadTitleLetters; the word DISASTER uses letter 2 twice
// and letter 5 stands in both rows.
extern std::array<TitleBitmap, TitleLetterCount> TitleLetter;
// One background buffer per letter number; a letter that stands twice uses its one buffer
// for both of its glides.
extern std::array<TitleBitmap, TitleLetterCount> TitleSaveSlot;

// Clears the Screen, fills the letters and shows the title: slid in when atOnce is false,
// drawn at once with the last letter falling in when it is true.
void ShowTitle(bool atOnce);

// Fills the eleven letters; writes only their non-zero pixels.
void LoadTitleLetters();

// Draws letter k at (x, y), skipping colour 0.
void DrawTitleLetter(int k, int x, int y);
// Copies the 16x16 Screen block at (x, y) into TitleSaveSlot k.
void SaveUnderLetter(int k, int x, int y);
// Copies TitleSaveSlot k onto the Screen at (x, y), colour 0 included.
void RestoreUnderLetter(int k, int x, int y);

// Moves letter k along `axis`, the other coordinate held at `fixed`, from p0 in steps of s
// (+4 or -4) while short of the bound b, one step per tick; returns where it rests.
int GlideLetter(int k, GlideAxis axis, int fixed, int p0, int s, int b);

// The thirteen glides of the start-up title, 224 ticks in all, with B the base x and Y the
// first row's y.
void SlideInTitle(int B, int Y);
// The first twelve letters at once, then the last one falls in (22 ticks).
void RedrawTitle(int B, int Y);

// One glide of the slide-in, in the order they run.
struct TitleGlide {
  int letter;
  GlideAxis axis;
  int fixed, start, step, bound;
};
// The slide-in's glides for base x B and first-row y Y.
std::array<TitleGlide, 13> SlideInGlides(int B, int Y);

}  // namespace mukha
