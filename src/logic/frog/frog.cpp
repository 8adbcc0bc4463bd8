// The frog and its two pieces, held as character grids, row by row from the top: the
// character at position u of row v is pixel (u, v). LoadFrog decodes them through ColourOf.
#include "frog/frog.h"

#include <string_view>

#include "platform/platform.h"

namespace mukha {

FrogPicture FrogBitmap{};
FrogPiece MouthPiece{};
FrogPiece SpitPiece{};
FrogPiece BlankPiece{};
FrogPicture FrogSave{};

namespace {

// The key: each character and the palette index it stands for.
struct KeyEntry {
  char letter;
  std::uint8_t colour;
};
constexpr KeyEntry Key[] = {
    {'.', 0},  {'A', 11}, {'B', 15}, {'C', 24}, {'D', 25},  {'E', 26},  {'F', 27},  {'G', 28},
    {'H', 29}, {'I', 30}, {'J', 48}, {'K', 64}, {'L', 180}, {'M', 181}, {'N', 182}, {'P', 185},
};

// The palette index of a character; -1 for a character outside the key.
constexpr int ColourOf(char c) {
  for (const KeyEntry& entry : Key) {
    if (entry.letter == c) return entry.colour;
  }
  return -1;
}

// A green frog seen from above, head at the bottom: hind legs spread to the upper corners,
// front legs to the lower sides, eyes in row 24, the red open mouth in rows 26 to 30.
constexpr std::string_view FrogRows[FrogHeight] = {
    "....D..............................F.....",  // 0
    ".FF.DD............................DF.FF..",  // 1
    "..DDFFD..........................DFFDF...",  // 2
    "FFFFHHFD........................DFHFFFFF.",  // 3
    "..DDFFHFDD.....................DFHFDDD...",  // 4
    ".....DFHFFD...................DFHFD......",  // 5
    "......DFFD..........DDD........DFH.......",  // 6
    ".....DFHFD......DDDDFFFDDD......DFD......",  // 7
    "...DDFHFD.....DDFFFFHHHFFFDD.....DFFD....",  // 8
    ".DDFFHFD....DDFFHHHHHHHHHHFFDD....DFHFD..",  // 9
    "DFFHHFD...DDFFHHHHHHIIIHHHHHFFD....DFHFD.",  // 10
    "DFHHHHFDDDFFHHHIHHIIIIIIIHHIHHFD..DFHHFD.",  // 11
    ".DFFHHHFFFHHHHIIIIIIIIIIIIIIHHHFDDFHHHFD.",  // 12
    "..DDFFFFHHHHHIIIIIIHHHHHIIIIIHHHFFHHFFD..",  // 13
    "....DDDDFFFFIIIIIIIIIIIIIIIHHHFFFFFFDD...",  // 14
    "........DDDDIHHIIIIIIIIIIIIIHFDDDDDD.....",  // 15
    "............DHHIIIIIIIIIIIIHFDD..........",  // 16
    "............DHHHHIIIIIIIIIHHFFD..........",  // 17
    ".............DFFFHIIIIIIIHFFFD...........",  // 18
    "............DFFDDFHHIIIIHDDDDFD..........",  // 19
    "...........DFFD.DFFHIIHFD....DFDD........",  // 20
    "..........DFFD...CEGGIGEC.....DFFD.......",  // 21
    "..........DFD....CCGIIGECC....DFFDD......",  // 22
    ".........DFFD...CEEGDDIDDEC...DFIFFD.....",  // 23
    ".........DFFFD..CEGGKJIJKECC.DIDFIDFD....",  // 24
    "........DFFDF.F.ECEGGIIIGECCDI.F.FD.F....",  // 25
    "........F.F.F...EBCEEGIGECBE......F......",  // 26
    "................CABCCGGGCBAE.............",  // 27
    ".................EABDDDDBAEC.............",  // 28
    ".................CEABBBBAEC..............",  // 29
    "..................CEAAAAEC...............",  // 30
    "...................CCEECC................",  // 31
    ".........................................",  // 32
};

// A bright red lip with a green chin, laid over the bottom of the frog's mouth.
constexpr std::string_view MouthRows[PieceHeight] = {
    ".FBBBBF....",  // 0
    "..FIFF.....",  // 1
    "...........",  // 2
    "...........",  // 3
};

// A rounded cyan drop in columns 0 to 3.
constexpr std::string_view SpitRows[PieceHeight] = {
    ".PP........",  // 0
    "PNNM.......",  // 1
    "PNML.......",  // 2
    ".ML........",  // 3
};

// Every row as wide as its picture, every character in the key.
template <int Width, int Height>
constexpr bool WellFormed(const std::string_view (&rows)[Height]) {
  for (std::string_view row : rows) {
    if (row.size() != Width) return false;
    for (char c : row) {
      if (ColourOf(c) < 0) return false;
    }
  }
  return true;
}
static_assert(WellFormed<FrogWidth, FrogHeight>(FrogRows));
static_assert(WellFormed<PieceWidth, PieceHeight>(MouthRows));
static_assert(WellFormed<PieceWidth, PieceHeight>(SpitRows));

// Writes the non-zero pixels of a grid into a bitmap stored column by column.
template <int Width, int Height, std::size_t Size>
void Decode(const std::string_view (&rows)[Height], std::array<std::uint8_t, Size>& bitmap) {
  static_assert(Size == Width * Height);
  for (int v = 0; v < Height; ++v) {
    for (int u = 0; u < Width; ++u) {
      const int colour = ColourOf(rows[v][u]);
      if (colour != 0) bitmap[u * Height + v] = static_cast<std::uint8_t>(colour);
    }
  }
}

// Writes a piece's 11x4 block at its place in the frame at (x, y).
void PutPiece(const FrogPiece& piece, int x, int y, bool opaque) {
  for (int v = 0; v < PieceHeight; ++v) {
    for (int u = 0; u < PieceWidth; ++u) {
      const std::uint8_t p = piece[u * PieceHeight + v];
      if (opaque || p != 0) PutPixel(x + PieceLeft + u, y + PieceTop + v, p);
    }
  }
}

}  // namespace

void LoadFrog() {
  Decode<FrogWidth, FrogHeight>(FrogRows, FrogBitmap);
  Decode<PieceWidth, PieceHeight>(MouthRows, MouthPiece);
  Decode<PieceWidth, PieceHeight>(SpitRows, SpitPiece);
}

void DrawFrog(int x, int y) {
  for (int v = 0; v < FrogHeight; ++v) {
    for (int u = 0; u < FrogWidth; ++u) {
      const std::uint8_t p = FrogBitmap[u * FrogHeight + v];
      if (p != 0) PutPixel(x + u, y + v, p);
    }
  }
}

void SaveUnderFrog(int x, int y) {
  for (int v = 0; v < FrogHeight; ++v) {
    for (int u = 0; u < FrogWidth; ++u)
      FrogSave[u * FrogHeight + v] = GetPixel(x + u, y + v);
  }
}

void RestoreUnderFrog(int x, int y) {
  for (int v = 0; v < FrogHeight; ++v) {
    for (int u = 0; u < FrogWidth; ++u)
      PutPixel(x + u, y + v, FrogSave[u * FrogHeight + v]);
  }
}

void DrawFrogEmerging(int count, int x, int y) {
  // Screen row y - count + i takes the bytes j * 33 + i - count, which for j = 1..39 are the
  // pixels (j - 1, 33 - count + i): the picture shifted one column right, its last two columns
  // never reached.
  for (int i = count - 1; i >= 0; --i) {
    for (int j = 1; j <= 39; ++j) {
      const int byte = j * FrogHeight + i - count;
      if (byte < 0 || byte >= static_cast<int>(FrogBitmap.size())) continue;
      PutPixel(x + j, y - count + i, FrogBitmap[byte]);
    }
  }
}

void DissolveFrog(int x, int y) {
  for (int v = 0; v < FrogHeight; ++v) {
    for (int u = 0; u < FrogWidth; ++u) {
      if (FrogBitmap[u * FrogHeight + v] == 0) continue;
      const int s = Random(32);
      const int t = Random(40);
      PutPixel(x + u, y + v, FrogBitmap[t * FrogHeight + s]);
    }
  }
}

void DrawFrogMouth(int x, int y) {
  PutPiece(MouthPiece, x, y, false);
}

void DrawSpit(int x, int y) {
  PutPiece(SpitPiece, x, y, false);
}

void EraseSpit(int x, int y) {
  PutPiece(BlankPiece, x, y, true);
}

}  // namespace mukha
