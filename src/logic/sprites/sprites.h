// The 16x16 sprite bank, the background save slots and the blitter. Every bitmap is stored
// column by column: byte u * 16 + v is column u, row v.
#pragma once

#include <array>
#include <cstdint>

namespace mukha {

constexpr int SpriteSize = 16;
constexpr int SpriteCount = 41;
constexpr int SlotCount = 41;

using Sprite = std::array<std::uint8_t, SpriteSize * SpriteSize>;

// The pictures, filled once by LoadSprites and fixed from then on.
extern std::array<Sprite, SpriteCount> SpriteBank;
// Backgrounds saved under moving objects; slot numbers are fixed per object.
extern std::array<Sprite, SlotCount> SaveSlot;
// Sprite number (0 or 1) of the fly's current wing frame, shared by every fly drawn.
extern std::uint8_t WingFrame;

// Fills the bank with the game's pictures. Writes only non-zero pixels, so calling it again
// changes nothing.
void LoadSprites();

// Draws sprite s with its top-left pixel at (x, y), skipping colour 0.
void DrawSprite(int s, int x, int y);
// Draws sprite s upside down in the same block: its row 0 lands on row y + 15.
void DrawSpriteFlipped(int s, int x, int y);
// Copies the 16x16 Screen block at (x, y) into the slot (0 for pixels off the Screen).
void SaveUnder(int slot, int x, int y);
// Copies the slot onto the Screen block at (x, y), every byte, colour 0 included.
void RestoreUnder(int slot, int x, int y);
// Fills the opaque pixels of sprite s at (x, y) with pixels picked at random from the sprite
// (rows and columns 0..14), black included.
void DissolveSprite(int s, int x, int y);
// Flips WingFrame, then draws that frame at (x, y).
void DrawFly(int x, int y);
// Draws the current wing frame upside down at (x, y); WingFrame stays.
void DrawFlyFlipped(int x, int y);

}  // namespace mukha
