// Draws the program's icon from the fly sprite through the game's palette, one PNG per size:
//   mukha-icon DIRECTORY SIZE...   writes DIRECTORY/SIZE/mukha.png for each SIZE
// Run at build time by cmake/install.cmake; the icons are installed under hicolor.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/palette.h"
#include "platform/png_file.h"
#include "sprites/icon.h"
#include "sprites/sprites.h"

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
    const int size = std::atoi(argv[i]);
    const std::vector<std::uint8_t> rgba = mukha::FlyIcon(size);
    if (rgba.empty()) {
      std::fprintf(stderr, "%s: no icon of size %s (the fly sprite is empty or too big)\n", argv[0],
                   argv[i]);
      return 1;
    }
    const std::string dir = directory + "/" + argv[i];
    mkdir(dir.c_str(), 0755);
    std::string reason;
    if (!mukha::WritePng(dir + "/mukha.png", size, size, mukha::PngFormat::Rgba, rgba.data(),
                         nullptr, &reason)) {
      std::fprintf(stderr, "%s: cannot write %s/mukha.png: %s\n", argv[0], dir.c_str(),
                   reason.c_str());
      return 1;
    }
  }
  return 0;
}
