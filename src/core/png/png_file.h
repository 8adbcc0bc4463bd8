// Writing an 8-bit PNG with libpng: indexed (with a 256-entry palette), RGB or RGBA.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace mukha {

enum class PngFormat { Indexed, Rgb, Rgba };

using PngPalette = std::array<std::array<std::uint8_t, 3>, 256>;

// Writes `pixels` (row by row, 1, 3 or 4 bytes a pixel by format) to `path`; `palette` is
// used for Indexed only. On failure returns false with the reason (a few words) in
// *reason.
bool WritePng(const std::string& path, int width, int height, PngFormat format,
              const std::uint8_t* pixels, const PngPalette* palette, std::string* reason);

}  // namespace mukha
