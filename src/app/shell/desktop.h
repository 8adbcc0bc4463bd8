// What the desktop host is told: the command line's window, sound and pause settings.
#pragma once

#include <string>

#include "platform/window_settings.h"
#include "shell/options.h"

namespace mukha {

WindowSettings DesktopSettings(const Options& options);

// The player's pictures folder: $XDG_PICTURES_DIR, else the one the desktop's user-dirs.dirs
// names, else ~/Pictures; empty without a home folder.
std::string PicturesFolder();
// `path` with a leading "~/" standing for the home folder.
std::string ExpandHome(const std::string& path);
// Where F12 writes by default: the pictures folder's "mukha", or the current folder.
std::string ScreenshotFolder();

}  // namespace mukha
