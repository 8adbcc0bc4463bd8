// Encoding an 8-bit PNG with libpng: indexed (with a 256-entry palette), RGB or RGBA. The
// bytes go to a file through platform/output_file.h, as every output does.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mukha {

enum class PngFormat { Indexed, Rgb, Rgba };

using PngPalette = std::array<std::array<std::uint8_t, 3>, 256>;

// Encodes `pixels` (row by row, 1, 3 or 4 bytes a pixel by format) as the bytes of a PNG file
// in *png; `palette` is used for Indexed only. On failure returns false with the reason (a few
// words) in *reason.
bool EncodePng(int width, int height, PngFormat format, const std::uint8_t* pixels,
               const PngPalette* palette, std::vector<std::uint8_t>* png, std::string* reason);

}  // namespace mukha
