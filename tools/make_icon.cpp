// Draws the program's icon from the fly sprite through the game's palette:
//   mukha-icon DIRECTORY SIZE...   writes DIRECTORY/SIZE/mukha.png for each SIZE, and
//                                  DIRECTORY/scalable/mukha.svg for the SIZE "scalable"
// Run at build time by cmake/install.cmake; the icons are installed under hicolor.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/output_file.h"
#include "platform/palette.h"
#include "png/png_file.h"
#include "sprites/icon.h"
#include "sprites/sprites.h"

namespace {

// The fly at one square per sprite pixel, in the smallest square it fits: the same picture as
// the PNG sizes, with each horizontal run of one colour as one crisp rectangle. Returns false
// when the fly has no visible pixel or the file cannot be written.
bool WriteSvgIcon(const std::string& path, std::string* reason) {
  int side = 0;
  std::vector<std::uint8_t> rgba;
  while (rgba.empty() && side < mukha::SpriteSize)
    rgba = mukha::FlyIcon(++side);
  if (rgba.empty()) {
    *reason = "the fly sprite is empty";
    return false;
  }
  auto at = [&](int x, int y) { return &rgba[(static_cast<std::size_t>(y) * side + x) * 4]; };
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 " +
      std::to_string(side) + " " + std::to_string(side) + "\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side;) {
      const std::uint8_t* pixel = at(x, y);
      int end = x + 1;
      while (end < side && std::equal(pixel, pixel + 4, at(end, y)))
        ++end;
      if (pixel[3] != 0) {
        char rect[96];
        std::snprintf(
            rect, sizeof rect,
            "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"#%02x%02x%02x\"/>\n", x, y,
            end - x, pixel[0], pixel[1], pixel[2]);
        svg += rect;
      }
      x = end;
    }
  }
  svg += "</svg>\n";
  std::ofstream out(path, std::ios::binary);
  out << svg;
  out.close();
  if (!out) {
    *reason = "write failed";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s DIRECTORY SIZE...\n", argv[0]);
    return 2;
  }
  mukha::LoadSprites();
  mukha::BuildPalette();
  const std::string directory = argv[1];
  mkdir(directory.c_str(), 0755);
  for (int i = 2; i < argc; ++i) {
    const std::string dir = directory + "/" + argv[i];
    std::string reason;
    if (std::string(argv[i]) == "scalable") {
      mkdir(dir.c_str(), 0755);
      if (!WriteSvgIcon(dir + "/mukha.svg", &reason)) {
        std::fprintf(stderr, "%s: cannot write %s/mukha.svg: %s\n", argv[0], dir.c_str(),
                     reason.c_str());
        return 1;
      }
      continue;
    }
    const int size = std::atoi(argv[i]);
    const std::vector<std::uint8_t> rgba = mukha::FlyIcon(size);
    if (rgba.empty()) {
      std::fprintf(stderr, "%s: no icon of size %s (the fly sprite is empty or too big)\n", argv[0],
                   argv[i]);
      return 1;
    }
    mkdir(dir.c_str(), 0755);
    std::vector<std::uint8_t> png;
    if (!mukha::EncodePng(size, size, mukha::PngFormat::Rgba, rgba.data(), nullptr, &png,
                          &reason)) {
      std::fprintf(stderr, "%s: %s/mukha.png: %s\n", argv[0], dir.c_str(), reason.c_str());
      return 1;
    }
    if (auto error = mukha::WriteOutputFile(dir + "/mukha.png", png)) {
      std::fprintf(stderr, "%s: %s\n", argv[0], error->c_str());
      return 1;
    }
  }
  return 0;
}
