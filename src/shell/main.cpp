// mukha: the command line, the choice of host, and the program around them.
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "game/practice.h"
#include "platform/headless/headless_host.h"
#include "platform/host.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/web_host.h"
#else
#include "platform/sdl/sdl_host.h"
#endif
#include "platform/timeline.h"
#include "shell/errors.h"
#include "shell/options.h"
#include "shell/script.h"
#include "shell/shell.h"
#include "shell/standard_descriptors.h"

namespace {

using namespace mukha;

std::uint64_t ClockSeedNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 100 +
         static_cast<std::uint64_t>(now.tv_nsec) / 10'000'000;
}

// The whole program; main() adds only what the browser needs at the end.
int Run(int argc, char** argv) {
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
    host = std::make_unique<HeadlessHost>(timeline, ClockSeedNow());
  } else {
#ifdef __EMSCRIPTEN__
    host = MakeWebHost({options.volume, options.mute}, timeline);
#else
    std::string error;
    host = MakeSdlHost(options, timeline, &error);
    if (!host) {
      std::fprintf(stderr, "mukha: %s\n", error.c_str());
      return 1;
    }
#endif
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

}  // namespace

int main(int argc, char** argv) {
  const int code = Run(argc, argv);
#ifdef __EMSCRIPTEN__
  ReportProgramEnd(code);
#endif
  return code;
}
