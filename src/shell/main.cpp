// mukha: the command line, the choice of host, and the program around them.
#include <cstdio>
#include <ctime>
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
#include "shell/settings.h"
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

}  // namespace

int main(int argc, char** argv) {
  // First of all, before anything opens a file or a connection.
  if (!OpenClosedStandardDescriptors()) {
    PrintError("cannot open /dev/null in place of a closed standard descriptor");
    return 1;
  }
  Options options;
  if (auto code = ParseCommandLine(argc, argv, &options)) return *code;

  // The window's settings file; the headless host never reads it, so tests and recordings
  // never depend on it. A mistake in it is a warning: the player is never locked out.
  std::string settingsPath, settingsText;
  if (!options.headless && !options.noConfig) {
    settingsPath = options.configPath.empty() ? DefaultSettingsPath() : options.configPath;
    std::string error;
    if (settingsPath.empty()) {
      // No home folder to keep it in: the game runs on the command line alone.
    } else if (!ReadSettingsFile(settingsPath, &settingsText, &error)) {
      PrintError(error + "; going on without it");
      settingsPath.clear();
    } else {
      std::vector<std::string> warnings;
      ApplySettings(ParseSettings(settingsText, settingsPath, &warnings), &options);
      for (const std::string& warning : warnings)
        PrintError(warning);
    }
  }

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
  DesktopHost* desktop = nullptr;
  SdlWindowState before;
  if (options.headless) {
    host = std::make_unique<HeadlessHost>(timeline, ClockSeedNow());
  } else {
    std::string error;
    auto sdl = MakeSdlHost(DesktopSettings(options), timeline, &error);
    if (!sdl) {
      std::fprintf(stderr, "mukha: %s\n", error.c_str());
      return 1;
    }
    desktop = sdl.get();
    before = desktop->WindowState();
    host = std::move(sdl);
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
  if (desktop && !settingsPath.empty()) {
    const auto changes = WindowChanges(before, desktop->WindowState());
    std::string error;
    if (!changes.empty() &&
        !WriteSettingsFile(settingsPath, UpdateSettingsText(settingsText, changes), &error)) {
      PrintError(error);
    }
  }
  SetHost(nullptr);
  if (trace) std::fclose(trace);
  return code;
}
