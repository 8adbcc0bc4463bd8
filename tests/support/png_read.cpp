/*
 * Reads a palette PNG through libpng into raw indices and colours, checking its kind before the
 * image is touched.
 */
#include "support/png_read.h"

#include <png.h>

#include <cstdio>

namespace mukha::testing {

bool ReadIndexedPng(const std::string& path, IndexedImage* image) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports a read error by jumping back here, so a damaged file also ends in false with
  // everything released; the image may then be partly filled.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  // A file of another kind leaves the image as it was. At 8 bits a pixel takes one byte, so a row
  // fills exactly `width` entries.
  bool ok =
      png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8;
  if (ok) {
    image->width = static_cast<int>(png_get_image_width(png, info));
    image->height = static_cast<int>(png_get_image_height(png, info));
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    image->palette.clear();
    for (int i = 0; i < count; ++i) {
      image->palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
    }
    image->pixels.assign(static_cast<std::size_t>(image->width) * image->height, 0);
    for (int y = 0; y < image->height; ++y) {
      png_read_row(png, &image->pixels[static_cast<std::size_t>(y) * image->width], nullptr);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return ok;
}

}  // namespace mukha::testing
