/*
 * Saves the Screen as an indexed PNG, with the 256 DAC entries widened by ExpandChannel as its
 * palette.
 */
#include "platform/screenshot.h"

#include "platform/palette.h"
#include "platform/platform.h"
#include "platform/png_file.h"

namespace mukha {

bool WriteScreenshot(const std::string& path, std::string* error) {
  PngPalette palette;
  for (int i = 0; i < 256; ++i) {
    const DacEntry& entry = Dac()[i];
    palette[i] = {ExpandChannel(entry.r), ExpandChannel(entry.g), ExpandChannel(entry.b)};
  }
  std::string reason;
  // *error is written on failure only; success leaves the caller's string as it was.
  if (WritePng(path, ScreenWidth, ScreenHeight, PngFormat::Indexed, Screen.data(), &palette,
               &reason)) {
    return true;
  }
  *error = "cannot write screenshot " + path + ": " + reason;
  return false;
}

}  // namespace mukha
