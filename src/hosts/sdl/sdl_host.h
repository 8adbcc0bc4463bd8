// The desktop host: an SDL2 window, keyboard and gamepad, and the emulated PC speaker.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/timeline.h"
#include "platform/window_settings.h"
#include "sdl/monotonic_clock.h"

namespace mukha {

// Opens the host; on failure (no display) returns nullptr with a one-line reason in *error.
// Its time comes from `clock`, which must outlive it.
std::unique_ptr<WindowHost> MakeSdlHost(const WindowSettings& settings, Timeline& timeline,
                                        std::string* error, MonotonicClock& clock = SystemClock());

}  // namespace mukha
