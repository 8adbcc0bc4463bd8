/*
 * Encodes a picture wholly in memory: libpng passes each run of finished bytes to Append, which
 * adds it to the caller's vector. A libpng error does not return through the calls but jumps back
 * to the setjmp in EncodePng, so one branch there handles every such failure. That branch frees
 * the libpng structures and empties the output, leaving the caller no partial file.
 */
#include "png/png_file.h"

#include <png.h>

#include <csetjmp>

namespace mukha {

namespace {

void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void Flush(png_structp) {}

}  // namespace

bool EncodePng(int width, int height, PngFormat format, const std::uint8_t* pixels,
               const PngPalette* palette, std::vector<std::uint8_t>* out, std::string* reason) {
  out->clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // The null tests come first because setjmp needs a live png structure to keep its jump buffer
  // in. After an error setjmp returns a second time, nonzero, and lands in the same cleanup as a
  // failed creation.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    out->clear();
    *reason = "PNG encoding failed";
    return false;
  }
  const int colourType = format == PngFormat::Indexed ? PNG_COLOR_TYPE_PALETTE
                         : format == PngFormat::Rgb   ? PNG_COLOR_TYPE_RGB
                                                      : PNG_COLOR_TYPE_RGBA;
  const std::size_t bytesPerPixel = format == PngFormat::Indexed ? 1
                                    : format == PngFormat::Rgb   ? 3
                                                                 : 4;
  png_set_write_fn(png, out, &Append, &Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (format == PngFormat::Indexed) {
    png_color colours[256];
    for (int i = 0; i < 256; ++i) {
      colours[i] = {(*palette)[i][0], (*palette)[i][1], (*palette)[i][2]};
    }
    png_set_PLTE(png, info, colours, 256);
  }
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    // Casting y first makes the whole product a size_t. In an RGB picture 320 wide, row 2 starts
    // at byte 2 * 320 * 3 = 1920.
    png_write_row(png, pixels + static_cast<std::size_t>(y) * width * bytesPerPixel);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace mukha
