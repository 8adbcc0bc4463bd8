/*
 * Derives each pixel from the stroke grid alone, so strokes and shadows can be written in one pass
 * in any order.
 */
#include "sprites/lettering.h"

namespace mukha {

namespace {

bool IsStroke(std::span<const std::string_view> rows, int u, int v) {
  // Places outside the grid count as clear, so the shadow test may look past its edges.
  if (v < 0 || v >= static_cast<int>(rows.size())) return false;
  return u >= 0 && u < static_cast<int>(rows[v].size()) && rows[v][u] == '#';
}

}  // namespace

void FillLettering(std::span<const std::string_view> rows, LetteringBitmap& bitmap) {
  for (int u = 0; u < 16; ++u) {
    for (int v = 0; v < 16; ++v) {
      // Tested first so that a stroke wins over a shadow; a stroke at (5, 2) shades (4, 3).
      if (IsStroke(rows, u, v)) {
        bitmap[u * 16 + v] = LetteringStroke;
      } else if (IsStroke(rows, u + 1, v - 1)) {
        bitmap[u * 16 + v] = LetteringShadow;  // cast by the stroke above and right
      }
    }
  }
}

}  // namespace mukha
