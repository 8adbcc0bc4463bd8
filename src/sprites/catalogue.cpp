// The game's 41 pictures. (To be drawn: the bank stays empty for now.)
#include "sprites/sprites.h"

namespace mukha {

void LoadSprites() {}

}  // namespace mukha
