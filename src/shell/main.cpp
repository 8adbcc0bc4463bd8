// mukha: the command line, the choice of host, and the program around them.
#include <cstdio>
#include <memory>
#include <string>

#include "game/practice.h"
#include "platform/headless/headless_host.h"
#include "platform/host.h"
#include "platform/sdl/sdl_host.h"
#include "platform/timeline.h"
#include "shell/desktop.h"
#include "shell/errors.h"
#include "shell/options.h"
#include "shell/script.h"
#include "shell/shell.h"
#include "shell/standard_descriptors.h"

using namespace mukha;

int main(int argc, char** argv) {
  // First of all, before anything opens a file or a connection.
  if (!OpenClosedStandardDescriptors()) {
    PrintError("cannot open /dev/null in place of a closed standard descriptor");
    return 1;
  }
  Options options;
  if (auto code = ParseCommandLine(argc, argv, &options)) return *code;

  // Everything the command line names is checked before anything is drawn.
  Timeline timeline;
  if (!options.scriptPath.empty()) {
    if (auto error = LoadScript(options.scriptPath, timeline)) return RefuseInput(*error);
  }
  for (const auto& [tick, file] : options.screenshots)
    timeline.AddScreenshot(tick, file);
  if (options.until) timeline.SetUntil(*options.until);
  if (options.seed) SetFixedSeed(*options.seed);
  PracticeStartKills = static_cast<std::uint8_t>(options.startKills);

  std::unique_ptr<Host> host;
  if (options.headless) {
    host = std::make_unique<HeadlessHost>(timeline, TimeOfDaySeed());
  } else {
    std::string error;
    host = MakeSdlHost(DesktopSettings(options), timeline, &error);
    if (!host) {
      PrintError(error);
      return 1;
    }
  }
  // The trace is made only once the run is sure to start.
  std::FILE* trace = nullptr;
  if (!options.soundTracePath.empty()) {
    trace = std::fopen(options.soundTracePath.c_str(), "w");
    if (!trace) return RefuseInput("--trace-sound: cannot write '" + options.soundTracePath + "'");
    SetSoundTrace(trace);
  }
  SetHost(host.get());

  int code = 0;
  try {
    RunStartupAndMainLoop();
    code = ExitToConsole(stdout);
  } catch (const ProgramExit& exit) {
    if (!exit.message.empty()) PrintError(exit.message);
    if (exit.banner) {
      code = ExitToConsole(stdout);
    } else {
      host->SetDisplay(DisplayKind::Text);
      code = exit.code;
    }
  }
  host->SetTone(0);
  SetHost(nullptr);
  if (trace) std::fclose(trace);
  return code;
}
