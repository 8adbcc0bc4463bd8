#include "rules/font.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "platform/platform.h"
#include "rules/cp866.h"
#include "support/fake_host.h"

namespace mukha::testing {
namespace {

using Font = PlatformTest;
using ScreenImage = std::array<std::uint8_t, ScreenWidth * ScreenHeight>;

TEST_F(Font, GlyphsHoldTheirStrokesAndShadowsInsideTheSevenBySeven) {
  LoadFont();
  for (int g = 0; g < GlyphCount; ++g) {
    const auto at = [&](int u, int v) { return GlyphFont[g * 64 + u * 8 + v]; };
    int strokes = 0;
    for (int u = 0; u < 8; ++u) {
      for (int v = 0; v < 8; ++v) {
        const std::uint8_t p = at(u, v);
        if (u == 7 || v == 7) {
          EXPECT_EQ(p, 0) << g;
        }
        EXPECT_TRUE(p == 0 || p == 15 || p == 46) << g;
        strokes += p == 15;
        // A shadow lies next to a stroke, below it or to its left (drawn by hand, not cast
        // by one rule everywhere).
        if (p == 46) {
          const bool byStroke = (u < 7 && at(u + 1, v) == 15) || (v > 0 && at(u, v - 1) == 15) ||
                                (u < 7 && v > 0 && at(u + 1, v - 1) == 15);
          EXPECT_TRUE(byStroke) << "glyph " << g << " at " << u << "," << v;
        }
      }
    }
    EXPECT_GT(strokes, 0) << "glyph " << g << " shows nothing";
  }
  // Column by column: the apex of А (glyph 10) is columns 3 and 4 of row 0, and the comma
  // (42) hooks down to the left in row 6.
  EXPECT_EQ(GlyphFont[10 * 64 + 3 * 8 + 0], 15);
  EXPECT_EQ(GlyphFont[10 * 64 + 4 * 8 + 0], 15);
  EXPECT_EQ(GlyphFont[10 * 64 + 0 * 8 + 3], 46);
  EXPECT_EQ(GlyphFont[42 * 64 + 2 * 8 + 6], 15);
  EXPECT_EQ(GlyphFont[41 * 64 + 2 * 8 + 6], 46);
  const auto font = GlyphFont;
  LoadFont();
  EXPECT_EQ(GlyphFont, font);
}

TEST_F(Font, CodePageMapGivesEachGlyphToExactlyOneCharacter) {
  struct Case {
    std::uint8_t code;
    int glyph;
  };
  const Case cases[] = {
      {'0', 0},       {'9', 9},       {0x80, 10},      {0x84, 14},      {0x85, 39},
      {0x86, 15},     {0x88, 17},     {0x89, 40},      {0x8A, 18},      {0x96, 30},
      {0x97, 43},     {0x98, 31},     {0x9F, 38},      {'.', 41},       {',', 42},
      {'-', 44},      {' ', NoGlyph}, {'A', NoGlyph},  {0xA0, NoGlyph}, {0xF0, NoGlyph},
      {'!', NoGlyph}, {0, NoGlyph},   {0xFF, NoGlyph},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GlyphFor(c.code), c.glyph) << int(c.code);
  std::set<int> used;
  int mapped = 0;
  for (int code = 0; code < 256; ++code) {
    const int g = GlyphFor(static_cast<std::uint8_t>(code));
    if (g == NoGlyph) continue;
    ++mapped;
    used.insert(g);
  }
  EXPECT_EQ(mapped, 45);
  EXPECT_EQ(used.size(), 45u);
  EXPECT_EQ(*used.begin(), 0);
  EXPECT_EQ(*used.rbegin(), 44);
}

TEST_F(Font, Utf8TextBecomesCodePage866AtCompileTime) {
  constexpr auto text = Cp866(u8"АЯаяпрЁё 1.");
  static_assert(text.View().size() == 11);
  const std::string_view expected = "\x80\x9F\xA0\xEF\xAF\xE0\xF0\xF1 1.";
  EXPECT_EQ(text.View(), expected);
}

TEST_F(Font, DrawTextLeavesTheFirstCellEmptyAndGivesEveryCharacterItsCell) {
  LoadFont();
  // Spaces, a small letter, Ё and Latin letters draw nothing and still take their cells;
  // the screen shows through wherever a glyph is colour 0.
  constexpr auto text = Cp866(u8"ДА  жЁ,QЧ-");
  for (int pitch : {8, 9}) {
    ScreenImage background{};
    for (int i = 0; i < ScreenWidth * ScreenHeight; ++i)
      background[i] = static_cast<std::uint8_t>(100 + i % 7);
    Screen = background;
    DrawText(20, 30, pitch, text);

    ScreenImage expected = background;
    auto glyphAt = [&](int g, int x) {
      for (int u = 0; u < 8; ++u) {
        for (int v = 0; v < 8; ++v) {
          const std::uint8_t p = GlyphFont[g * 64 + u * 8 + v];
          if (p != 0) expected[(30 + v) * ScreenWidth + x + u] = p;
        }
      }
    };
    glyphAt(14, 20 + 1 * pitch);   // Д
    glyphAt(10, 20 + 2 * pitch);   // А
    glyphAt(42, 20 + 7 * pitch);   // ,
    glyphAt(43, 20 + 9 * pitch);   // Ч
    glyphAt(44, 20 + 10 * pitch);  // -
    EXPECT_EQ(Screen, expected) << pitch;
    // Neighbours stand one empty pixel apart at a pitch of 8, two at 9: Д's column 6 and А's
    // column 0 hold ink, the columns between them none.
    for (int gap = 20 + pitch + 7; gap < 20 + 2 * pitch; ++gap) {
      for (int y = 30; y < 38; ++y)
        EXPECT_EQ(GetPixel(gap, y), background[y * ScreenWidth + gap]) << pitch;
    }
  }
  const ScreenImage before = Screen;
  DrawText(20, 30, 8, "");
  EXPECT_EQ(Screen, before);
}

}  // namespace
}  // namespace mukha::testing
