// Pictures the tests expect, composed straight from the bitmaps the screens draw from, so
// that a screen drawn in any other way shows as a difference.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace mukha::testing {

using ScreenImage = std::array<std::uint8_t, ScreenWidth * ScreenHeight>;

struct TitlePlace {
  int letter, x, y;
};

// The title as it rests: the two rows and the last letter below them; letter 5 stands two
// pixels further left after the slide-in (`slidIn`) than after the short redraw.
std::vector<TitlePlace> TitleRestingPlaces(bool slidIn);

// The title letters at `places` copied from TitleLetter onto a black screen (the letters must
// be loaded).
ScreenImage ComposeTitle(const std::vector<TitlePlace>& places);

// The three menu buttons with their captions, `highlighted` the darker one, on a black
// screen: each button three nested rectangles of the red ramp over columns 120..170 from
// row 110 + 20 * entry, each caption from MenuLabel (which must be loaded).
ScreenImage ComposeMenu(int highlighted);

// The rules screen's texts laid out glyph by glyph from GlyphFont (the font must be loaded),
// each line's first cell left empty.
ScreenImage RulesTextFromTheFont();

}  // namespace mukha::testing
