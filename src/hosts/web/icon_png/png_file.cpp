// EncodePng for the icon tool of the browser build (tools/make_icon.cpp compiled to run under
// Node.js at build time, cmake/web.cmake): the browser build has no libpng, so the rows are
// compressed by Node's zlib and framed into PNG chunks here. Only the icon tool links it.
#include "png/png_file.h"

#include <emscripten.h>

#include <array>
#include <cstdlib>
#include <cstring>

// Deflates `size` bytes at `data` with zlib; returns a malloc'ed buffer (its size in *out),
// or nullptr outside Node.js.
// clang-format off
EM_JS(std::uint8_t*, NodeDeflate, (const std::uint8_t* data, int size, int* out), {
  if (typeof require !== 'function') return 0;
  const packed = require('zlib').deflateSync(HEAPU8.subarray(data, data + size), {level: 9});
  const p = _malloc(packed.length);
  HEAPU8.set(packed, p);
  HEAP32[out >> 2] = packed.length;
  return p;
});
// clang-format on

namespace mukha {

namespace {

std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t size, std::uint32_t crc = 0) {
  static const auto Table = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k)
        c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return table;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i)
    crc = Table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void PutWord(std::vector<std::uint8_t>* out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out->push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutChunk(std::vector<std::uint8_t>* out, const char* type, const std::uint8_t* data,
              std::size_t size) {
  PutWord(out, static_cast<std::uint32_t>(size));
  const std::size_t start = out->size();
  out->insert(out->end(), type, type + 4);
  out->insert(out->end(), data, data + size);
  PutWord(out, Crc32(out->data() + start, size + 4));
}

}  // namespace

bool EncodePng(int width, int height, PngFormat format, const std::uint8_t* pixels,
               const PngPalette* palette, std::vector<std::uint8_t>* png, std::string* reason) {
  const int channels = format == PngFormat::Indexed ? 1 : format == PngFormat::Rgb ? 3 : 4;
  if (width <= 0 || height <= 0 || (channels == 1 && !palette)) {
    *reason = "nothing to encode";
    return false;
  }
  // Each row with filter 0 (none) in front of it.
  const std::size_t stride = static_cast<std::size_t>(width) * channels;
  std::vector<std::uint8_t> raw;
  raw.reserve((stride + 1) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), pixels + y * stride, pixels + (y + 1) * stride);
  }
  int packedSize = 0;
  std::uint8_t* packed = NodeDeflate(raw.data(), static_cast<int>(raw.size()), &packedSize);
  if (!packed) {
    *reason = "no zlib to compress it with";
    return false;
  }
  std::vector<std::uint8_t> header;
  PutWord(&header, static_cast<std::uint32_t>(width));
  PutWord(&header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8,
                               static_cast<std::uint8_t>(channels == 1   ? 3
                                                         : channels == 3 ? 2
                                                                         : 6),
                               0, 0, 0});
  png->assign({137, 80, 78, 71, 13, 10, 26, 10});
  PutChunk(png, "IHDR", header.data(), header.size());
  if (channels == 1) PutChunk(png, "PLTE", &(*palette)[0][0], sizeof *palette);
  PutChunk(png, "IDAT", packed, static_cast<std::size_t>(packedSize));
  PutChunk(png, "IEND", nullptr, 0);
  std::free(packed);
  return true;
}

}  // namespace mukha
