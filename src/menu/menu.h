// The main menu: START GAME, INFO, EXIT.
#pragma once

#include <cstdint>

namespace mukha {

// Runs the menu over the title and writes the choice: 0 play, 1 rules, 2 exit.
void RunMainMenu(std::uint8_t& choice);

}  // namespace mukha
