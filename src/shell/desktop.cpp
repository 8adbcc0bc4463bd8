#include "shell/desktop.h"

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

SdlSettings DesktopSettings(const Options& options) {
  SdlSettings settings;
  settings.aspect = options.aspect;
  settings.scale = options.scale;
  settings.integerScaling = options.integerScaling;
  settings.fullscreen = options.fullscreen;
  settings.volume = options.volume;
  settings.mute = options.mute;
  settings.repeatRate = options.repeatRate;
  settings.focusPause = options.focusPause;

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
