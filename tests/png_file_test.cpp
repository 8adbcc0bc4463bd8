// The PNG writer's paths besides the screenshots' indexed one, read back by libpng.
#include "png/png_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <vector>

#include "support/run_binary.h"

namespace mukha::testing {
namespace {

// Reads `path` as 8-bit RGBA; also tells whether the file itself holds an alpha channel.
bool ReadRgba(const std::string& path, int* width, int* height, std::vector<std::uint8_t>* rgba,
              bool* hasAlpha) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  *hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_RGBA;
  rgba->assign(PNG_IMAGE_SIZE(image), 0);
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  return png_image_finish_read(&image, nullptr, rgba->data(), 0, nullptr) != 0;
}

TEST(PngFile, RgbaKeepsEveryChannelAndTheTransparency) {
  const TempDir dir;
  // 3x2: opaque red, half-transparent green, clear; a grey ramp of alphas below.
  const std::vector<std::uint8_t> pixels = {
      255, 0,  0,  255, 0,  255, 0,  128, 0,  0,  0,  0,  //
      10,  20, 30, 1,   40, 50,  60, 254, 70, 80, 90, 255,
  };
  std::string reason;
  std::vector<std::uint8_t> png;
  ASSERT_TRUE(EncodePng(3, 2, PngFormat::Rgba, pixels.data(), nullptr, &png, &reason)) << reason;
  WriteFile(dir / "a.png", std::string(png.begin(), png.end()));
  int width = 0, height = 0;
  bool hasAlpha = false;
  std::vector<std::uint8_t> back;
  ASSERT_TRUE(ReadRgba(dir / "a.png", &width, &height, &back, &hasAlpha));
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 2);
  EXPECT_TRUE(hasAlpha);
  EXPECT_EQ(back, pixels);
}

}  // namespace
}  // namespace mukha::testing
