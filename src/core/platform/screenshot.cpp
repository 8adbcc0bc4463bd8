/*
 * Encodes the Screen and the DAC as they stand into a PNG in memory, then writes those bytes out,
 * so a failed encoding returns before the output path is touched.
 */
#include "platform/screenshot.h"

#include "platform/output_file.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "png/png_file.h"

namespace mukha {

bool EncodeScreenshot(std::vector<std::uint8_t>* png, std::string* reason) {
  PngPalette palette;
  // Pixels are stored as indices, so palette entry i must come from DAC entry i.
  for (std::size_t i = 0; i < palette.size(); ++i)
    palette[i] = ExpandEntry(Dac()[i]);
  return EncodePng(ScreenWidth, ScreenHeight, PngFormat::Indexed, Screen.data(), &palette, png,
                   reason);
}

bool WriteScreenshot(const std::string& path, std::string* error) {
  std::vector<std::uint8_t> png;
  std::string reason;
  if (!EncodeScreenshot(&png, &reason)) {
    *error = "cannot write screenshot " + path + ": " + reason;
    return false;
  }
  // A value here is the failure's text; an empty result means the file was written.
  if (auto failure = WriteOutputFile(path, png)) {
    *error = "--screenshot: " + *failure;
    return false;
  }
  return true;
}

}  // namespace mukha
