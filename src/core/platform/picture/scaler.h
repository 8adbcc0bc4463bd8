// Where the 320x200 picture goes in a window, and how it gets there: each palette index is
// looked up once per pixel, and every output pixel is a copy of one source pixel, or a blend of
// two only where a source row or column boundary falls inside it. That keeps the 4:3 picture
// crisp: no row is doubled while its neighbour is not, and nothing else is blurred.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/picture/aspect.h"
#include "platform/platform.h"

namespace mukha {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

struct Layout {
  Rect picture;     // the picture inside the window; the rest is black
  int factorX = 1;  // the largest whole factors not above the picture's size, the
  int factorY = 1;  // nearest-neighbour step before any filtered one
};

// The picture for a window of the given size: the largest one of the chosen proportion that
// fits, centred. `integerOnly` takes whole factors only: square pixels scale by the same
// factor on both axes; 4:3 takes the largest vertical factor that fits and the horizontal one
// that comes nearest to the 1.2 proportion (exact at 1600x1200).
Layout ComputeLayout(int windowWidth, int windowHeight, AspectMode aspect, bool integerOnly);

// The window at start-up (--scale N) and the smallest one allowed.
Rect StartWindowSize(int scale, AspectMode aspect);
Rect MinimumWindowSize(AspectMode aspect);

// One output pixel along an axis: it shows `source` with `weight` 256ths, the rest comes from
// source + 1.
struct Tap {
  std::uint16_t source = 0;
  std::uint16_t weight = 256;
};

// The taps of every output pixel when `sourceLength` pixels are spread over `targetLength`,
// each output pixel taking the source pixels it covers in proportion. With targetLength below
// sourceLength (never the case in a window of the minimum size) each output pixel takes the
// nearest source pixel.
std::vector<Tap> BuildAxisMap(int sourceLength, int targetLength);

// A block of source pixels that changed since the last frame, bounds inclusive.
struct Band {
  int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
};

// Compares two 320x200 pictures in the tiles of 16x8 that `candidates` marks (the others are
// known to be the same) and gathers what changed into at most `maxBands` bands: changed tiles
// side by side or one under another share a band, objects far apart get bands of their own,
// and each band is the smallest rectangle around the changed pixels of its tiles. Returns the
// number of bands.
int FindChangedBands(const std::uint8_t* now, const std::uint8_t* before,
                     const TileMask& candidates, Band* bands, int maxBands);

// Converts the 320x200 Screen to 32-bit pixels of any byte order (the palette gives them).
class PictureScaler {
 public:
  // The output size; rebuilds the maps. Everything is redrawn at the next Draw.
  void SetSize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Draws the part of the picture that `band` touches into `out` (pixel (0, 0) of the picture
  // at out[0], rows `pitch` pixels apart) and returns the rectangle of output pixels written.
  // After SetSize or a change of the palette it draws the whole picture, whatever `band`.
  Rect Draw(const std::uint8_t* screen, const std::uint32_t* palette, const Band& band,
            std::uint32_t* out, int pitch);

  // Draws the whole of a 320x200 picture given as 32-bit pixels (row by row) into `out`,
  // scaled as Draw scales the Screen; the next Draw draws the whole Screen again.
  Rect DrawColours(const std::uint32_t* picture, std::uint32_t* out, int pitch);

  static constexpr Band AllOf{0, 199, 0, 319};

 private:
  // Draws `band` of the picture whose pixel (x, y) is colourAt(y, x).
  template <typename ColourAt>
  Rect DrawBand(Band band, const ColourAt& colourAt, std::uint32_t* out, int pitch);
  // Spreads one row of colours (one per source column) over output columns first..last.
  void ExpandColours(const std::uint32_t* colours, int first, int last, std::uint32_t* out) const;

  int width_ = 0, height_ = 0;
  int wholeX_ = 0;  // the horizontal factor when it is whole, else 0
  std::vector<Tap> columns_, rows_;
  // The output pixels that read each source column and row: [first, last].
  std::vector<int> columnFirst_, columnLast_, rowFirst_, rowLast_;
  // The palette of the last frame: a new one redraws everything.
  std::array<std::uint32_t, 256> palette_{};
  bool needAll_ = true;
};

// a weighted by w/256, b by the rest, on each of the four bytes.
inline std::uint32_t BlendPixel(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  const std::uint32_t v = 256 - w;
  const std::uint32_t rb = (((a & 0x00FF00FFu) * w + (b & 0x00FF00FFu) * v) >> 8) & 0x00FF00FFu;
  const std::uint32_t ag =
      (((a >> 8) & 0x00FF00FFu) * w + ((b >> 8) & 0x00FF00FFu) * v) & 0xFF00FF00u;
  return rb | ag;
}

}  // namespace mukha
