#include "game/state.h"

namespace mukha {

GameState Game{};

}  // namespace mukha
