// The Screen as a 320x200 8-bit indexed PNG whose palette is the DAC as it stands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mukha {

// The PNG's bytes; on failure returns false with a few words of reason in *reason.
bool EncodeScreenshot(std::vector<std::uint8_t>* png, std::string* reason);

// Writes the PNG to `path` (platform/output_file.h); on failure returns false with a one-line
// reason in *error, and no file is left.
bool WriteScreenshot(const std::string& path, std::string* error);

}  // namespace mukha
