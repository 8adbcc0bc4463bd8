/*
 * Sets up the program, repeats the menu until exit is chosen, and prints the closing banner.
 * RunMainMenu writes each choice to MenuChoice, which selects the game or the rules. Both clear
 * the screen first and show the title again afterwards, ready for the next menu.
 */
#include "program/main_loop.h"

#include "game/game.h"
#include "menu/menu.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "rules/font.h"
#include "rules/rules.h"
#include "sprites/sprites.h"
#include "title/title.h"

namespace mukha {

std::uint8_t MenuChoice = 0;

const std::array<std::string_view, 6> ExitBanner = {
    " --------------------- ",  //
    "| FREE SOFTWARE (MIT) |",  //
    "|  BY THE MUKHA TEAM  |",  //
    "|      15.11.96       |",  //
    "|    VERSION  2.0     |",  //
    " --------------------- ",
};

void RunStartupAndMainLoop() {
  LoadSprites();
  LoadFont();
  Randomize();
  SetVideoMode(GraphicsMode);
  BuildPalette();
  ShowTitle(false);

  do {
    RunMainMenu(MenuChoice);
    if (MenuChoice == 0) {
      ClearScreen();
      PlayGame();
      ShowTitle(true);
    } else if (MenuChoice == 1) {
      ClearScreen();
      ShowRules();
      ShowTitle(true);
    }
  } while (MenuChoice != 2);
}

int ExitToConsole(std::FILE* out) {
  SetVideoMode(TextMode);
  for (std::string_view line : ExitBanner) {
    // Flushing after each line makes a failed write show up here, not later when the buffer
    // empties.
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size() ||
        std::fputc('\n', out) == EOF || std::fflush(out) != 0) {
      return 1;
    }
  }
  return 0;
}

}  // namespace mukha
