// The player's fly and its shot: sub-steps 5 to 10 of the game tick.
#pragma once

#include <cstdint>

namespace mukha {

// Key codes the game acts on. The arrows arrive as their scan codes, after a 0.
constexpr std::uint8_t KeyCodeUp = 72;
constexpr std::uint8_t KeyCodeLeft = 75;
constexpr std::uint8_t KeyCodeRight = 77;
constexpr std::uint8_t KeyCodeDown = 80;
constexpr std::uint8_t KeyCodeSpace = 32;
constexpr std::uint8_t KeyCodeEsc = 27;
constexpr std::uint8_t KeyCodeEnter = 13;

void EraseFly();             // 5
void PlaceFiredShot();       // 6
void MoveShot();             // 7
void DriftFlyAndLifeDrop();  // 8
void ReadKeysAndAct();       // 9
void SaveAndDrawFly();       // 10

// Reads every waiting key into LastKey; true if at least one arrived.
bool ReadLastKey();

}  // namespace mukha
