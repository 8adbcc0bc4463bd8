// The game's 41 pictures, held as character grids: one string per row v (top to bottom),
// one character per column u (left to right), '.' transparent.
//
// Paintings name their colours in a legend of their own. Lettering (the status-bar labels,
// the digits and the big banner letters) draws only its strokes, '#', in bright red; the
// blue drop shadow one pixel left of and one below each stroke pixel is added when the bank
// is filled, wherever that place is not a stroke itself (sprites/lettering.h).
#include <array>
#include <cstdint>
#include <string_view>

#include "sprites/lettering.h"
#include "sprites/sprites.h"

namespace mukha {
namespace {

using Grid = std::array<const char*, SpriteSize>;  // rows left out are empty

struct Ink {
  char symbol;
  std::uint8_t colour;
};

struct Painting {
  int sprite;
  std::array<Ink, 12> legend;
  Grid rows;
};

using Strokes = std::array<std::string_view, SpriteSize>;  // rows left out are empty

struct Lettering {
  int sprite;
  Strokes rows;
};

// A big letter's fourteen rows as the rows of a sprite.
constexpr Strokes Rows(const BigLetter& letter) {
  Strokes rows{};
  for (std::size_t v = 0; v < letter.size(); ++v)
    rows[v] = letter[v];
  return rows;
}

constexpr char Clear = '.';

// clang-format off
constexpr Painting Paintings[] = {
    // 0: the fly from above, wings drawn in along the body. Browns B 123, A 125; cyan
    // wings 0 (180, by the body) to 5 (185, at the rim).
    {0, {{{'B', 123}, {'A', 125}, {'0', 180}, {'1', 181}, {'2', 182}, {'3', 183}, {'4', 184},
          {'5', 185}}},
     {"................",
      ".....B...B......",
      "......B.B.......",
      "......AAA.......",
      ".....BAAAB......",
      ".....3BAB3......",
      "....420A024.....",
      "...5310A0135....",
      "..54310A01345...",
      "..5431BAB1345...",
      "..5432BAB2345...",
      "...543.B.345....",
      "....54...45.....",
      "................",
      "................",
      "................"}},
    // 1: the fly, wings spread. Browns C 122, B 123, A 124; cyan 1 (181) to 5 (185).
    {1, {{{'C', 122}, {'B', 123}, {'A', 124}, {'1', 181}, {'2', 182}, {'3', 183}, {'4', 184},
          {'5', 185}}},
     {"................",
      "................",
      ".....B...B......",
      "......AAA.......",
      ".....CAAAC......",
      "..543.BAB.345...",
      ".54321BAB12345..",
      ".54321BAB12345..",
      "..5431BAB1345...",
      "...53.BAB.35....",
      "......BAB.......",
      ".......B........",
      "................",
      "................",
      "................",
      "................"}},
    // 2: monster 1, a green cone lit from the right: greens a 25, b 27, c 29, d 30; red tip
    // and blotch r 12, R 15.
    {2, {{{'a', 25}, {'b', 27}, {'c', 29}, {'d', 30}, {'r', 12}, {'R', 15}}},
     {".......R........",
      "......rRR.......",
      "......rrR.......",
      ".....abcdc......",
      ".....abcdc......",
      "....aabcddc.....",
      "....aabcddc.....",
      "....aabccdc.....",
      "...aabbcddcc....",
      "...aabbcdrRc....",
      "..aaabbcrRRRc...",
      "..aaabbcrrRcc...",
      "..aaabbccddcc...",
      ".aaaabbccdddcc..",
      "..aaabbccddcc...",
      "................"}},
    // 3: monster 2, a red ball, dark on the left: 0 (10), 2 (12) to 5 (15).
    {3, {{{'0', 10}, {'2', 12}, {'3', 13}, {'4', 14}, {'5', 15}}},
     {".....22333......",
      "...0223344444...",
      "..002233445544..",
      ".00223334555544.",
      ".00223344555544.",
      "000223344455544.",
      "000223334444444.",
      "000223333444443.",
      ".00222333344433.",
      ".00022233333333.",
      "..000222233332..",
      "...0002222222...",
      ".....00022......",
      "................",
      "................",
      "................"}},
    // 4: monster 3, a blue cube: top t 44, front f 42, side s 39 with its far edges g 41,
    // near edges E 46.
    {4, {{{'s', 39}, {'g', 41}, {'f', 42}, {'t', 44}, {'E', 46}}},
     {"....EEEEEEEEEEE.",
      "...EtttttttttEg.",
      "..EtttttttttEsg.",
      ".EtttttttttEssg.",
      "EEEEEEEEEEEsssg.",
      "EffffffffffEssg.",
      "EffffffffffEssg.",
      "EffffffffffEssg.",
      "EffffffffffEssg.",
      "EffffffffffEssg.",
      "EffffffffffEsg..",
      "EffffffffffEg...",
      "EffffffffffE....",
      "EEEEEEEEEEEE....",
      "................",
      "................"}},
    // 5: monster 4, a dagger pointing down: browns 1 (117), 3 (119), 5 (121), 7 (123);
    // greys a 57, b 58, c 59, e 61.
    {5, {{{'1', 117}, {'3', 119}, {'5', 121}, {'7', 123}, {'a', 57}, {'b', 58}, {'c', 59},
          {'e', 61}}},
     {"......7553......",
      "......7531......",
      ".......53.......",
      ".......73.......",
      "..7....53....3..",
      "..775577555531..",
      "...3553333331...",
      "......ecba......",
      "......ecba......",
      "......ecba......",
      "......ecba......",
      "......ecba......",
      "......ecba......",
      ".......cb.......",
      ".......c........",
      "................"}},
    // 6: monster 5, a flask: stopper greys 8 (58), e (61), 6 (56); neck contents o 93,
    // O 95; yellow glass y 78, Y 80, rim and shade r 120; dots 4 (54), 5 (55).
    {6, {{{'4', 54}, {'5', 55}, {'6', 56}, {'8', 58}, {'e', 61}, {'y', 78}, {'Y', 80},
          {'o', 93}, {'O', 95}, {'r', 120}}},
     {"......8ee8......",
      "......8e86......",
      ".....r8866r.....",
      "......yoOY......",
      "......yoOY......",
      "......yoOY......",
      ".....yyoOYY.....",
      "...ryyyYYYYYY...",
      "..ryyy4yYYY5YY..",
      ".ryyyyyyYYYYYYY.",
      "ryy5yyyYYY4YYYY.",
      "ryyyyyYYYYYYY5Y.",
      ".ryyy4yyYYYYYY..",
      "..rryyyyyYYYY...",
      "....rrrryyy.....",
      "................"}},
    // 9: the ammunition pickup, a pink larva standing on its head: pinks 1 (241), 2 (242),
    // 4 (244), 5 (245), 7 (247), 9 (249), b (251), d (253); eyes E 46.
    {9, {{{'1', 241}, {'2', 242}, {'4', 244}, {'5', 245}, {'7', 247}, {'9', 249}, {'b', 251},
          {'d', 253}, {'E', 46}}},
     {"................",
      "......479.......",
      ".....47bd9......",
      ".....24795......",
      ".....47bd9......",
      "....247bdb9.....",
      "....124797b.....",
      "....247bdb9.....",
      "....247bdb9.....",
      "....124797b.....",
      "....247bdb9.....",
      "....2E7bdE9.....",
      "....24579b5.....",
      ".....2457.......",
      "................",
      "................"}},
    // 10: the shot, a pink ball: 3 (243), 5 (245), 8 (248), 0 (250), d (253).
    {10, {{{'3', 243}, {'5', 245}, {'8', 248}, {'0', 250}, {'d', 253}}},
     {".588............",
      "580d8...........",
      "35808...........",
      "35585...........",
      ".335............"}},
};

constexpr Lettering Letterings[] = {
    // 7 and 8: SCORES, drawn 14 pixels apart.
    {7, {".##.##.###.##...",
         ".#..#..#.#.#.#..",
         ".##.#..#.#.##...",
         "..#.#..#.#.#.#..",
         ".##.##.###.#.#.."}},
    {8, {".##.##..........",
         ".#..#...........",
         ".##.##..........",
         ".#...#..........",
         ".##.##.........."}},
    // 11 and 12: WEAPONS, drawn 15 pixels apart; the stem of the P ends the first half, and
    // the bowl's strokes in column 0 of the second half cast their shadow onto that stem.
    {11, {".#...#.##..#..#.",
          ".#...#.#..#.#.#.",
          ".#.#.#.##.###.#.",
          ".#.#.#.#..#.#.#.",
          "..#.#..##.#.#.#."}},
    {12, {"#..###.#..#.##..",
          ".#.#.#.##.#.#...",
          "#..#.#.#.##.##..",
          "...#.#.#..#..#..",
          "...###.#..#.##.."}},
    // 15..24: the digits 0..9, leaning right.
    {15, {"................",
          "......###.......",
          ".....#...#......",
          ".....#...#......",
          "....#...#.......",
          "....#...#.......",
          ".....###........"}},
    {16, {"................",
          ".........#......",
          "........##......",
          ".......#.#......",
          "........#.......",
          "........#.......",
          "......###......."}},
    {17, {"................",
          "......###.......",
          ".....#...#......",
          "........##......",
          "......##........",
          ".....#..........",
          "....#####......."}},
    {18, {"................",
          ".....####.......",
          ".........#......",
          "......###.......",
          "........#.......",
          "....#...#.......",
          ".....###........"}},
    {19, {"................",
          "........#.......",
          ".......##.......",
          "......#.#.......",
          "....#####.......",
          ".......#........",
          ".......#........"}},
    {20, {"................",
          ".....#####......",
          ".....#..........",
          ".....####.......",
          "........#.......",
          "....#...#.......",
          ".....###........"}},
    {21, {"................",
          "......###.......",
          ".....#..........",
          ".....####.......",
          "....#...#.......",
          "....#...#.......",
          ".....###........"}},
    {22, {"................",
          ".....#####......",
          ".........#......",
          "........#.......",
          ".......#........",
          "......#.........",
          "......#........."}},
    {23, {"................",
          "......###.......",
          ".....#...#......",
          "......###.......",
          "....#...#.......",
          "....#...#.......",
          ".....###........"}},
    {24, {"................",
          "......###.......",
          ".....#...#......",
          ".....#...#......",
          ".....####.......",
          "........#.......",
          ".....###........"}},
    // 25: LIVES.
    {25, {"................",
          ".#..#.#.#.##.##.",
          ".#..#.#.#.#..#..",
          ".#..#.#.#.##.##.",
          ".#..#.#.#.#...#.",
          ".##.#..#..##.##."}},
    // 27..37: the banner letters G A M E O V R T H N D.
    {27, Rows(BigLetterG)},
    {28, Rows(BigLetterA)},
    {29, Rows(BigLetterM)},
    {30, Rows(BigLetterE)},
    {31, Rows(BigLetterO)},
    {32, Rows(BigLetterV)},
    {33, Rows(BigLetterR)},
    {34, Rows(BigLetterT)},
    {35, Rows(BigLetterH)},
    {36, Rows(BigLetterN)},
    {37, Rows(BigLetterD)},
};
// clang-format on

constexpr bool IsKey(const Painting& p, char c) {
  for (const Ink& ink : p.legend)
    if (ink.colour != 0 && ink.symbol == c) return true;
  return false;
}

constexpr std::uint8_t ColourOf(const Painting& p, char c) {
  for (const Ink& ink : p.legend)
    if (ink.colour != 0 && ink.symbol == c) return ink.colour;
  return 0;
}

// Every row is 16 characters of the picture's own alphabet.
constexpr bool WellFormed() {
  for (const Painting& p : Paintings) {
    for (const char* row : p.rows) {
      if (row == nullptr) continue;
      if (std::string_view(row).size() != SpriteSize) return false;
      for (char c : std::string_view(row))
        if (c != Clear && !IsKey(p, c)) return false;
    }
  }
  for (const Lettering& l : Letterings) {
    if (!StrokesWellFormed(l.rows)) return false;
  }
  return true;
}
static_assert(WellFormed(), "a picture row is not 16 characters of its legend");

}  // namespace

void LoadSprites() {
  for (const Painting& p : Paintings) {
    Sprite& sprite = SpriteBank[p.sprite];
    for (int v = 0; v < SpriteSize; ++v) {
      if (p.rows[v] == nullptr) continue;
      for (int u = 0; u < SpriteSize; ++u) {
        const std::uint8_t colour = ColourOf(p, p.rows[v][u]);
        if (colour != 0) sprite[u * SpriteSize + v] = colour;
      }
    }
  }
  for (const Lettering& l : Letterings)
    FillLettering(l.rows, SpriteBank[l.sprite]);
}

}  // namespace mukha
