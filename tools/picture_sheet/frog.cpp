// The frog boss and its two pieces, and the frog as the fight draws it, mouth laid over.
#include "frog/frog.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "sheet.h"

namespace mukha::sheet {
namespace {

// The frog drawn on a black Screen with its mouth piece laid over, as each fight step shows it.
Picture FrogWithMouth() {
  Screen.fill(0);
  DrawFrog(0, 0);
  DrawFrogMouth(0, 0);
  Picture picture{"frog and mouth", FrogWidth, FrogHeight + 1,
                  std::vector<std::uint8_t>(FrogWidth * (FrogHeight + 1))};
  for (int v = 0; v < picture.height; ++v) {
    for (int u = 0; u < picture.width; ++u)
      picture.pixels[v * picture.width + u] = GetPixel(u, v);
  }
  Screen.fill(0);
  return picture;
}

Group MakeFrogGroup() {
  LoadFrog();
  return {"frog",
          {FromColumns("frog", FrogBitmap.data(), FrogWidth, FrogHeight),
           FromColumns("mouth", MouthPiece.data(), PieceWidth, PieceHeight),
           FromColumns("spit", SpitPiece.data(), PieceWidth, PieceHeight), FrogWithMouth()}};
}

const Registration registration{50, MakeFrogGroup};

}  // namespace
}  // namespace mukha::sheet
