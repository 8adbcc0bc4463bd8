// The browser build has no libpng and no files to hand to the player: the page saves the
// canvas as a PNG itself (F12). Anything that asks for a PNG is told so.
#include "png/png_file.h"

namespace mukha {

bool EncodePng(int, int, PngFormat, const std::uint8_t*, const PngPalette*,
               std::vector<std::uint8_t>*, std::string* reason) {
  *reason = "PNG files cannot be written in the browser (F12 saves the picture from the page)";
  return false;
}

}  // namespace mukha
