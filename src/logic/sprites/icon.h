// The program's icon: the fly, drawn from its sprite through the palette, for the window
// and for the icons installed with the game.
#pragma once

#include <cstdint>
#include <vector>

namespace mukha {

// A size x size picture of the fly (sprite 0) in the current DAC colours: its visible
// pixels enlarged by the largest whole factor that fits, centred, as R, G, B, A bytes per
// pixel (the rest transparent). Empty when nothing of the sprite shows yet (an empty bank,
// or a DAC still black) or the size is too small.
std::vector<std::uint8_t> FlyIcon(int size);

}  // namespace mukha
