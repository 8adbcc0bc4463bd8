#include "shell/desktop.h"

#include "platform/palette.h"
#include "sprites/icon.h"
#include "sprites/sprites.h"

namespace mukha {

namespace {

constexpr int IconSize = 64;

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

  // The window's icon is the fly in the game's colours, drawn as the installed icons are.
  // That needs the sprite bank and the palette before the start-up fills them; filling them
  // twice gives the same pictures and colours, and nothing is on view before the start-up.
  LoadSprites();
  BuildPalette();
  settings.icon = {IconSize, IconSize, FlyIcon(IconSize)};
  return settings;
}

}  // namespace mukha
