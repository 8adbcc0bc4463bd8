// The sprite bank: all 41 pictures, numbered, blanks included.
#include "sprites/sprites.h"

#include <string>

#include "sheet.h"

namespace mukha::sheet {
namespace {

Group MakeSpriteGroup() {
  LoadSprites();
  Group group{"sprites", {}};
  for (int s = 0; s < SpriteCount; ++s)
    group.pictures.push_back(
        FromColumns(std::to_string(s), SpriteBank[s].data(), SpriteSize, SpriteSize));
  return group;
}

const Registration registration{10, MakeSpriteGroup};

}  // namespace
}  // namespace mukha::sheet
