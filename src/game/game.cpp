// Stand-in until the game is built: returns at once.
#include "game/game.h"

namespace mukha {

void PlayGame() {}

}  // namespace mukha
