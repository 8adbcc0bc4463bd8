#include "sprites/sprites.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"

namespace mukha {

std::array<Sprite, SpriteCount> SpriteBank{};
std::array<Sprite, SlotCount> SaveSlot{};
std::uint8_t WingFrame = 0;

namespace {

// Numbers outside the bank are outside every caller's contract; they draw nothing.
bool ValidNumber(int n) {
  return n >= 0 && n < SpriteCount;
}

// The part of a 16x16 block at (x, y) that lies on the Screen: columns u0..u1 - 1 and rows
// v0..v1 - 1 of the block, empty when u0 >= u1 or v0 >= v1.
struct Clip {
  int u0, u1, v0, v1;

  Clip(int x, int y)
      : u0(std::clamp(-x, 0, SpriteSize)),
        u1(std::clamp(ScreenWidth - x, 0, SpriteSize)),
        v0(std::clamp(-y, 0, SpriteSize)),
        v1(std::clamp(ScreenHeight - y, 0, SpriteSize)) {}
  // Whether the block at (x, y) lies wholly on the Screen, as nearly every one does: the
  // blits test this first and take the clipped way only where it does not.
  static bool Whole(int x, int y) {
    return static_cast<unsigned>(x) <= ScreenWidth - SpriteSize &&
           static_cast<unsigned>(y) <= ScreenHeight - SpriteSize;
  }
  bool Empty() const { return u0 >= u1 || v0 >= v1; }
  // Marks the visible part of the block at (x, y) as written (it must not be empty).
  void MarkWritten(int x, int y) const {
    mukha::MarkWritten(x + u0, y + v0, x + u1 - 1, y + v1 - 1);
  }
};

// Marks the block at (x, y), wholly on the Screen, as written: two tiles across (or one, twice)
// and two or three down, three rows of tiles marked with no loop (the second and the last
// are the same row when the block spans two).
void MarkWholeBlock(int x, int y) {
  static_assert(TileWidth == SpriteSize && 2 * TileHeight == SpriteSize);
  const auto ux = static_cast<unsigned>(x), uy = static_cast<unsigned>(y);
  const std::uint32_t columns = 1u << ux / TileWidth | 1u << (ux + SpriteSize - 1) / TileWidth;
  const unsigned top = uy / TileHeight;
  TilesWritten[top] |= columns;
  TilesWritten[top + 1] |= columns;
  TilesWritten[(uy + SpriteSize - 1) / TileHeight] |= columns;
}

// Sixteen pixels of one row, as a vector the compiler keeps in one register.
using Row = std::uint8_t __attribute__((vector_size(SpriteSize)));

Row LoadRow(const std::uint8_t* p) {
  Row r;
  std::memcpy(&r, p, sizeof r);
  return r;
}

void StoreRow(std::uint8_t* p, Row r) {
  std::memcpy(p, &r, sizeof r);
}

// A block held row by row: Rows[v] is row v, byte u of it column u.
using Rows = std::array<Row, SpriteSize>;

// Turns a column-by-column bitmap into rows and back (the same exchange of u and v both
// ways): four rounds of interleaving row i with row i + 8, each of which rotates the
// eight bits (row, column) of every byte's place by one.
void Transpose(const std::uint8_t* in, std::uint8_t* out) {
  Rows a;
#pragma GCC unroll 16
  for (int i = 0; i < SpriteSize; ++i)
    a[i] = LoadRow(in + i * SpriteSize);
#pragma GCC unroll 4
  for (int round = 0; round < 4; ++round) {
    Rows b;
#pragma GCC unroll 8
    for (int i = 0; i < SpriteSize / 2; ++i) {
      b[2 * i] = __builtin_shufflevector(a[i], a[i + 8], 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21,
                                         6, 22, 7, 23);
      b[2 * i + 1] = __builtin_shufflevector(a[i], a[i + 8], 8, 24, 9, 25, 10, 26, 11, 27, 12, 28,
                                             13, 29, 14, 30, 15, 31);
    }
    a = b;
  }
#pragma GCC unroll 16
  for (int i = 0; i < SpriteSize; ++i)
    StoreRow(out + i * SpriteSize, a[i]);
}

bool AllZero(Row r) {
  std::uint64_t half[2];
  std::memcpy(half, &r, sizeof half);
  return (half[0] | half[1]) == 0;
}

bool Same(const Sprite& a, const Sprite& b) {
  Row differ{};
#pragma GCC unroll 16
  for (int i = 0; i < SpriteSize; ++i)
    differ |= LoadRow(a.data() + i * SpriteSize) ^ LoadRow(b.data() + i * SpriteSize);
  return AllZero(differ);
}

// Whether all sixteen rows of sixteen bytes from `block` on, `stride` bytes apart, hold one
// colour. Such a block reads the same row by row and column by column, so it is saved and
// put back without turning it round or keeping a row-by-row copy; and it is nearly every
// block a game saves, the black background under a sprite (98 % of the saves in the busy
// games of bench/headless_games.sh).
bool OneColour(const std::uint8_t* block, int stride) {
  const Row colour = Row{} + block[0];
  Row differ{};
#pragma GCC unroll 16
  for (int i = 0; i < SpriteSize; ++i)
    differ |= LoadRow(block + i * stride) ^ colour;
  return AllZero(differ);
}

// Row-by-row copies of the bitmaps of the bank or of the slots, each kept with the
// column-by-column bytes it was made from. The bank and the slots are plain arrays that any
// code may write (the fills, the tests), so a copy whose bitmap no longer matches those bytes
// is made again before it is used: a copy is never stale, and checking costs less than
// turning the bitmap round.
class RowCopies {
 public:
  const Rows& Of(int n, const Sprite& bitmap) {
    if (!Same(bitmap, source_[n])) {
      source_[n] = bitmap;
      Transpose(bitmap.data(), reinterpret_cast<std::uint8_t*>(rows_[n].data()));
    }
    return rows_[n];
  }
  // Copy n, to be written whole and then turned into its bitmap (Made).
  Rows& Writable(int n) { return rows_[n]; }
  // Copy n was just turned into `bitmap`.
  void Made(int n, const Sprite& bitmap) { source_[n] = bitmap; }

