// The built-in 8x8 font of code page 866 capitals, digits and three marks, and text drawing.
#pragma once

#include <cstdint>
#include <string_view>

namespace mukha {

// Fills the glyph font; called once at start-up.
void LoadFont();

}  // namespace mukha
