// The built-in 8x8 font of code page 866 capitals, digits and three marks, and text drawing.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace mukha {

constexpr int GlyphCount = 45;
constexpr int GlyphSize = 8;
constexpr int GlyphBytes = GlyphSize * GlyphSize;
constexpr int NoGlyph = -1;

// 45 glyphs stored column by column: byte 64 * g + 8 * u + v is glyph g, column u, row v.
// Strokes are 15, their shadow 46; column 7 and row 7 stay 0.
extern std::array<std::uint8_t, GlyphCount * GlyphBytes> GlyphFont;

// Fills the glyph font; called once at start-up.
void LoadFont();

// The glyph of a code page 866 character: the digits, the 32 capitals from 0x80 to 0x9F,
// full stop, comma and hyphen; NoGlyph for every other code, the space among them.
constexpr int GlyphFor(std::uint8_t code) {
  if (code >= 0x30 && code <= 0x39) return code - 0x30;  // digits
  if (code >= 0x80 && code <= 0x84) return code - 0x76;  // А..Д
  if (code == 0x85) return 39;                           // Е
  if (code >= 0x86 && code <= 0x88) return code - 0x77;  // Ж З И
  if (code == 0x89) return 40;                           // Й
  if (code >= 0x8A && code <= 0x96) return code - 0x78;  // К..Ц
  if (code == 0x97) return 43;                           // Ч
  if (code >= 0x98 && code <= 0x9F) return code - 0x79;  // Ш..Я
  if (code == 0x2E) return 41;                           // .
  if (code == 0x2C) return 42;                           // ,
  if (code == 0x2D) return 44;                           // -
  return NoGlyph;
}

// Draws glyph g with its cell's top-left corner at (x, y), skipping colour 0.
void DrawGlyph(int g, int x, int y);

// Lays `text` (code page 866) out in cells `pitch` pixels wide on the line whose top is y:
// the cell at x stays empty and character k, counting from 1, goes to x + k * pitch. A
// character without a glyph draws nothing but still takes its cell.
void DrawText(int x, int y, int pitch, std::string_view text);

}  // namespace mukha
