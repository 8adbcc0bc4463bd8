// The picture sheet: one PNG that shows every picture the program holds, enlarged, with a
// pixel grid and each picture's number, so that a person can look them over. Each subsystem
// adds its pictures from a file of its own in this folder, through a Registration.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mukha::sheet {

// One picture: width x height palette indices, stored row by row.
struct Picture {
  std::string label;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// A titled row of pictures ("sprites", "title letters", ...).
struct Group {
  std::string title;
  std::vector<Picture> pictures;
};

// Builds a Picture from a bitmap stored column by column (byte u * height + v).
Picture FromColumns(std::string label, const std::uint8_t* columns, int width, int height);

using GroupMaker = Group (*)();

// Declares a group at namespace scope: `const Registration r{20, MakeTitleGroup};`. Groups
// appear on the sheet by ascending order; the maker fills whatever pictures it needs.
struct Registration {
  Registration(int order, GroupMaker make);
};

}  // namespace mukha::sheet
