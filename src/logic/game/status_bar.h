// The status bar at the top of the play screen: lives, ammunition and kills.
#pragma once

#include <cstdint>

namespace mukha {

void ShowLives(std::uint8_t n);
// The whole ammunition count, 0..999.
void ShowAmmo(std::uint16_t n);
void ShowKills(std::uint8_t n);

}  // namespace mukha
