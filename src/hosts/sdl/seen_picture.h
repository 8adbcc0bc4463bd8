// The Screen as the window shows it, for a screenshot beside the indexed one: in the chosen
// proportion, every pixel a whole block (5x6 for 4:3, giving 1600x1200; 4x4 for square
// pixels, 1280x800), through the window's own scaler.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture/aspect.h"

namespace mukha {

// The whole factors of a pixel, across and down.
struct SeenFactors {
  int x, y;
};
SeenFactors SeenPictureFactors(AspectMode aspect);

// The picture as the bytes of an RGBA PNG; false with a few words of reason in *reason.
bool EncodeSeenPicture(AspectMode aspect, std::vector<std::uint8_t>* png, std::string* reason);

}  // namespace mukha
