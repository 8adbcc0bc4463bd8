// Draws the program's icon from the fly sprite through the game's palette, one PNG per size:
//   mukha-icon DIRECTORY SIZE...   writes DIRECTORY/SIZE/mukha.png for each SIZE
// Run at build time by cmake/install.cmake; the icons are installed under hicolor.
#include <png.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/palette.h"
#include "platform/sdl/icon.h"
#include "sprites/sprites.h"

namespace {

bool WritePng(const std::string& path, int size, const std::vector<std::uint8_t>& rgba) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y)
    png_write_row(png, &rgba[static_cast<std::size_t>(y) * size * 4]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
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
    const int size = std::atoi(argv[i]);
    const std::vector<std::uint8_t> rgba = mukha::FlyIcon(size);
    if (rgba.empty()) {
      std::fprintf(stderr, "%s: no icon of size %s (the fly sprite is empty or too big)\n", argv[0],
                   argv[i]);
      return 1;
    }
    const std::string dir = directory + "/" + argv[i];
    mkdir(dir.c_str(), 0755);
    if (!WritePng(dir + "/mukha.png", size, rgba)) {
      std::fprintf(stderr, "%s: cannot write %s/mukha.png\n", argv[0], dir.c_str());
      return 1;
    }
  }
  return 0;
}
