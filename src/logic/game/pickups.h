// The falling pickups, an extra life and a pack of ammunition: sub-steps 3, 4, 11, 12, 23
// and 24 of the game tick. Each waits (rolling once per step), falls one pixel per step
// once a roll gives 2, and is caught by flying into it or lost at the bottom.
#pragma once

#include <cstdint>

namespace mukha {

constexpr std::uint8_t DropWaiting = 0;  // back at the top, before its next roll
constexpr std::uint8_t DropFalling = 2;
constexpr std::uint8_t LifeDropCaught = 200;
constexpr std::uint8_t AmmoDropCaught = 100;

void LifeDropRollAndErase();  // 3
void AmmoDropRollAndErase();  // 4
void LifeDropFall();          // 11
void AmmoDropFall();          // 12
void CatchLifeDrop();         // 23
void CatchAmmoDrop();         // 24

// The catch box: the fly's and the pickup's blocks overlap, at most 15 pixels apart on
// each axis.
bool FlyCatches(int x, int y);

}  // namespace mukha
