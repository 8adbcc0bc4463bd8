/*
 * Builds the expected pictures as plain arrays of palette indices, without calling the drawing
 * code of the screens. Each composer starts from an image of zeros and copies bitmaps onto it,
 * leaving out pixels of value 0 so that what lies below shows through. The bitmaps are stored
 * column by column and the image row by row.
 */
#include "support/pictures.h"

#include "menu/menu.h"
#include "rules/font.h"
#include "rules/rules.h"
#include "title/title.h"

namespace mukha::testing {

std::vector<TitlePlace> TitleRestingPlaces(bool slidIn) {
  const int e = slidIn ? 188 : 190, e2 = slidIn ? 168 : 170;
  return {{0, 70, 40},  {1, 90, 40}, {2, 110, 40}, {3, 130, 40}, {2, 150, 40},
          {4, 170, 40}, {5, e, 40},  {6, 210, 40}, {7, 110, 65}, {8, 130, 65},
          {9, 150, 65}, {5, e2, 65}, {10, 138, 88}};
}

ScreenImage ComposeTitle(const std::vector<TitlePlace>& places) {
  ScreenImage image{};
  for (const TitlePlace& p : places) {
    for (int u = 0; u < 16; ++u) {
      for (int v = 0; v < 16; ++v) {
        // The letter at 70, 40 has its byte 18 (u 1, v 2) land at column 71, row 42.
        const std::uint8_t c = TitleLetter[static_cast<std::size_t>(p.letter)][u * 16 + v];
        if (c != 0) image[static_cast<std::size_t>((p.y + v) * ScreenWidth + p.x + u)] = c;
      }
    }
  }
  return image;
}

ScreenImage ComposeMenu(int highlighted) {
  ScreenImage image{};
  const auto fill = [&](int x0, int x1, int y0, int y1, std::uint8_t colour) {
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x)
        image[static_cast<std::size_t>(y * ScreenWidth + x)] = colour;
    }
  };
  const int labelX[] = {125, 138, 138};
  for (int entry = 0; entry < 3; ++entry) {
    const int top = 110 + 20 * entry;
    // Largest first: each smaller rectangle covers the middle of the one before and leaves a
    // border one pixel wide.
    fill(120, 170, top, top + 15, 11);
    fill(121, 169, top + 1, top + 14, 13);
    fill(122, 168, top + 2, top + 13, 15);
    // Only caption pixels that are drawn get the shift; the button's own colours stay the same.
    const int shift = entry == highlighted ? 4 : 0;
    for (int u = 0; u < 41; ++u) {
      for (int v = 0; v < 16; ++v) {
        const std::uint8_t p = MenuLabel[static_cast<std::size_t>(entry)][u * 16 + v];
        if (p != 0) {
          image[static_cast<std::size_t>((top + 5 + v) * ScreenWidth + labelX[entry] + u)] =
              static_cast<std::uint8_t>(p - shift);
        }
      }
    }
  }
  return image;
}

ScreenImage RulesTextFromTheFont() {
  ScreenImage image{};
  for (const RulesLine& line : RulesText) {
    for (std::size_t i = 0; i < line.text.size(); ++i) {
      const int g = GlyphFor(static_cast<std::uint8_t>(line.text[i]));
      if (g == NoGlyph) continue;
      // The place comes from the character's index, so one without a glyph still takes up its
      // cell. With line.x 10 and pitch 8 the first character stands at 18, the second at 26.
      const int x = line.x + static_cast<int>(i + 1) * line.pitch;
      for (int u = 0; u < 8; ++u) {
        for (int v = 0; v < 8; ++v) {
          const std::uint8_t p = GlyphFont[static_cast<std::size_t>(g * 64 + u * 8 + v)];
          if (p != 0) image[static_cast<std::size_t>((line.y + v) * ScreenWidth + x + u)] = p;
        }
      }
    }
  }
  return image;
}

}  // namespace mukha::testing
