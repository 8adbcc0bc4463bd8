// Stand-in until the menu is drawn: Enter chooses exit.
#include "menu/menu.h"

#include "platform/platform.h"

namespace mukha {

void RunMainMenu(std::uint8_t& choice) {
  std::uint8_t key = 0;
  while (key != 13) {
    while (KeyPressed()) key = ReadKey();
  }
  choice = 2;
}

}  // namespace mukha
