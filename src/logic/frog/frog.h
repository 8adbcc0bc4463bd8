// The frog boss's pictures and drawing operations. Every bitmap is stored column by column:
// the frog's byte u * 33 + v is its column u, row v; a piece's byte u * 4 + v likewise.
//
// Coordinates are the top-left corner of the frog's 41x33 frame (DrawFrogEmerging excepted);
// the mouth and spit pieces go 18 columns right of and 30 rows below that corner. Pixels that
// fall outside the Screen are dropped, and off-Screen pixels save as 0.
#pragma once

#include <array>
#include <cstdint>

namespace mukha {

constexpr int FrogWidth = 41;
constexpr int FrogHeight = 33;
constexpr int PieceWidth = 11;
constexpr int PieceHeight = 4;
// Where the mouth and spit pieces lie inside the frog's frame.
constexpr int PieceLeft = 18;
constexpr int PieceTop = 30;

using FrogPicture = std::array<std::uint8_t, FrogWidth * FrogHeight>;
using FrogPiece = std::array<std::uint8_t, PieceWidth * PieceHeight>;

// Filled by LoadFrog.
extern FrogPicture FrogBitmap;
extern FrogPiece MouthPiece;
extern FrogPiece SpitPiece;
// Never written: all black, for EraseSpit.
extern FrogPiece BlankPiece;
// The Screen block under the frog. Written by SaveUnderFrog; ResetGame makes it black at the
// start of every game.
extern FrogPicture FrogSave;

// Fills the frog's bitmap and its mouth and spit pieces; called at the start of every game.
// Writes only the non-zero pixels, so calling it again changes nothing.
void LoadFrog();

// The frog at (x, y), colour 0 skipped.
void DrawFrog(int x, int y);
// Copies the 41x33 Screen block at (x, y) into FrogSave.
void SaveUnderFrog(int x, int y);
// Copies FrogSave onto the Screen block at (x, y), every byte, colour 0 included.
void RestoreUnderFrog(int x, int y);
// The frog sliding into view: its lowest `count` rows, opaque, on Screen rows y - count to
// y - 1, each bitmap column u on Screen column x + 1 + u, bitmap columns 39 and 40 left out.
// Counts from 1 to 33 are meaningful; rows of a larger count outside the bitmap are skipped.
void DrawFrogEmerging(int count, int x, int y);
// Covers every non-zero pixel of the frog at (x, y) with a pixel picked at random from its
// rows 0..31 and columns 0..39, black included. Two draws per pixel: a row, then a column.
void DissolveFrog(int x, int y);
// The mouth piece over the frog at (x, y), colour 0 skipped.
void DrawFrogMouth(int x, int y);
// The spit drop for the frame corner (x, y), colour 0 skipped.
void DrawSpit(int x, int y);
// Blackens the whole 11x4 spit block for the frame corner (x, y).
void EraseSpit(int x, int y);

}  // namespace mukha
