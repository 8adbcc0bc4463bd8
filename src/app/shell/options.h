// The command line. With no arguments the program is the game exactly as designed; the
// options choose the host and its presentation, and add testing and practice aids.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/window_settings.h"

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
  // Runs kept and verified: the recordings to verify (--verify), or the tables of bests of
  // the runs folder (--scores); each is the whole of the program's work.
  std::vector<std::string> verifyPaths;
  bool scores = false;

  // The window and its sound, and where its runs are kept: every setting of the settings
  // table (setting_table.h), from the command line and, under it, the settings file.
  WindowSettings window;

  // --keys: print the keys and buttons of each action (after the settings file) and exit.
  bool printKeys = false;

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
