// The program's run: the command line, the script and the recording, the host, the logic from
// start-up to its end, and the exit. What differs between the desktop and the browser builds
// (the window host, and what is kept from one run to the next) is a Frontend, of which each
// build has one (src/app/desktop/, src/app/browser/).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/timeline.h"
#include "shell/options.h"

namespace mukha {

class Frontend {
 public:
  virtual ~Frontend() = default;
  // After the command line, before anything else: what the build keeps for its window (the
  // desktop's settings file) goes into *options under the command line's own options.
  virtual void Configure(Options* options) = 0;
  // The window host; nullptr with a one-line reason in *error when it cannot be opened.
  virtual std::unique_ptr<Host> OpenWindow(const Options& options, Timeline& timeline,
                                           std::string* error) = 0;
  // The run has ended, and the window, if one was opened, still stands: what the player
  // changed in it is kept for the next run. False when it could not be (said on stderr).
  virtual bool KeepChanges() = 0;
  // Before a run in the window (not a playback): whether the build keeps it, recorded from
  // start-up, as --record does. Says on stderr, once, why a run that should be kept cannot be.
  virtual bool KeepsRun(const Options& options) = 0;
  // The kept run has ended and the window is closed: its recording. A failure is said on
  // stderr and changes nothing else: the game has been played.
  virtual void KeepRun(std::vector<std::uint8_t> recording) = 0;
  // The very end, with everything closed: the program's exit code.
  virtual void Ended(int code) = 0;
};

// This build's frontend.
std::unique_ptr<Frontend> MakeFrontend();

// The whole program. Returns its exit code.
int RunProgram(int argc, char** argv, Frontend& frontend);

}  // namespace mukha
