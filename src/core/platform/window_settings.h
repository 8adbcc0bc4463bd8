// What a host with a window is told at start (from the command line and the settings file),
// and what the player may change in the window and the program keeps for the next run. Plain
// types: the shell fills them without knowing which window system stands behind them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/input_map.h"
#include "platform/picture/aspect.h"
#include "platform/picture/pause_frame.h"

namespace mukha {

// A picture of R, G, B, A bytes per pixel, row by row.
struct RgbaPicture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};

// How the window host presents the game. The first fields are the player's settings, each
// set by one entry of the shell's table of settings from the command line and the settings
// file; their initial values are the settings' defaults, the game as designed.
struct WindowSettings {
  AspectMode aspect = AspectMode::FourThree;
  int scale = 3;  // the start-up window: scale times 320x240 (or 320x200)
  std::optional<std::pair<int, int>> windowSize;  // the start-up window, in place of scale
  bool integerScaling = false;                    // whole scaling factors only
  bool fullscreen = false;                        // start in fullscreen
  int volume = 35;
  bool mute = false;
  std::optional<int> repeatRate;  // keystrokes per second of a held key; the desktop's if none
  bool focusPause = true;         // pause while the window has lost the focus
  // Held keys typed by the host once a tick, taking turns (a departure from the original).
  bool arcadeControls = false;
  // F12 writes into this folder (created as needed; the current one if empty), and with
  // screenshotAsSeen also the picture as the window shows it, scaled by whole factors. The
  // shell puts the pictures folder here for a player who names none.
  std::string screenshotFolder;
  bool screenshotAsSeen = false;
  // The keys and the gamepad's buttons of each action (platform/input_map.h).
  InputMap keys = DefaultKeys();
  InputMap buttons = DefaultButtons();
  // Where the window's runs are kept (the state folder's if empty), and whether they are:
  // settings of the shell, which records the run; the host never reads them.
  std::string runsFolder;
  bool keepRuns = true;

  // Where the input devices are, whose readable joysticks and event devices show that a
  // gamepad may be connected (the tests point it at a folder of their own).
  std::string inputDevices = "/dev/input";

  // What the shell draws for the host.
  RgbaPicture icon;  // the window's icon; the desktop's default when empty
  // Shown at the centre of the dimmed picture while the game is paused (in the window only,
  // never in the Screen), through the game's palette; none when empty.
  IndexedPicture pauseBanner;
};

// What the player may have changed in the window, for the settings file.
struct WindowState {
  bool mute = false;
  bool fullscreen = false;
  int width = 0, height = 0;  // the window's size out of fullscreen
};

// A host with a window, whose state the program reads at the start and at the end.
class WindowHost : public Host {
 public:
  virtual WindowState Window() const = 0;
};

}  // namespace mukha
