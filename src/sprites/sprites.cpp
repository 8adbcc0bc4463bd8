/*
 * Draws square sprites from a shared bank through PutPixel and keeps copies of the background in
 * save slots. To move a picture, call SaveUnder before drawing, then RestoreUnder with the same
 * slot and position to erase it. Pixels are stored column by column, u * SpriteSize + v, and
 * colour 0 is transparent when drawing.
 */
#include "sprites/sprites.h"

#include "platform/platform.h"

namespace mukha {

std::array<Sprite, SpriteCount> SpriteBank{};
std::array<Sprite, SlotCount> SaveSlot{};
// Bank number of the fly picture in use, 0 or 1.
std::uint8_t WingFrame = 0;

namespace {

// Numbers outside the bank are outside every caller's contract; they draw nothing.
bool ValidNumber(int n) {
  return n >= 0 && n < SpriteCount;
}

}  // namespace

void DrawSprite(int s, int x, int y) {
  if (!ValidNumber(s)) return;
  const Sprite& sprite = SpriteBank[s];
  for (int v = 0; v < SpriteSize; ++v) {
    for (int u = 0; u < SpriteSize; ++u) {
      const std::uint8_t p = sprite[u * SpriteSize + v];
      if (p != 0) PutPixel(x + u, y + v, p);
    }
  }
}

void DrawSpriteFlipped(int s, int x, int y) {
  if (!ValidNumber(s)) return;
  const Sprite& sprite = SpriteBank[s];
  for (int v = 0; v < SpriteSize; ++v) {
    for (int u = 0; u < SpriteSize; ++u) {
      const std::uint8_t p = sprite[u * SpriteSize + v];
      // Row 0 lands on the bottom line, y + SpriteSize - 1, and the last row on y.
      if (p != 0) PutPixel(x + u, y + SpriteSize - 1 - v, p);
    }
  }
}

void SaveUnder(int slot, int x, int y) {
  if (!ValidNumber(slot)) return;
  Sprite& saved = SaveSlot[slot];
  for (int v = 0; v < SpriteSize; ++v) {
    for (int u = 0; u < SpriteSize; ++u)
      saved[u * SpriteSize + v] = GetPixel(x + u, y + v);
  }
}

void RestoreUnder(int slot, int x, int y) {
  if (!ValidNumber(slot)) return;
  const Sprite& saved = SaveSlot[slot];
  for (int v = 0; v < SpriteSize; ++v) {
    // Colour 0 is written too, since the background may contain it.
    for (int u = 0; u < SpriteSize; ++u)
      PutPixel(x + u, y + v, saved[u * SpriteSize + v]);
  }
}

void DissolveSprite(int s, int x, int y) {
  if (!ValidNumber(s)) return;
  const Sprite& sprite = SpriteBank[s];
  // Column by column, two draws per opaque pixel: a source row, then a source column.
  for (int u = 0; u < SpriteSize; ++u) {
    for (int v = 0; v < SpriteSize; ++v) {
      if (sprite[u * SpriteSize + v] == 0) continue;
      const int a = Random(15);
      const int b = Random(15);
      // The copied pixel may itself be 0 and is still painted.
      PutPixel(x + u, y + v, sprite[b * SpriteSize + a]);
    }
  }
}

void DrawFly(int x, int y) {
  // Switches before drawing, so the first call shows picture 1.
  WingFrame = WingFrame == 1 ? 0 : 1;
  DrawSprite(WingFrame, x, y);
}

void DrawFlyFlipped(int x, int y) {
  // Leaves WingFrame alone, keeping the frame of the last DrawFly.
  DrawSpriteFlipped(WingFrame, x, y);
}

}  // namespace mukha
