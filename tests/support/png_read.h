// Reads a screenshot back: the 320x200 indices and the 256-entry palette.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mukha::testing {

struct IndexedImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;                  // row by row
  std::vector<std::array<std::uint8_t, 3>> palette;  // 8-bit red, green, blue
  std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Reads an 8-bit palette PNG; returns false if the file is missing or of another kind.
bool ReadIndexedPng(const std::string& path, IndexedImage* image);

}  // namespace mukha::testing
