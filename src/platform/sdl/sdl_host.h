// The desktop host: an SDL2 window, keyboard and gamepad, and the emulated PC speaker.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/sdl/aspect.h"
#include "platform/sdl/monotonic_clock.h"
#include "platform/sdl/pause_frame.h"
#include "platform/timeline.h"

namespace mukha {

// A picture of R, G, B, A bytes per pixel, row by row.
struct RgbaPicture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};

// How the desktop host presents the game. The program shell fills it from the command line;
// the defaults are the game as designed.
struct SdlSettings {
  AspectMode aspect = AspectMode::FourThree;
  int scale = 3;                // the start-up window: scale times 320x240 (or 320x200)
  bool integerScaling = false;  // whole scaling factors only
  bool fullscreen = false;      // start in fullscreen
  int volume = 35;              // 0..100
  bool mute = false;
  std::optional<int> repeatRate;  // keystrokes per second of a held key; the desktop's if none
  bool focusPause = true;         // pause while the window has lost the focus
  RgbaPicture icon;               // the window's icon; the desktop's default when empty
  // Shown at the centre of the dimmed picture while the game is paused (in the window only,
  // never in the Screen), through the game's palette; none when empty.
  IndexedPicture pauseBanner;
};

// Opens the host; on failure (no display) returns nullptr with a one-line reason in *error.
// Its time comes from `clock`, which must outlive it.
std::unique_ptr<Host> MakeSdlHost(const SdlSettings& settings, Timeline& timeline,
                                  std::string* error, MonotonicClock& clock = SystemClock());

}  // namespace mukha
