// The player's fly and its shot: sub-steps 5 to 10 of the game tick.
#pragma once

namespace mukha {

void EraseFly();             // 5
void PlaceFiredShot();       // 6
void MoveShot();             // 7
void DriftFlyAndLifeDrop();  // 8
void ReadKeysAndAct();       // 9
void SaveAndDrawFly();       // 10

// Reads every waiting key into LastKey; true if at least one arrived.
bool ReadLastKey();

}  // namespace mukha
