#include "platform/picture/scaler.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/platform.h"

namespace mukha {

namespace {

// The picture's height on the monitor for a width of 320: 240 for the 4:3 of a VGA monitor
// (each pixel 1.2 times as tall as wide), 200 for square pixels.
int DisplayHeight(AspectMode aspect) {
  return aspect == AspectMode::FourThree ? 240 : 200;
}

// Where the 16 pixels at a and b differ: the first and last of them that do, or nothing.
// Two word compares, inlined, where a call to memcmp per tile would cost more than the
// compare.
std::optional<std::pair<int, int>> TileRowChange(const std::uint8_t* a, const std::uint8_t* b) {
  static_assert(TileWidth == 16);
  std::uint64_t a0, a1, b0, b1;
  std::memcpy(&a0, a, 8);
  std::memcpy(&a1, a + 8, 8);
  std::memcpy(&b0, b, 8);
  std::memcpy(&b1, b + 8, 8);
  const std::uint64_t d0 = a0 ^ b0, d1 = a1 ^ b1;
  if ((d0 | d1) == 0) return std::nullopt;
  // The byte of a word that comes first in memory is its lowest on a little-endian machine.
  const auto firstByte = [](std::uint64_t d) {
    return (std::endian::native == std::endian::little ? std::countr_zero(d)
                                                       : std::countl_zero(d)) /
           8;
  };
  const auto lastByte = [](std::uint64_t d) {
    return 7 - (std::endian::native == std::endian::little ? std::countl_zero(d)
                                                           : std::countr_zero(d)) /
                   8;
  };
  return std::pair{d0 ? firstByte(d0) : 8 + firstByte(d1), d1 ? 8 + lastByte(d1) : lastByte(d0)};
}

Rect FitProportion(int windowWidth, int windowHeight, int w, int h) {
  Rect r;
  if (static_cast<long>(windowWidth) * h <= static_cast<long>(windowHeight) * w) {
    r.w = windowWidth;
    r.h = static_cast<int>((static_cast<long>(windowWidth) * h + w / 2) / w);
  } else {
    r.h = windowHeight;
    r.w = static_cast<int>((static_cast<long>(windowHeight) * w + h / 2) / h);
  }
  r.w = std::clamp(r.w, 0, windowWidth);
  r.h = std::clamp(r.h, 0, windowHeight);
  return r;
}

}  // namespace

Layout ComputeLayout(int windowWidth, int windowHeight, AspectMode aspect, bool integerOnly) {
  windowWidth = std::max(windowWidth, 0);
  windowHeight = std::max(windowHeight, 0);
  Layout layout;
  Rect& p = layout.picture;
  if (integerOnly && windowWidth >= ScreenWidth && windowHeight >= ScreenHeight) {
    int kx = 1, ky = 1;
    const int maxX = windowWidth / ScreenWidth, maxY = windowHeight / ScreenHeight;
    if (aspect == AspectMode::Square) {
      kx = ky = std::min(maxX, maxY);
    } else {
      ky = maxY;
      double bestError = 1e9;
      for (int k = 1; k <= maxX; ++k) {
        const double error = std::fabs(static_cast<double>(ky) / k - 1.2);
        if (error <= bestError + 1e-9) {
          bestError = error;
          kx = k;
        }
      }
    }
    p.w = ScreenWidth * kx;
    p.h = ScreenHeight * ky;
  } else {
    // Also the fallback for a window too small for whole factors.
    p = FitProportion(windowWidth, windowHeight, ScreenWidth, DisplayHeight(aspect));
  }
  p.x = (windowWidth - p.w) / 2;
  p.y = (windowHeight - p.h) / 2;
  layout.factorX = std::max(1, p.w / ScreenWidth);
  layout.factorY = std::max(1, p.h / ScreenHeight);
  return layout;
}

Rect StartWindowSize(int scale, AspectMode aspect) {
  return {0, 0, ScreenWidth * scale, DisplayHeight(aspect) * scale};
}

Rect MinimumWindowSize(AspectMode aspect) {
  return {0, 0, ScreenWidth, DisplayHeight(aspect)};
}

std::vector<Tap> BuildAxisMap(int sourceLength, int targetLength) {
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(targetLength, 0)));
  if (sourceLength <= 0) return {};
  const long s = sourceLength, t = targetLength;
  for (long i = 0; i < t; ++i) {
    Tap& tap = taps[static_cast<std::size_t>(i)];
    if (t < s) {
      tap.source = static_cast<std::uint16_t>(std::min((2 * i + 1) * s / (2 * t), s - 1));
      continue;
    }
    // Output pixel i covers [i * s / t, (i + 1) * s / t) of the source; in units of 1/t.
    const long start = i * s, end = start + s;
    const long a = start / t, boundary = (a + 1) * t;
    tap.source = static_cast<std::uint16_t>(a);
    if (end <= boundary) continue;
    const long weight = ((boundary - start) * 256 + s / 2) / s;
    if (weight <= 0) {
      tap.source = static_cast<std::uint16_t>(a + 1);
    } else if (weight < 256) {
      tap.weight = static_cast<std::uint16_t>(weight);
    }
  }
  return taps;
}

