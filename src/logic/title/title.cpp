#include "title/title.h"

#include <string_view>

#include "platform/platform.h"
#include "sprites/lettering.h"

namespace mukha {

std::array<TitleBitmap, TitleLetterCount> TitleLetter{};
std::array<TitleBitmap, TitleLetterCount> TitleSaveSlot{};

namespace {

// The letters as their strokes only (sprites/lettering.h): those the title shares with the
// end banners are the banners' own big letters, and I, S, Z and ! are drawn in the same hand.
// Column 15 stays clear in every letter, and the shadow derived from the strokes reaches
// row 14 at most.
// clang-format off
constexpr BigLetter LetterI = {
    "....#######.....",
    "......###.......",
    "......###.......",
    "......###.......",
    "......###.......",
    "......###.......",
    "......###.......",
    "......###.......",
    "......###.......",
    "......###.......",
    "......###.......",
    "......###.......",
    "......###.......",
    "....#######....."};

constexpr BigLetter LetterS = {
    ".....#####.#....",
    "...###...####...",
    "..###......##...",
    "..###.......#...",
    "..####..........",
    "...######.......",
    ".....######.....",
    ".......######...",
    "..........####..",
    "...........###..",
    "..#........###..",
    "..##......###...",
    "..####...###....",
    "..#.######......"};

constexpr BigLetter LetterZ = {
    "..############..",
    "..##.......###..",
    "..#.......###...",
    ".........###....",
    "........###.....",
    ".......###......",
    "......###.......",
    ".....###........",
    "....###.........",
    "...###..........",
    "..###........#..",
    ".###........##..",
    ".#############..",
    ".#############.."};

constexpr BigLetter Exclamation = {
    "......###.......",
    ".....#####......",
    ".....#####......",
    ".....#####......",
    ".....#####......",
    "......###.......",
    "......###.......",
    "......###.......",
    ".......#........",
    ".......#........",
    "................",
    "......###.......",
    ".....#####......",
    "......###......."};
// clang-format on

// Letters 0 to 10: D I S A T E R Z O N !
constexpr std::array<BigLetter, TitleLetterCount> Letters = {
    BigLetterD, LetterI, LetterS,    BigLetterA, BigLetterT,  BigLetterE,
    BigLetterR, LetterZ, BigLetterO, BigLetterN, Exclamation,
};

constexpr bool LettersWellFormed() {
  for (const BigLetter& letter : Letters) {
    if (!StrokesWellFormed(letter)) return false;
    for (const std::string_view& row : letter)
      if (row.size() != TitleLetterSize || row.back() != '.') return false;
  }
  return true;
}
static_assert(LettersWellFormed(), "a title letter row is not 16 strokes or clear pixels");

void CopyBlock(const TitleBitmap& from, int x, int y) {
  for (int u = 0; u < TitleLetterSize; ++u) {
    for (int v = 0; v < TitleLetterSize; ++v)
      PutPixel(x + u, y + v, from[u * TitleLetterSize + v]);
  }
}

const GlideOps TitleGlideOps{DrawTitleLetter, SaveUnderLetter, RestoreUnderLetter};

}  // namespace

void LoadTitleLetters() {
  for (int k = 0; k < TitleLetterCount; ++k)
    FillLettering(Letters[k], TitleLetter[k]);
}

void DrawTitleLetter(int k, int x, int y) {
  if (k < 0 || k >= TitleLetterCount) return;
  for (int u = 0; u < TitleLetterSize; ++u) {
    for (int v = 0; v < TitleLetterSize; ++v) {
      const std::uint8_t p = TitleLetter[k][u * TitleLetterSize + v];
      if (p != 0) PutPixel(x + u, y + v, p);
    }
  }
}

void SaveUnderLetter(int k, int x, int y) {
  if (k < 0 || k >= TitleLetterCount) return;
  for (int u = 0; u < TitleLetterSize; ++u) {
    for (int v = 0; v < TitleLetterSize; ++v)
      TitleSaveSlot[k][u * TitleLetterSize + v] = GetPixel(x + u, y + v);
  }
}

void RestoreUnderLetter(int k, int x, int y) {
  if (k < 0 || k >= TitleLetterCount) return;
  CopyBlock(TitleSaveSlot[k], x, y);
}

int GlideLetter(int k, GlideAxis axis, int fixed, int p0, int s, int b) {
  return GlideLetter(TitleGlideOps, k, k, axis, fixed, p0, s, b);
}

std::array<TitleGlide, 13> SlideInGlides(int B, int Y) {
  constexpr GlideAxis X = GlideAxis::X, Down = GlideAxis::Y;
  const int Y2 = Y + 25;
  // Letters from the left start at B, those from the right at x 300 whatever B is, and those
  // from the top at y 0 - but for letter 8, which starts at 1 to land level with row 2.
  return {{
      {0, X, Y, B, 4, B + 20},
      {1, Down, B + 40, 0, 4, Y},
      {2, X, Y, B, 4, B + 60},
      {3, Down, B + 80, 0, 4, Y},
      {2, X, Y, B, 4, B + 100},
      {4, Down, B + 120, 0, 4, Y},
      {5, X, Y, 300, -4, B + 140},
      {6, Down, B + 160, 0, 4, Y},
      {7, X, Y2, B, 4, B + 60},
      {8, Down, B + 80, 1, 4, Y2},
      {9, X, Y2, B, 4, B + 100},
      {5, X, Y2, 300, -4, B + 120},
      {10, Down, B + 88, 0, 4, Y + 45},
  }};
}

void SlideInTitle(int B, int Y) {
  for (const TitleGlide& g : SlideInGlides(B, Y))
    GlideLetter(g.letter, g.axis, g.fixed, g.start, g.step, g.bound);
}

void RedrawTitle(int B, int Y) {
  constexpr int Row1[] = {0, 1, 2, 3, 2, 4, 5, 6};
  constexpr int Row2[] = {7, 8, 9, 5};
  for (int i = 0; i < 8; ++i)
    DrawTitleLetter(Row1[i], B + 20 + 20 * i, Y);
  for (int i = 0; i < 4; ++i)
    DrawTitleLetter(Row2[i], B + 60 + 20 * i, Y + 25);
  const TitleGlide last = SlideInGlides(B, Y).back();
  GlideLetter(last.letter, last.axis, last.fixed, last.start, last.step, last.bound);
}

void ShowTitle(bool atOnce) {
  // The title reads no keys, so a host may let the player skip to its end.
  SetSkippable(true);
  ClearScreen();
  LoadTitleLetters();
  if (atOnce) {
    RedrawTitle(50, 40);
  } else {
    SlideInTitle(50, 40);
  }
  SetSkippable(false);
}

}  // namespace mukha
