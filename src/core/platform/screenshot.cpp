#include "platform/screenshot.h"

#include "platform/palette.h"
#include "platform/platform.h"
#include "png/png_file.h"

namespace mukha {

bool WriteScreenshot(const std::string& path, std::string* error) {
  PngPalette palette;
  for (std::size_t i = 0; i < palette.size(); ++i)
    palette[i] = ExpandEntry(Dac()[i]);
  std::string reason;
  if (WritePng(path, ScreenWidth, ScreenHeight, PngFormat::Indexed, Screen.data(), &palette,
               &reason)) {
    return true;
  }
  *error = "cannot write screenshot " + path + ": " + reason;
  return false;
}

}  // namespace mukha