namespace {

// The candidate tiles that changed, and where in each: the bounds (inclusive) of the pixels
// that changed in a dirty tile, set when the tile is found dirty. Only a dirty tile's are
// read, so the rest are never cleared: that would cost more than the compare of a few tiles.
struct ChangedTiles {
  struct Change {
    int firstRow, lastRow, firstColumn, lastColumn;
  };
  bool dirty[TilesDown][TilesAcross] = {};
  Change changed[TilesDown][TilesAcross];
};

// Compares the candidate tiles row by row; false when none changed. Changes are found in
// tiles, so that objects far apart on the same rows are converted apart.
bool FindChangedTiles(const std::uint8_t* now, const std::uint8_t* before,
                      const TileMask& candidates, ChangedTiles& tiles) {
  bool any = false;
  for (int ty = 0; ty < TilesDown; ++ty) {
    const std::uint32_t row = candidates[static_cast<std::size_t>(ty)];
    if (row == 0) continue;
    for (int tx = 0; tx < TilesAcross; ++tx) {
      if ((row >> tx & 1) == 0) continue;
      const int top = ty * TileHeight, left = tx * TileWidth;
      ChangedTiles::Change& c = tiles.changed[ty][tx];
      for (int v = 0; v < TileHeight; ++v) {
        const int at = (top + v) * ScreenWidth + left;
        const auto columns = TileRowChange(now + at, before + at);
        if (!columns) continue;
        if (!tiles.dirty[ty][tx]) {
          c = {top + v, top + v, left + columns->first, left + columns->second};
          tiles.dirty[ty][tx] = any = true;
        }
        c.lastRow = top + v;
        c.firstColumn = std::min(c.firstColumn, left + columns->first);
        c.lastColumn = std::max(c.lastColumn, left + columns->second);
      }
    }
  }
  return any;
}

// Gathers the runs of changed tiles in each tile row into bands of whole tiles: a run that
// overlaps a band reaching down to the tile row above extends that band, others start a band
// of their own (or, with maxBands taken, extend the last one). Returns the number of bands.
int GatherTileBands(const ChangedTiles& tiles, Band* bands, int maxBands) {
  int count = 0;
  for (int ty = 0; ty < TilesDown; ++ty) {
    const int top = ty * TileHeight, bottom = top + TileHeight - 1;
    for (int tx = 0; tx < TilesAcross; ++tx) {
      if (!tiles.dirty[ty][tx]) continue;
      int end = tx;
      while (end + 1 < TilesAcross && tiles.dirty[ty][end + 1])
        ++end;
      const int left = tx * TileWidth, right = (end + 1) * TileWidth - 1;
      tx = end;
      Band* into = nullptr;
      for (int k = 0; k < count && !into; ++k) {
        const Band& b = bands[k];
        if (b.lastRow == top - 1 && b.firstColumn <= right && left <= b.lastColumn)
          into = &bands[k];
      }
      if (!into && count == maxBands) into = &bands[count - 1];
      if (into) {
        into->lastRow = std::max(into->lastRow, bottom);
        into->firstColumn = std::min(into->firstColumn, left);
        into->lastColumn = std::max(into->lastColumn, right);
      } else {
        bands[count++] = {top, bottom, left, right};
      }
    }
  }
  return count;
}

// A band of whole tiles brought down to the pixels that changed in its tiles.
Band TightBand(const ChangedTiles& tiles, const Band& b) {
  Band tight{ScreenHeight, -1, ScreenWidth, -1};
  for (int ty = b.firstRow / TileHeight; ty <= b.lastRow / TileHeight; ++ty) {
    for (int tx = b.firstColumn / TileWidth; tx <= b.lastColumn / TileWidth; ++tx) {
      if (!tiles.dirty[ty][tx]) continue;
      const ChangedTiles::Change& c = tiles.changed[ty][tx];
      tight = {std::min(tight.firstRow, c.firstRow), std::max(tight.lastRow, c.lastRow),
               std::min(tight.firstColumn, c.firstColumn),
               std::max(tight.lastColumn, c.lastColumn)};
    }
  }
  return tight;
}

}  // namespace

