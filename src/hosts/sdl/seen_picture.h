// The Screen as the window shows it, for a screenshot beside the indexed one: in the chosen
// proportion, every pixel a whole block (5x6 for 4:3, giving 1600x1200; 4x4 for square
// pixels, 1280x800), through the window's own scaler.
#pragma once

#include <string>

#include "platform/picture/aspect.h"

namespace mukha {

// The whole factors of a pixel, across and down.
struct SeenFactors {
  int x, y;
};
SeenFactors SeenPictureFactors(AspectMode aspect);

// Writes the picture as an RGB PNG; false with a one-line reason in *error.
bool WriteSeenPicture(const std::string& path, AspectMode aspect, std::string* error);

}  // namespace mukha
