// A calibration group: the palette's sixteen ramps, so the sheet also shows every colour.
#include <cstdint>
#include <string>

#include "sheet.h"

namespace mukha::sheet {
namespace {

Group MakePaletteGroup() {
  Picture ramps{"0-255", 16, 16, std::vector<std::uint8_t>(256)};
  for (int i = 0; i < 256; ++i)
    ramps.pixels[i] = static_cast<std::uint8_t>(i);
  return {"palette", {ramps}};
}

const Registration registration{0, MakePaletteGroup};

}  // namespace
}  // namespace mukha::sheet
