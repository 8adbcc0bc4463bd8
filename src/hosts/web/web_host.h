// The browser host: the Screen on a canvas, keys, touch controls and gamepads from the page,
// the clock on browser timers and the emulated PC speaker through Web Audio. The page's side
// of it is page/*.js; the logic blocks in the waits through Asyncify.
#pragma once

#include <memory>

#include "platform/host.h"
#include "platform/timeline.h"
#include "platform/window_settings.h"

namespace mukha {

// The host takes from `settings` the volume, the mute, the pause for a lost focus and the
// pause banner; the page keeps the rest of the window to itself.
std::unique_ptr<Host> MakeWebHost(const WindowSettings& settings, Timeline& timeline);

// Tells the page that the program has ended with `code`: it shows what the program wrote
// (the exit banner, or an error line) and offers to start again.
void ReportProgramEnd(int code);

}  // namespace mukha
