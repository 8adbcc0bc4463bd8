// Lettering: letters and figures drawn as strokes in bright red (15) with a blue drop shadow
// (46) exactly one pixel left of and one below each stroke pixel, wherever that place is not
// a stroke itself. The strokes are held as character grids, one string per row v from the
// top and one character per column u, '#' a stroke and '.' clear; the shadow is derived
// from them when a bitmap is filled, so it can never stray from the rule. No stroke stands in
// column 0 or in row 15, where its shadow would fall outside the picture; the one exception is
// the second half of the label WEAPONS, whose column-0 strokes cast their shadow onto the
// first half drawn beside it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace mukha {

constexpr std::uint8_t LetteringStroke = 15;
constexpr std::uint8_t LetteringShadow = 46;

// A 16x16 bitmap stored column by column: byte u * 16 + v is column u, row v.
using LetteringBitmap = std::array<std::uint8_t, 16 * 16>;

// Every row is empty or 16 characters of '#' and '.', and there are at most 16 rows.
constexpr bool StrokesWellFormed(std::span<const std::string_view> rows) {
  if (rows.size() > 16) return false;
  for (const std::string_view& row : rows) {
    if (!row.empty() && row.size() != 16) return false;
    for (char c : row)
      if (c != '#' && c != '.') return false;
  }
  return true;
}

// Writes the strokes and their shadow into `bitmap`. Only those pixels are written, so the
// rest keeps what it holds.
void FillLettering(std::span<const std::string_view> rows, LetteringBitmap& bitmap);

// The big serif capitals, fourteen rows high: the end banners spell GAME OVER and THE END
// with them, and the title borrows those it shares with its own letters.
using BigLetter = std::array<std::string_view, 14>;

// clang-format off
inline constexpr BigLetter BigLetterA = {
    ".......##.......",
    "......###.......",
    "......####......",
    ".....#.###......",
    ".....#.####.....",
    "....#...###.....",
    "....#...####....",
    "....#....###....",
    "...##########...",
    "...#......###...",
    "..#........###..",
    "..#........###..",
    "..#........###..",
    ".####....######."};

inline constexpr BigLetter BigLetterD = {
    ".##########.....",
    "..###.....###...",
    "..###......###..",
    "..###.......###.",
    "..###.......###.",
    "..###.......###.",
    "..###.......###.",
    "..###.......###.",
    "..###.......###.",
    "..###.......###.",
    "..###.......###.",
    "..###......###..",
    "..###.....###...",
    ".##########....."};

inline constexpr BigLetter BigLetterE = {
    ".############...",
    "..###.....###...",
    "..###......##...",
    "..###.......#...",
    "..###....#......",
    "..###....#......",
    "..#########.....",
    "..#########.....",
    "..###....#......",
    "..###....#......",
    "..###........#..",
    "..###.......##..",
    ".#############..",
    ".#############.."};

inline constexpr BigLetter BigLetterG = {
    ".....######.....",
    "...###....####..",
    "..###.......##..",
    ".###.........#..",
    ".###............",
    ".###............",
    ".###............",
    ".###.....#####..",
    ".###.......###..",
    ".###.......###..",
    "..###......###..",
    "..###......###..",
    "...###....###...",
    ".....######....."};

inline constexpr BigLetter BigLetterH = {
    ".#####....#####.",
    "..###......###..",
    "..###......###..",
    "..###......###..",
    "..###......###..",
    "..###......###..",
    "..############..",
    "..############..",
    "..###......###..",
    "..###......###..",
    "..###......###..",
    "..###......###..",
    "..###......###..",
    ".#####....#####."};

inline constexpr BigLetter BigLetterM = {
    ".####.....####..",
    "..###.....###...",
    "..####...####...",
    "..####...####...",
    "..##.##.##.##...",
    "..##.##.##.##...",
    "..##.##.##.##...",
    "..##..###..##...",
    "..##..###..##...",
    "..##..###..##...",
    "..##...#...##...",
    "..##...#...##...",
    "..##.......##...",
    ".####.....####.."};

inline constexpr BigLetter BigLetterN = {
    ".####.....#####.",
    "..###.......#...",
    "..####......#...",
    "..#.###.....#...",
    "..#..###....#...",
    "..#..###....#...",
    "..#...###...#...",
    "..#....###..#...",
    "..#....###..#...",
    "..#.....###.#...",
    "..#......####...",
    "..#.......###...",
    "..#.......###...",
    ".###.......##..."};

inline constexpr BigLetter BigLetterO = {
    ".....#####......",
    "...###...###....",
    "..###.....###...",
    ".###.......###..",
    ".###.......###..",
    ".###.......###..",
    ".###.......###..",
    ".###.......###..",
    ".###.......###..",
    ".###.......###..",
    ".###.......###..",
    "..###.....###...",
    "...###...###....",
    ".....#####......"};

inline constexpr BigLetter BigLetterR = {
    ".#########......",
    "..###....###....",
    "..###.....###...",
    "..###.....###...",
    "..###.....###...",
    "..###....###....",
    "..########......",
    "..###..###......",
    "..###...###.....",
    "..###....###....",
    "..###....###....",
    "..###.....###...",
    "..###.....###...",
    ".#####....####.."};

inline constexpr BigLetter BigLetterT = {
    ".##############.",
    ".##...####...##.",
    ".#....####....#.",
    "......####......",
    "......####......",
    "......####......",
    "......####......",
    "......####......",
    "......####......",
    "......####......",
    "......####......",
    "......####......",
    "......####......",
    "....########...."};

inline constexpr BigLetter BigLetterV = {
    ".#####....#####.",
    "..###......##...",
    "..###......#....",
    "...###.....#....",
    "...###....#.....",
    "....###...#.....",
    "....###...#.....",
    ".....###.#......",
    ".....###.#......",
    "......####......",
    "......###.......",
    "......###.......",
    ".......##.......",
    ".......#........"};
// clang-format on

static_assert(StrokesWellFormed(BigLetterA) && StrokesWellFormed(BigLetterD) &&
                  StrokesWellFormed(BigLetterE) && StrokesWellFormed(BigLetterG) &&
                  StrokesWellFormed(BigLetterH) && StrokesWellFormed(BigLetterM) &&
                  StrokesWellFormed(BigLetterN) && StrokesWellFormed(BigLetterO) &&
                  StrokesWellFormed(BigLetterR) && StrokesWellFormed(BigLetterT) &&
                  StrokesWellFormed(BigLetterV),
              "a big letter row is not 16 strokes or clear pixels");

}  // namespace mukha
