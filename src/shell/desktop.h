// What the desktop host is told: the command line's window, sound and pause settings.
#pragma once

#include "platform/sdl/sdl_host.h"
#include "shell/options.h"

namespace mukha {

SdlSettings DesktopSettings(const Options& options);

}  // namespace mukha
