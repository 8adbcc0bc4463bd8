#include "shell/desktop.h"

namespace mukha {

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
  return settings;
}

}  // namespace mukha
