// WritePng for the icon tool of the browser build (tools/make_icon.cpp compiled to run under
// Node.js at build time, cmake/web.cmake): the browser build has no libpng, so the rows are
// compressed by Node's zlib and framed into PNG chunks here. Only the icon tool links it.
#include "png/png_file.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, NodeWritePng, (const char* path, int width, int height, int channels,
                          const std::uint8_t* pixels, const std::uint8_t* palette), {
  const fs = require('fs');
  const zlib = require('zlib');
  const crcTable = new Int32Array(256).map((_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    return c;
  });
  const crc = (bytes) => {
    let c = -1;
    for (const b of bytes) c = crcTable[(c ^ b) & 0xFF] ^ (c >>> 8);
    return (c ^ -1) >>> 0;
  };
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'latin1');
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE(crc(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, tail]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = channels === 1 ? 3 : channels === 3 ? 2 : 6;
  // Each row with filter 0 (none) in front of it.
  const stride = width * channels;
  const raw = Buffer.alloc((stride + 1) * height);
  for (let y = 0; y < height; ++y) {
    raw.set(HEAPU8.subarray(pixels + y * stride, pixels + (y + 1) * stride), y * (stride + 1) + 1);
  }
  const parts = [Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header)];
  if (channels === 1) parts.push(chunk('PLTE', Buffer.from(HEAPU8.subarray(palette, palette + 768))));
  parts.push(chunk('IDAT', zlib.deflateSync(raw, {level: 9})), chunk('IEND', Buffer.alloc(0)));
  try {
    fs.writeFileSync(UTF8ToString(path), Buffer.concat(parts));
    return 1;
  } catch (e) {
    return 0;
  }
});
// clang-format on

namespace mukha {

bool WritePng(const std::string& path, int width, int height, PngFormat format,
              const std::uint8_t* pixels, const PngPalette* palette, std::string* reason) {
  const int channels = format == PngFormat::Indexed ? 1 : format == PngFormat::Rgb ? 3 : 4;
  if (width <= 0 || height <= 0 || (channels == 1 && !palette)) {
    *reason = "nothing to write";
    return false;
  }
  if (!NodeWritePng(path.c_str(), width, height, channels, pixels,
                    palette ? &(*palette)[0][0] : nullptr)) {
    *reason = "write failed";
    return false;
  }
  return true;
}

}  // namespace mukha