int FindChangedBands(const std::uint8_t* now, const std::uint8_t* before,
                     const TileMask& candidates, Band* bands, int maxBands) {
  if (maxBands <= 0) return 0;
  ChangedTiles tiles;
  if (!FindChangedTiles(now, before, candidates, tiles)) return 0;
  const int count = GatherTileBands(tiles, bands, maxBands);
  for (int k = 0; k < count; ++k)
    bands[k] = TightBand(tiles, bands[k]);
  return count;
}

namespace {

// For each source pixel, the first and last output pixel that reads it (INT_MAX and -1 for
// one that none reads).
void ReadRanges(const std::vector<Tap>& taps, int sourceLength, std::vector<int>* first,
                std::vector<int>* last) {
  first->assign(static_cast<std::size_t>(sourceLength), INT_MAX);
  last->assign(static_cast<std::size_t>(sourceLength), -1);
  for (int i = 0; i < static_cast<int>(taps.size()); ++i) {
    const int s = taps[static_cast<std::size_t>(i)].source;
    const int e = taps[static_cast<std::size_t>(i)].weight < 256 ? s + 1 : s;
    for (int k = s; k <= e; ++k) {
      (*first)[static_cast<std::size_t>(k)] = std::min((*first)[static_cast<std::size_t>(k)], i);
      (*last)[static_cast<std::size_t>(k)] = std::max((*last)[static_cast<std::size_t>(k)], i);
    }
  }
}

// The output pixels reading any source pixel in [a, b]: [*lo, *hi], empty when *lo > *hi.
void OutputRange(const std::vector<int>& first, const std::vector<int>& last, int a, int b, int* lo,
                 int* hi) {
  *lo = INT_MAX;
  *hi = -1;
  for (int s = a; s <= b; ++s) {
    *lo = std::min(*lo, first[static_cast<std::size_t>(s)]);
    *hi = std::max(*hi, last[static_cast<std::size_t>(s)]);
  }
}

}  // namespace

void PictureScaler::SetSize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  wholeX_ = width_ % ScreenWidth == 0 ? width_ / ScreenWidth : 0;
  columns_ = BuildAxisMap(ScreenWidth, width_);
  rows_ = BuildAxisMap(ScreenHeight, height_);
  ReadRanges(columns_, ScreenWidth, &columnFirst_, &columnLast_);
  ReadRanges(rows_, ScreenHeight, &rowFirst_, &rowLast_);
  needAll_ = true;
}

void PictureScaler::ExpandColours(const std::uint32_t* colours, int first, int last,
                                  std::uint32_t* out) const {
  if (wholeX_ > 0) {
    // With a whole factor every source pixel's output pixels lie inside [first, last].
    const int k = wholeX_;
    const int s0 = first / k, s1 = last / k;
    std::uint32_t* d = out + s0 * k;
    switch (k) {
      case 1:
        std::memcpy(d, colours + s0, static_cast<std::size_t>(s1 - s0 + 1) * sizeof *d);
        break;
      case 2:
        for (int s = s0; s <= s1; ++s, d += 2)
          d[0] = d[1] = colours[s];
        break;
      case 3:
        for (int s = s0; s <= s1; ++s, d += 3)
          d[0] = d[1] = d[2] = colours[s];
        break;
      case 4:
        for (int s = s0; s <= s1; ++s, d += 4)
          d[0] = d[1] = d[2] = d[3] = colours[s];
        break;
      default:
        for (int s = s0; s <= s1; ++s, d += k)
          std::fill(d, d + k, colours[s]);
        break;
    }
    return;
  }
  for (int j = first; j <= last; ++j) {
    const Tap tap = columns_[static_cast<std::size_t>(j)];
    out[j] = tap.weight == 256
                 ? colours[tap.source]
                 : BlendPixel(colours[tap.source], colours[tap.source + 1], tap.weight);
  }
}

