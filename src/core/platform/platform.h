// The operations the game logic runs on: the Screen, the display mode, the tick delay,
// random numbers, the keyboard and the speaker. They are written once here, against the
// small Host interface (host.h) that a backend implements, so every host obeys the same
// rules.
#pragma once

#include <array>
#include <cstdint>

namespace mukha {

constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 200;

// The 320x200 frame buffer, one palette index per pixel, row by row (offset y * 320 + x).
// What it holds is what is on view in graphics mode.
extern std::array<std::uint8_t, ScreenWidth * ScreenHeight> Screen;

// Which parts of the Screen were written, in tiles of 16x8 pixels (20 across, 25 down): bit
// tx of TilesWritten[ty] is set by every write to a pixel of tile (tx, ty), by PutPixel, the
// sprite blits and ClearScreen. A host that shows the Screen compares only the tiles written
// since it last looked with what it showed, and clears the bits it has taken; so code that
// writes the Screen by any other way must mark what it wrote (MarkWritten).
constexpr int TileWidth = 16, TileHeight = 8;
constexpr int TilesAcross = ScreenWidth / TileWidth, TilesDown = ScreenHeight / TileHeight;
using TileMask = std::array<std::uint32_t, TilesDown>;
constexpr std::uint32_t AllTilesOfARow = (1u << TilesAcross) - 1;
constexpr TileMask AllTiles = [] {
  TileMask all{};
  all.fill(AllTilesOfARow);
  return all;
}();
extern TileMask TilesWritten;

// Marks the tiles of pixels x0..x1, y0..y1 (inclusive, on the Screen) as written. Pixels on
// the Screen have no negative coordinates, so the tiles' numbers are unsigned quotients: shifts.
inline void MarkWritten(int x0, int y0, int x1, int y1) {
  const auto tile = [](int coordinate, unsigned size) {
    return static_cast<unsigned>(coordinate) / size;
  };
  const std::uint32_t columns = (AllTilesOfARow >> (TilesAcross - 1 - tile(x1, TileWidth))) &
                                (AllTilesOfARow << tile(x0, TileWidth));
  for (unsigned ty = tile(y0, TileHeight); ty <= tile(y1, TileHeight); ++ty)
    TilesWritten[ty] |= columns;
}

// Marks the whole Screen as written.
inline void MarkAllWritten() {
  TilesWritten = AllTiles;
}

// Writes one pixel; a position outside 0..319 x 0..199 is dropped.
inline void PutPixel(int x, int y, std::uint8_t colour) {
  if (static_cast<unsigned>(x) < ScreenWidth && static_cast<unsigned>(y) < ScreenHeight) {
    Screen[y * ScreenWidth + x] = colour;
    TilesWritten[static_cast<std::size_t>(y / TileHeight)] |= 1u << (x / TileWidth);
  }
}

// Reads one pixel; a position outside the Screen reads as 0.
inline std::uint8_t GetPixel(int x, int y) {
  if (static_cast<unsigned>(x) < ScreenWidth && static_cast<unsigned>(y) < ScreenHeight) {
    return Screen[y * ScreenWidth + x];
  }
  return 0;
}

constexpr std::uint8_t GraphicsMode = 19;  // 320x200 in 256 colours
constexpr std::uint8_t TextMode = 3;       // the 80x25 text console

// 19: the graphics display is on view and every pixel is 0. 3: the text console is on view.
void SetVideoMode(std::uint8_t mode);

// Sets all 64,000 pixels to 0.
void ClearScreen();

// Waits on the low byte of the tick counter: returns once |t - s| >= n, where s is the low
// byte at the call and t the low byte now (plain difference, not modulo 256).
void WaitTicks(std::int32_t n);

// Uniform in 0..n-1 (0 for n = 0).
std::uint16_t Random(std::uint16_t n);

// Seeds the generator from the clock, or from the next fixed seed when one was set.
void Randomize();

// True when ReadKey would return without waiting. Never waits, removes nothing.
bool KeyPressed();

// The next key code: a pending scan code, else the next keystroke's character code, else 0
// with the keystroke's scan code left pending for the next call.
std::uint8_t ReadKey();

// The key codes the screens act on, as ReadKey returns them: Enter, Esc and Space by their
// character codes, the arrows by the scan codes that come after their 0. A caller keeps the
// last code of what it drained, so the capitals H, K, M and P (72, 75, 77, 80) steer too.
constexpr std::uint8_t KeyCodeEnter = 13;
constexpr std::uint8_t KeyCodeEsc = 27;
constexpr std::uint8_t KeyCodeSpace = 32;
constexpr std::uint8_t KeyCodeUp = 72;
constexpr std::uint8_t KeyCodeLeft = 75;
constexpr std::uint8_t KeyCodeRight = 77;
constexpr std::uint8_t KeyCodeDown = 80;

// Marks the start and the end of a stretch that only shows pictures and reads no keys (the
// title), which a host may let the player run through at once: the same calls, in no time.
void SetSkippable(bool on);

// From 19 Hz up the speaker plays a square wave of that frequency; 18 Hz or less changes nothing.
void Sound(std::uint16_t hz);
void NoSound();

}  // namespace mukha
