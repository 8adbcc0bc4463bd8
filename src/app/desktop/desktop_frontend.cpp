// The desktop build's frontend: the SDL window, the settings file it reads at the start and
// writes back what the player changed in the window, and the runs folder every run in the
// window is kept in.
#include <ctime>
#include <string>
#include <vector>

#include "sdl/sdl_host.h"
#include "shell/desktop.h"
#include "shell/errors.h"
#include "shell/run.h"
#include "shell/runs_folder.h"
#include "shell/settings.h"

namespace mukha {

namespace {

class DesktopFrontend final : public Frontend {
 public:
  void Configure(Options* options) override {
    // The headless host never reads the settings file, so tests and recordings never depend
    // on it. A mistake in it is a warning: the player is never locked out.
    if (options->headless || options->noConfig) return;
    settingsPath_ = options->configPath.empty() ? DefaultSettingsPath() : options->configPath;
    std::string error, text;
    if (settingsPath_.empty()) {
      // No home folder to keep it in: the game runs on the command line alone.
    } else if (!ReadSettingsFile(settingsPath_, &text, &error)) {
      PrintError(error + "; going on without it");
      settingsPath_.clear();
    } else {
      std::vector<std::string> warnings;
      ApplySettings(ParseSettings(text, settingsPath_, &warnings), options);
      for (const std::string& warning : warnings)
        PrintError(warning);
    }
  }

  std::unique_ptr<Host> OpenWindow(const Options& options, Timeline& timeline,
                                   std::string* error) override {
    auto window = MakeSdlHost(DesktopSettings(options), timeline, error);
    if (window) {
      window_ = window.get();
      before_ = window_->Window();
    }
    return window;
  }

  bool KeepChanges() override {
    if (!window_ || settingsPath_.empty()) return true;
    // Only what this run changed, into the file as it stands now: another instance may have
    // written its own changes since this one read it.
    const auto changes = WindowChanges(before_, window_->Window());
    std::string error;
    if (!changes.empty() && !WriteBackSettings(settingsPath_, changes, &error)) {
      PrintError("cannot keep what was changed in the window: " + error);
      return false;
    }
    return true;
  }

  bool KeepsRun(const Options& options) override {
    if (!options.window.keepRuns) return false;
    runsFolder_ = RunsFolder(options.window);
    if (auto error = PrepareRunsFolder(runsFolder_)) {
      PrintError("this run is not kept: " + *error);
      return false;
    }
    started_ = std::time(nullptr);
    return true;
  }

  void KeepRun(std::vector<std::uint8_t> recording) override {
    std::string error;
    if (!WriteRun(runsFolder_, started_, recording, &error)) {
      PrintError("this run is not kept: " + error);
      return;
    }
    PruneRuns(runsFolder_);
  }

  void Ended(int) override {}

 private:
  std::string runsFolder_;
  std::time_t started_ = 0;
  std::string settingsPath_;
  WindowHost* window_ = nullptr;
  WindowState before_;
};

}  // namespace

std::unique_ptr<Frontend> MakeFrontend() {
  return std::make_unique<DesktopFrontend>();
}

}  // namespace mukha
