// What the shell hands the desktop host besides the options: the icon and the pause banner,
// both in the game's own looks.
#include "shell/desktop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/platform.h"
#include "rules/cp866.h"
#include "rules/font.h"
#include "sprites/icon.h"
#include "support/fake_host.h"
#include "support/run_binary.h"

namespace mukha::testing {
namespace {

using Desktop = PlatformTest;

TEST_F(Desktop, ThePauseBannerIsTheGamesFontOnABlackPlate) {
  Options options;
  options.window.scale = 2;
  options.window.aspect = AspectMode::Square;
  const WindowSettings settings = DesktopSettings(options);
  EXPECT_EQ(settings.scale, 2);
  EXPECT_EQ(settings.aspect, AspectMode::Square);

  // The same word drawn by DrawText with its first cell at (100 - 8, 50), in a 4-pixel margin.
  ClearScreen();
  DrawText(100 - 8, 50, 8, Cp866(u8"ПАУЗА"));
  const IndexedPicture& banner = settings.pauseBanner;
  ASSERT_EQ(banner.width, 5 * 8 - 1 + 8);
  ASSERT_EQ(banner.height, 7 + 8);
  ASSERT_EQ(banner.pixels.size(), static_cast<std::size_t>(banner.width * banner.height));
  int strokes = 0;
  for (int y = 0; y < banner.height; ++y) {
    for (int x = 0; x < banner.width; ++x) {
      const std::uint8_t p = banner.pixels[static_cast<std::size_t>(y * banner.width + x)];
      ASSERT_EQ(p, Screen[static_cast<std::size_t>((50 - 4 + y) * ScreenWidth + 100 - 4 + x)])
          << x << "," << y;
      strokes += p == 15;
    }
  }
  // Every stroke of the five glyphs, none lost to the plate.
  int glyphStrokes = 0;
  constexpr auto word = Cp866(u8"ПАУЗА");
  for (char code : word.View()) {
    const int g = GlyphFor(static_cast<std::uint8_t>(code));
    ASSERT_NE(g, NoGlyph);
    for (int i = 0; i < GlyphBytes; ++i)
      glyphStrokes += GlyphFont[static_cast<std::size_t>(g * GlyphBytes + i)] == 15;
  }
  EXPECT_EQ(strokes, glyphStrokes);

  // The icon is the fly in the game's colours.
  EXPECT_EQ(settings.icon.width, 64);
  EXPECT_EQ(settings.icon.height, 64);
  EXPECT_EQ(settings.icon.pixels, FlyIcon(64));
  EXPECT_FALSE(settings.icon.pixels.empty());
}

// Every setting reaches the host as the shell has it, but for F12's folder: the pictures
// folder when the settings name none, "~/" standing for the home folder when they do.
TEST_F(Desktop, TheHostGetsTheSettingsWithF12sFolderFound) {
  const TempDir scratch;
  const ScopedEnv home{"HOME", scratch.Path()};
  const ScopedEnv pictures{"XDG_PICTURES_DIR", scratch.Path() + "/pics"};
  Options options;
  options.window.volume = 7;
  options.window.repeatRate = 30;
  options.window.windowSize = {{1000, 750}};
  options.window.screenshotAsSeen = true;
  WindowSettings settings = DesktopSettings(options);
  EXPECT_EQ(settings.volume, 7);
  EXPECT_EQ(settings.repeatRate, 30);
  EXPECT_EQ(settings.windowSize, std::make_pair(1000, 750));
  EXPECT_TRUE(settings.screenshotAsSeen);
  EXPECT_EQ(settings.screenshotFolder, scratch.Path() + "/pics/mukha");
  options.window.screenshotFolder = "~/shots";
  EXPECT_EQ(DesktopSettings(options).screenshotFolder, scratch.Path() + "/shots");
}

// F12's folder: the pictures folder the desktop names, in its environment or its list of
// folders, else ~/Pictures; "mukha" inside it.
TEST(DesktopFolders, ScreenshotsGoWherePlayersLookForPictures) {
  const TempDir scratch;
  const std::string dir = scratch.Path();
  std::filesystem::create_directories(dir + "/config");
  const ScopedEnv home{"HOME", dir + "/home"};
  const ScopedEnv config{"XDG_CONFIG_HOME", dir + "/config"};
  const ScopedEnv pictures{"XDG_PICTURES_DIR", std::nullopt};
  EXPECT_EQ(ScreenshotFolder(), dir + "/home/Pictures/mukha");
  std::ofstream(dir + "/config/user-dirs.dirs")
      << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  EXPECT_EQ(ScreenshotFolder(), dir + "/home/Bilder/mukha");
  std::ofstream(dir + "/config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/\"\n";
  EXPECT_EQ(ScreenshotFolder(), dir + "/home/Pictures/mukha") << "the home folder itself";
  const ScopedEnv named{"XDG_PICTURES_DIR", "/srv/pics"};
  EXPECT_EQ(ScreenshotFolder(), "/srv/pics/mukha");
  EXPECT_EQ(ExpandHome("~/shots"), dir + "/home/shots");
  EXPECT_EQ(ExpandHome("/a/~/b"), "/a/~/b");
}

}  // namespace
}  // namespace mukha::testing