Rect PictureScaler::Draw(const std::uint8_t* screen, const std::uint32_t* palette,
                         const Band& requested, std::uint32_t* out, int pitch) {
  if (width_ == 0 || height_ == 0) return {};
  Band band = requested;
  if (needAll_ || std::memcmp(palette, palette_.data(), sizeof palette_) != 0) {
    band = AllOf;
    std::memcpy(palette_.data(), palette, sizeof palette_);
    needAll_ = false;
  }
  return DrawBand(
      band, [=](int y, int x) { return palette[screen[y * ScreenWidth + x]]; }, out, pitch);
}

Rect PictureScaler::DrawColours(const std::uint32_t* picture, std::uint32_t* out, int pitch) {
  if (width_ == 0 || height_ == 0) return {};
  needAll_ = true;  // the next picture from the Screen is drawn whole again
  return DrawBand(
      AllOf, [=](int y, int x) { return picture[y * ScreenWidth + x]; }, out, pitch);
}

template <typename ColourAt>
Rect PictureScaler::DrawBand(Band band, const ColourAt& colourAt, std::uint32_t* out, int pitch) {
  band.firstRow = std::clamp(band.firstRow, 0, ScreenHeight - 1);
  band.lastRow = std::clamp(band.lastRow, band.firstRow, ScreenHeight - 1);
  band.firstColumn = std::clamp(band.firstColumn, 0, ScreenWidth - 1);
  band.lastColumn = std::clamp(band.lastColumn, band.firstColumn, ScreenWidth - 1);

  int c0, c1, r0, r1;
  OutputRange(columnFirst_, columnLast_, band.firstColumn, band.lastColumn, &c0, &c1);
  OutputRange(rowFirst_, rowLast_, band.firstRow, band.lastRow, &r0, &r1);
  if (c0 > c1 || r0 > r1) return {};
  // The source columns that output columns c0..c1 read.
  const int s0 = columns_[static_cast<std::size_t>(c0)].source;
  const Tap& lastTap = columns_[static_cast<std::size_t>(c1)];
  const int s1 = std::min(ScreenWidth - 1, lastTap.source + (lastTap.weight < 256 ? 1 : 0));

  // Each output row is a copy of one source row, or a blend of two where they meet. Each
  // source row is converted once, into one of two rows of colours that follow the output
  // rows down; the first output row that copies a source row is expanded from it, the others
  // copied from that output row.
  std::array<std::uint32_t, ScreenWidth> converted[2], blended;
  int convertedRow[2] = {-1, -1};
  auto colours = [&](int y) -> const std::uint32_t* {
    for (int k = 0; k < 2; ++k) {
      if (convertedRow[k] == y) return converted[k].data();
    }
    // The rows go down, so the one further up is not needed again.
    const int k = convertedRow[0] < convertedRow[1] ? 0 : 1;
    for (int x = s0; x <= s1; ++x)
      converted[k][static_cast<std::size_t>(x)] = colourAt(y, x);
    convertedRow[k] = y;
    return converted[k].data();
  };
  const std::size_t bytes = static_cast<std::size_t>(c1 - c0 + 1) * sizeof(std::uint32_t);
  const std::uint32_t* copied = nullptr;  // the last output row that copies one source row
  int copiedSource = -1;
  for (int i = r0; i <= r1; ++i) {
    const Tap tap = rows_[static_cast<std::size_t>(i)];
    std::uint32_t* dst = out + static_cast<std::ptrdiff_t>(i) * pitch;
    const int y = tap.source;
    if (tap.weight == 256) {
      if (y == copiedSource) {
        std::memcpy(dst + c0, copied + c0, bytes);
      } else {
        ExpandColours(colours(y), c0, c1, dst);
        copied = dst;
        copiedSource = y;
      }
      continue;
    }
    const std::uint32_t* upper = colours(y);
    const std::uint32_t* lower = colours(y + 1);
    for (int x = s0; x <= s1; ++x)
      blended[static_cast<std::size_t>(x)] = BlendPixel(upper[x], lower[x], tap.weight);
    ExpandColours(blended.data(), c0, c1, dst);
  }
  return {c0, r0, c1 - c0 + 1, r1 - r0 + 1};
}

}  // namespace mukha
