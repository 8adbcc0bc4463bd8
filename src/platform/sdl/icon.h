// The program's icon: the fly, drawn from its sprite through the palette.
#pragma once

#include <cstdint>
#include <vector>

namespace mukha {

// A size x size picture of the fly's sprite in the current DAC colours, enlarged by the
// largest whole factor that fits and centred, as R, G, B, A bytes per pixel (colour 0
// transparent). Empty when the sprite has no pixels or the DAC is still black.
std::vector<std::uint8_t> FlyIcon(int size);

}  // namespace mukha
