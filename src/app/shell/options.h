// The command line. With no arguments the program is the game exactly as designed; the
// options choose the host and its presentation, and add testing and practice aids.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/picture/aspect.h"

namespace mukha {

struct Options {
  // Host choice and testing aids.
  bool headless = false;
  std::string scriptPath;
  std::optional<std::uint64_t> seed;
  std::vector<std::pair<std::uint64_t, std::string>> screenshots;
  std::string soundTracePath;
  std::optional<std::uint64_t> until;
  // Practice aid: every game starts with this many kills.
  int startKills = 0;
  // Recordings: the file to record the run into, and the one to play back (timed with
  // --timedemo, which also makes the run headless).
  std::string recordPath;
  std::string playPath;
  bool timedemo = false;

  // Desktop window and sound.
  AspectMode aspect = AspectMode::FourThree;
  int scale = 3;
  bool integerScaling = false;
  bool fullscreen = false;
  int volume = 35;
  bool mute = false;
  std::optional<int> repeatRate;  // keystrokes per second while a key is held
  bool focusPause = true;
  // Departure from the original, off by default: held keys typed once a tick by the host.
  bool arcadeControls = false;

  // Set by the settings file only.
  std::optional<std::pair<int, int>> windowSize;  // the start-up window, in place of scale
  std::string screenshotFolder;                   // F12's folder; the pictures folder if empty
  bool screenshotAsSeen = false;                  // F12 also writes the picture as seen

  // The settings file: its path (the default one if empty), or none at all.
  std::string configPath;
  bool noConfig = false;

  // The options given on the command line, by their long names ("--scale"): they win over
  // the settings file.
  std::vector<std::string> given;
};

// Parses argv into *options. Returns an exit code when the program should end at once:
// 0 after --help or --version, 2 after a malformed option (with one line on stderr).
std::optional<int> ParseCommandLine(int argc, char** argv, Options* options);

}  // namespace mukha
