// The browser host: the Screen on a canvas, keys and gamepads from the page, the clock on
// browser timers and the emulated PC speaker through Web Audio. The page's side of it is
// page.js; the logic blocks in the waits through Asyncify.
#pragma once

#include <memory>

#include "platform/host.h"
#include "platform/timeline.h"

namespace mukha {

// The sound as the settings have it (the shell's table of settings holds their defaults).
struct WebSettings {
  int volume = 0;  // up to FullVolume (platform/speaker/speaker.h)
  bool mute = false;
};

std::unique_ptr<Host> MakeWebHost(const WebSettings& settings, Timeline& timeline);

// Tells the page that the program has ended with `code`: it shows what the program wrote
// (the exit banner, or an error line) and offers to start again.
void ReportProgramEnd(int code);

}  // namespace mukha