 private:
  // All 0 at start, as the bank and the slots are, and so are their rows.
  std::array<Sprite, SpriteCount> source_{};
  std::array<Rows, SpriteCount> rows_{};
};

RowCopies bankRows, slotRows;

std::uint8_t* ScreenAt(int x, int y) {
  return Screen.data() + y * ScreenWidth + x;
}

// Puts a whole sprite row on the Screen at `to`, keeping the Screen pixel wherever the
// sprite's is 0: one load, one blend and one store.
void BlendRow(std::uint8_t* to, Row sprite) {
  const Row under = LoadRow(to);
  StoreRow(to, sprite | (under & static_cast<Row>(sprite == 0)));
}

// Puts columns clip.u0..u1 - 1 of a sprite row on the Screen from `to` on, keeping the Screen
// pixel wherever the sprite's is 0. A clipped row goes through a copy of its visible part.
void DrawRow(std::uint8_t* to, Row sprite, const Clip& clip) {
  if (clip.u0 == 0 && clip.u1 == SpriteSize) {
    BlendRow(to, sprite);
    return;
  }
  std::uint8_t row[SpriteSize];
  StoreRow(row, sprite);
  for (int u = clip.u0; u < clip.u1; ++u) {
    if (row[u] != 0) to[u - clip.u0] = row[u];
  }
}

// Draws sprite s with its row v on Screen row y + v (upside down: y + 15 - v).
void Draw(int s, int x, int y, bool flipped) {
  if (!ValidNumber(s)) return;
  if (Clip::Whole(x, y)) {
    // The common case, a sprite wholly on the Screen: sixteen blends, no test in between.
    MarkWholeBlock(x, y);
    const Rows& rows = bankRows.Of(s, SpriteBank[s]);
    std::uint8_t* to = ScreenAt(x, y);
    const int first = flipped ? SpriteSize - 1 : 0, step = flipped ? -1 : 1;
#pragma GCC unroll 16
    for (int v = 0; v < SpriteSize; ++v)
      BlendRow(to + v * ScreenWidth, rows[first + step * v]);
    return;
  }
  const Clip clip(x, y);
  if (clip.Empty()) return;
  clip.MarkWritten(x, y);
  const Rows& rows = bankRows.Of(s, SpriteBank[s]);
  for (int v = clip.v0; v < clip.v1; ++v)
    DrawRow(ScreenAt(x + clip.u0, y + v), rows[flipped ? SpriteSize - 1 - v : v], clip);
}

}  // namespace

void DrawSprite(int s, int x, int y) {
  Draw(s, x, y, false);
}

void DrawSpriteFlipped(int s, int x, int y) {
  Draw(s, x, y, true);
}

void SaveUnder(int slot, int x, int y) {
  if (!ValidNumber(slot)) return;
  Rows& rows = slotRows.Writable(slot);
  auto* bytes = reinterpret_cast<std::uint8_t*>(rows.data());
  if (Clip::Whole(x, y)) {
    const std::uint8_t* from = ScreenAt(x, y);
    if (OneColour(from, ScreenWidth)) {
      // The row-by-row copy is left as it was: it no longer matches the slot's bytes, so it
      // is made again if it is ever needed.
      SaveSlot[slot].fill(*from);
      return;
    }
#pragma GCC unroll 16
    for (int v = 0; v < SpriteSize; ++v)
      std::memcpy(bytes + v * SpriteSize, from + v * ScreenWidth, SpriteSize);
  } else {
    const Clip clip(x, y);
    rows.fill(Row{});
    for (int v = clip.v0; v < clip.v1 && !clip.Empty(); ++v)
      std::memcpy(bytes + v * SpriteSize + clip.u0, ScreenAt(x + clip.u0, y + v),
                  static_cast<std::size_t>(clip.u1 - clip.u0));
  }
  Transpose(bytes, SaveSlot[slot].data());
  slotRows.Made(slot, SaveSlot[slot]);
}

void RestoreUnder(int slot, int x, int y) {
  if (!ValidNumber(slot)) return;
  const Sprite& saved = SaveSlot[slot];
  if (Clip::Whole(x, y)) {
    MarkWholeBlock(x, y);
    std::uint8_t* to = ScreenAt(x, y);
    if (OneColour(saved.data(), SpriteSize)) {
#pragma GCC unroll 16
      for (int v = 0; v < SpriteSize; ++v)
        std::memset(to + v * ScreenWidth, saved[0], SpriteSize);
      return;
    }
    const Rows& rows = slotRows.Of(slot, saved);
#pragma GCC unroll 16
    for (int v = 0; v < SpriteSize; ++v)
      StoreRow(to + v * ScreenWidth, rows[v]);
    return;
  }
  const Clip clip(x, y);
  if (clip.Empty()) return;
  clip.MarkWritten(x, y);
  const Rows& rows = slotRows.Of(slot, saved);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(rows.data());
  for (int v = clip.v0; v < clip.v1; ++v)
    std::memcpy(ScreenAt(x + clip.u0, y + v), bytes + v * SpriteSize + clip.u0,
                static_cast<std::size_t>(clip.u1 - clip.u0));
}

void DissolveSprite(int s, int x, int y) {
  if (!ValidNumber(s)) return;
  const Sprite& sprite = SpriteBank[s];
  const Clip clip(x, y);
  if (!clip.Empty()) clip.MarkWritten(x, y);
  // Column by column, two draws per opaque pixel: a source row, then a source column. Every
  // opaque pixel draws its two numbers, on the Screen or not, so the generator moves on alike
  // wherever the sprite is.
  for (int u = 0; u < SpriteSize; ++u) {
    const bool column = u >= clip.u0 && u < clip.u1;
    for (int v = 0; v < SpriteSize; ++v) {
      if (sprite[u * SpriteSize + v] == 0) continue;
      const int a = Random(15);
      const int b = Random(15);
      if (column && v >= clip.v0 && v < clip.v1)
        *ScreenAt(x + u, y + v) = sprite[b * SpriteSize + a];
    }
  }
}

void DrawFly(int x, int y) {
  WingFrame = WingFrame == 1 ? 0 : 1;
  DrawSprite(WingFrame, x, y);
}

void DrawFlyFlipped(int x, int y) {
  DrawSpriteFlipped(WingFrame, x, y);
}

}  // namespace mukha
