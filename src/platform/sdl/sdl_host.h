// The desktop host: an SDL2 window, keyboard and gamepad, and the emulated PC speaker.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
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
  int scale = 3;  // the start-up window: scale times 320x240 (or 320x200)
  std::optional<std::pair<int, int>> windowSize;  // the start-up window, in place of scale
  bool integerScaling = false;                    // whole scaling factors only
  bool fullscreen = false;                        // start in fullscreen
  int volume = 35;                                // 0..100
  bool mute = false;
  std::optional<int> repeatRate;  // keystrokes per second of a held key; the desktop's if none
  bool focusPause = true;         // pause while the window has lost the focus
  // Held keys typed by the host once a tick, taking turns (a departure from the original).
  bool arcadeControls = false;
  // F12 writes into this folder (created as needed), and with screenshotAsSeen also the
  // picture as the window shows it, scaled by whole factors.
  std::string screenshotFolder = ".";
  bool screenshotAsSeen = false;
  RgbaPicture icon;  // the window's icon; the desktop's default when empty
  // Shown at the centre of the dimmed picture while the game is paused (in the window only,
  // never in the Screen), through the game's palette; none when empty.
  IndexedPicture pauseBanner;
};

// What the player may have changed in the window, for the settings file.
struct SdlWindowState {
  bool mute = false;
  bool fullscreen = false;
  int width = 0, height = 0;  // the window's size out of fullscreen
};

class DesktopHost : public Host {
 public:
  virtual SdlWindowState WindowState() const = 0;
};

// Opens the host; on failure (no display) returns nullptr with a one-line reason in *error.
// Its time comes from `clock`, which must outlive it.
std::unique_ptr<DesktopHost> MakeSdlHost(const SdlSettings& settings, Timeline& timeline,
                                         std::string* error, MonotonicClock& clock = SystemClock());

}  // namespace mukha
