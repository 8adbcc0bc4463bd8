// The 45 glyphs of the font, each labelled with its number.
#include <string>

#include "rules/font.h"
#include "sheet.h"

namespace mukha::sheet {
namespace {

Group MakeGlyphGroup() {
  LoadFont();
  Group group{"glyphs", {}};
  for (int g = 0; g < GlyphCount; ++g) {
    group.pictures.push_back(
        FromColumns(std::to_string(g), &GlyphFont[g * GlyphBytes], GlyphSize, GlyphSize));
  }
  return group;
}

const Registration registration{40, MakeGlyphGroup};

}  // namespace
}  // namespace mukha::sheet
