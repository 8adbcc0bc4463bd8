// The program itself: start-up, the main loop over the menu, and the exit to the console.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace mukha {

// The entry chosen in the main menu: 0 play, 1 rules and about, 2 exit.
extern std::uint8_t MenuChoice;

// The six lines printed on the text console at exit, 23 characters each.
extern const std::array<std::string_view, 6> ExitBanner;

// Start-up and the main loop; returns when the player has chosen exit.
void RunStartupAndMainLoop();

// Switches to the text console and writes the banner to `out`. Returns 0, or 1 as soon as a
// line cannot be written (no further lines are tried).
int ExitToConsole(std::FILE* out);

}  // namespace mukha
