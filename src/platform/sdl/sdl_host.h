// The desktop host: an SDL2 window, keyboard and gamepad, and the emulated PC speaker.
#pragma once

#include <memory>

#include "platform/host.h"
#include "platform/timeline.h"
#include "shell/options.h"

namespace mukha {

// Opens the host; on failure (no display) returns nullptr with a one-line reason in *error.
std::unique_ptr<Host> MakeSdlHost(const Options& options, Timeline& timeline, std::string* error);

}  // namespace mukha
