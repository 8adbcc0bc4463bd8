// The browser build's frontend: the page's canvas, keys and Web Audio. The page keeps its
// own settings (volume and mute in the browser's storage); the end of the program is shown
// in the page.
#include "shell/desktop.h"
#include "shell/run.h"
#include "web/web_host.h"

namespace mukha {

namespace {

class BrowserFrontend final : public Frontend {
 public:
  void Configure(Options*) override {}

  // The window's settings as the desktop's: the sound, the pause for a lost focus and the
  // pause banner in the game's font.
  std::unique_ptr<Host> OpenWindow(const Options& options, Timeline& timeline,
                                   std::string*) override {
    return MakeWebHost(DesktopSettings(options), timeline);
  }

  bool KeepChanges() override { return true; }

  // The page keeps no runs yet.
  bool KeepsRun(const Options&) override { return false; }
  void KeepRun(std::vector<std::uint8_t>) override {}

  void Ended(int code) override { ReportProgramEnd(code); }
};

}  // namespace

std::unique_ptr<Frontend> MakeFrontend() {
  return std::make_unique<BrowserFrontend>();
}

}  // namespace mukha
