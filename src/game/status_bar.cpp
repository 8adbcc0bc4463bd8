// Stand-ins until the status bar is built.
#include "game/status_bar.h"

namespace mukha {

void ShowLives(std::uint8_t) {}
void ShowAmmo(std::uint16_t) {}
void ShowKills(std::uint8_t) {}

}  // namespace mukha
