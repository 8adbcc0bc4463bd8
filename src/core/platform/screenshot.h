// The Screen as a 320x200 8-bit indexed PNG whose palette is the DAC as it stands.
#pragma once

#include <string>

namespace mukha {

// Writes the PNG; on failure returns false with a one-line reason in *error.
bool WriteScreenshot(const std::string& path, std::string* error);

}  // namespace mukha
