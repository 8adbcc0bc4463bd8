#include "shell/desktop.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/palette.h"
#include "rules/cp866.h"
#include "rules/font.h"
#include "sprites/icon.h"
#include "sprites/sprites.h"

namespace mukha {

namespace {

constexpr int IconSize = 64;

// The font has Cyrillic capitals only, so the pause reads in the language of the rules screen.
constexpr auto PauseText = Cp866(u8"ПАУЗА");

// `text` in the game's font on a black plate, laid out as DrawText lays a line at a pitch of 8,
// with a margin of `Margin` around the glyphs' pixels.
constexpr int Margin = 4;
IndexedPicture TextPlate(std::string_view text) {
  // A glyph's last column and row are empty; the plate's margin counts from its pixels.
  const int inkWidth = static_cast<int>(text.size()) * GlyphSize - 1, inkHeight = GlyphSize - 1;
  IndexedPicture picture;
  picture.width = inkWidth + 2 * Margin;
  picture.height = inkHeight + 2 * Margin;
  picture.pixels.assign(static_cast<std::size_t>(picture.width * picture.height), 0);
  for (int k = 0; k < static_cast<int>(text.size()); ++k) {
    const int g = GlyphFor(static_cast<std::uint8_t>(text[static_cast<std::size_t>(k)]));
    if (g == NoGlyph) continue;
    for (int u = 0; u < GlyphSize - 1; ++u) {
      for (int v = 0; v < GlyphSize - 1; ++v) {
        const int x = Margin + k * GlyphSize + u, y = Margin + v;
        picture.pixels[static_cast<std::size_t>(y * picture.width + x)] =
            GlyphFont[static_cast<std::size_t>(g * GlyphBytes + u * GlyphSize + v)];
      }
    }
  }
  return picture;
}

}  // namespace

std::string PicturesFolder() {
  const char* home = std::getenv("HOME");
  const std::string homeDir = home && home[0] == '/' ? home : "";
  if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures && pictures[0] == '/') {
    return pictures;
  }
  // The desktop's own list of folders: lines XDG_PICTURES_DIR="$HOME/Pictures".
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string configDir = config && config[0] == '/' ? std::string(config)
                                : homeDir.empty()          ? std::string()
                                                           : homeDir + "/.config";
  if (!configDir.empty()) {
    std::ifstream dirs(configDir + "/user-dirs.dirs");
    std::string line;
    while (std::getline(dirs, line)) {
      constexpr std::string_view Key = "XDG_PICTURES_DIR=\"";
      if (line.rfind(Key, 0) != 0 || line.size() < Key.size() + 1 || line.back() != '"') continue;
      std::string value = line.substr(Key.size(), line.size() - Key.size() - 1);
      if (value.rfind("$HOME", 0) == 0) {
        if (homeDir.empty()) continue;
        value = homeDir + value.substr(5);
      }
      // The home folder itself is what the desktop names when it has no pictures folder.
      if (!value.empty() && value[0] == '/' && value != homeDir && value != homeDir + "/") {
        return value;
      }
    }
  }
  return homeDir.empty() ? std::string() : homeDir + "/Pictures";
}

std::string ExpandHome(const std::string& path) {
  const char* home = std::getenv("HOME");
  if (path.rfind("~/", 0) != 0 || !home || home[0] != '/') return path;
  return home + path.substr(1);
}

std::string ScreenshotFolder() {
  const std::string pictures = PicturesFolder();
  return pictures.empty() ? std::string(".") : pictures + "/mukha";
}

WindowSettings DesktopSettings(const Options& options) {
  WindowSettings settings = options.window;
  settings.screenshotFolder = settings.screenshotFolder.empty()
                                  ? ScreenshotFolder()
                                  : ExpandHome(settings.screenshotFolder);

  // What the host shows of its own is drawn in the game's looks: the fly as the window's
  // icon, as the installed icons are drawn, and the pause in the game's font. That needs the
  // sprite bank, the font and the palette before the start-up fills them; filling them twice
  // gives the same pictures and colours, and nothing is on view before the start-up.
  LoadSprites();
  LoadFont();
  BuildPalette();
  settings.icon = {IconSize, IconSize, FlyIcon(IconSize)};
  settings.pauseBanner = TextPlate(PauseText);
  return settings;
}

}  // namespace mukha
