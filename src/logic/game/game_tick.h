// One step of play.
#pragma once

namespace mukha {

// Erases, moves, saves, draws and tests every object of the game once, in a fixed order.
void GameTick();

}  // namespace mukha
